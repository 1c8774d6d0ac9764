/*
 * Builds a row of tab buttons inside a scroll area and keeps one of them current. A click, or a
 * call to setCurrentIndex(), ends in the same place: the buttons' selected state, the radio group,
 * the underline and the scroll position are all brought in line with _current, but only a click
 * that changes the tab emits currentChanged(). setTabs() replaces all the buttons, so badges have
 * to be set after it. _applySizing() switches between tabs that share the width and tabs that keep
 * their own, and has to run again whenever a tab's natural width changes.
 */
#include "toolkit/tab_bar.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/focus_order.h"
#include "toolkit/radio_group.h"
#include "toolkit/scaled_font.h"
#include "toolkit/tap_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A tab's label and badge, centred together as one group. sizeHint() and paintEvent() both take
// the pill's width from _badgeWidth(), so the room asked for matches what is drawn.
class TabButton : public TapWidget
{
public:
    explicit TabButton(QWidget *parent)
        : TapWidget(parent)
    {
        setAccessibleRole(QAccessible::PageTab);
        setVeilRadius(-1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString badge;

    QSize sizeHint() const override
    {
        QFont f = font();
        // Measured in bold even when the tab is not selected, because the selected one is painted
        // bold: choosing a tab then never changes its width.
        f.setWeight(QFont::Bold);
        const QFontMetrics metrics(f);
        int width = metrics.horizontalAdvance(text()) + 33;
        if (!badge.isEmpty())
            width += _badgeWidth() + 6;
        return QSize(width, 48);
    }

    // Far below the natural width, so that tabs sharing a narrow bar can shrink and have their
    // labels elided.
    QSize minimumSizeHint() const override { return QSize(24, 48); }

    QString accessibleText() const override
    {
        return badge.isEmpty() ? text() : text() + u" ("_s + badge + u')';
    }

protected:
    int _badgeWidth() const
    {
        // The least width equals the pill's height of 18, which makes a short badge a circle;
        // longer text widens it. The font must be the one paintEvent() draws the badge with.
        return qMax(18, QFontMetrics(ScaledFont::of(font(), 0.8, true)).horizontalAdvance(badge) + 10);
    }

    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || hasKeyboardFocus() || isDown()) {
            QColor hover = tokens.text;
            hover.setAlphaF(isDown() ? 0.10f : 0.05f);
            painter.fillRect(rect(), hover);
        }
        QFont f = font();
        f.setBold(isSelected());
        painter.setFont(f);
        const QFontMetrics metrics(f);
        // Rounded up, with a pixel to spare: a label that fits is never cut for a rounding.
        const int textWidth = int(std::ceil(QFontMetricsF(f).horizontalAdvance(text()))) + 1;
        const int badgeWidth = badge.isEmpty() ? 0 : _badgeWidth() + 6;
        // For a label 40 wide and a pill of 24, the hint is 40 + 33 + 30 = 103. Here the text
        // takes 41, the total is 71 and the start 16; the label fills 16 to 57 and the pill begins
        // at 63, after a gap of 6. In a tab too narrow for both, the label gives way and the pill
        // keeps its width.
        const int total = qMin(width() - 8, textWidth + badgeWidth);
        const int start = (width() - total) / 2;
        const QRect textRect = Bidi::visual(this, QRect(start, 0, total - badgeWidth, height()));
        painter.setPen(isSelected() ? tokens.accent : tokens.muted);
        painter.drawText(textRect, Qt::AlignCenter,
                         metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
        if (!badge.isEmpty()) {
            const QFont small = ScaledFont::of(font(), 0.8, true);
            const QRect pill = Bidi::visual(
                this, QRect(start + total - badgeWidth + 6, (height() - 18) / 2, badgeWidth - 6, 18));
            painter.setPen(Qt::NoPen);
            painter.setBrush(tokens.error);
            painter.drawRoundedRect(pill, 9, 9);
            painter.setPen(tokens.onError);
            painter.setFont(small);
            painter.drawText(pill, Qt::AlignCenter, badge);
        }
    }
};

// The row of tabs with the baseline under all of them and the underline under the
// current one.
class TabStrip : public QWidget
{
public:
    TabStrip(const QList<TapWidget *> &buttons, const int &current, QWidget *parent)
        : QWidget(parent)
        , _buttons(buttons)
        , _current(current)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), tokens.line);
        if (_current >= 0 && _current < _buttons.size()) {
            // The layout has already mirrored the tabs for a right-to-left page, so this geometry
            // is used as it is. The tabs lie above the strip, and the lines show through because a
            // tab fills its background with a faint tint at most.
            const QRect tab = _buttons[_current]->geometry();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tokens.accent);
            painter.drawRoundedRect(QRectF(tab.left() + 12, height() - 3, tab.width() - 24, 3), 1.5, 1.5);
        }
    }

private:
    // References to the bar's own members, not copies: the strip sees a new list or index at its
    // next paint, and the bar only has to call update().
    const QList<TapWidget *> &_buttons;
    const int &_current;
};

} // namespace

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
    , _scroll(new QScrollArea(this))
    , _group(new RadioGroup(this))
{
    setObjectName(u"tabBar"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _strip = new TabStrip(_buttons, _current, _scroll);
    _strip->setObjectName(u"tabStrip"_s);
    _layout = new QHBoxLayout(_strip);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _scroll->setObjectName(u"tabBarScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The strip is stretched to the viewport while it fits, and grows past it once the tabs'
    // minimum widths add up to more.
    _scroll->setWidgetResizable(true);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->viewport()->installEventFilter(this);
    // QScrollArea wants the widget's layout in place before it takes the widget.
    _scroll->setWidget(_strip);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scroll);
}

void TabBar::setTabs(const QStringList &labels)
{
    for (TapWidget *button : std::as_const(_buttons)) {
        // Hidden at once so that the old tabs leave the layout, but deleted later, because this
        // call may come from the click handler of one of them.
        button->hide();
        button->deleteLater();
    }
    _buttons.clear();
    QList<QAbstractButton *> group;
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new TabButton(_strip);
        button->setObjectName(u"tab_%1"_s.arg(i));
        button->setText(labels[i]);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // Compared before setCurrentIndex() overwrites _current. Clicking the current tab
            // still goes through it, which restores the selection and scrolls the tab into view,
            // but emits nothing.
            const bool changed = i != _current;
            setCurrentIndex(i);
            if (changed)
                Q_EMIT currentChanged(i);
        });
        _layout->addWidget(button, _scrollable ? 0 : 1);
        _buttons.append(button);
        group.append(button);
    }
    // Made after the page was built: where the bar stands in the Tab order, every tab in
    // its place (before the group leaves one of them a Tab stop).
    focusorder::placeWhereItStands(this);
    _group->setButtons(group);
    _applySizing();
    // The position is kept where it can be: with tab 4 current, three new labels select tab 2. A
    // bar that had no current tab starts at 0, and an empty list gives -1. currentChanged() is not
    // emitted.
    setCurrentIndex(labels.isEmpty() ? -1 : qBound(0, _current, int(labels.size()) - 1));
}

void TabBar::setCurrentIndex(int index)
{
    // An index out of range means no current tab and no underline, rather than the nearest tab.
    _current = index >= 0 && index < _buttons.size() ? index : -1;
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons[i]->setSelected(i == _current);
    _group->setCurrent(_current);
    _strip->update();
    _ensureCurrentVisible();
}

void TabBar::setBadge(int index, const QString &text)
{
    if (index < 0 || index >= _buttons.size())
        return;
    // The cast holds because setTabs() puts nothing but TabButtons in the list.
    auto *button = static_cast<TabButton *>(_buttons[index]);
    button->badge = text;
    button->updateGeometry();
    // On a scrollable bar the minimum width is a stored copy of the size hint, which the badge has
    // just changed.
    _applySizing();
    button->update();
}

QString TabBar::badge(int index) const
{
    if (index < 0 || index >= _buttons.size())
        return {};
    return static_cast<TabButton *>(_buttons[index])->badge;
}

QString TabBar::badgeText(int count)
{
    if (count <= 0)
        return {};
    return count >= 100 ? u"99+"_s : QString::number(count);
}

void TabBar::setScrollable(bool scrollable)
{
    if (scrollable == _scrollable)
        return;
    _scrollable = scrollable;
    // setTabs() picks the same stretch for new tabs, so the two calls may come in either order.
    for (TapWidget *button : std::as_const(_buttons))
        _layout->setStretchFactor(button, scrollable ? 0 : 1);
    _applySizing();
}

TapWidget *TabBar::tab(int index) const
{
    return index >= 0 && index < _buttons.size() ? _buttons[index] : nullptr;
}

void TabBar::_applySizing()
{
    // Shared width: every tab may shrink (its label cut). Scrolling: each keeps its own
    // width and the strip grows past the bar.
    for (TapWidget *button : std::as_const(_buttons)) {
        button->setSizePolicy(_scrollable ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
        // These minimums are what push the strip past the viewport and make it scroll. A minimum
        // of 0 hands the limit back to minimumSizeHint().
        button->setMinimumWidth(_scrollable ? button->sizeHint().width() : 0);
    }
    _strip->setFixedHeight(48);
    setFixedHeight(48);
    _strip->updateGeometry();
}

void TabBar::_ensureCurrentVisible()
{
    if (!_scrollable || _current < 0)
        return;
    // After the layout has placed the tabs.
    QTimer::singleShot(0, this, [this] {
        // The index is read when the timer fires, so after several changes in a row the latest tab
        // is the one shown, and tab() gives null if there is none by then.
        if (TapWidget *button = tab(_current))
            _scroll->ensureWidgetVisible(button, 24, 0);
    });
}

bool TabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _scroll->viewport() && event->type() == QEvent::Wheel && _scrollable) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // A mouse wheel turns vertically; the strip runs sideways.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar *bar = _scroll->horizontalScrollBar();
        // Turning the wheel up or left gives a positive step and moves back toward lower values;
        // the scroll bar clamps the result to its range.
        bar->setValue(bar->value() - step);
        // Consumed even at either end of the strip, so the page around the bar does not start to
        // scroll instead.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
