#include "toolkit/tab_bar.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/scaled_font.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

class TabButton : public QAbstractButton
{
public:
    explicit TabButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString badge;

    QSize sizeHint() const override
    {
        QFont f = font();
        f.setBold(true);
        const QFontMetrics metrics(f);
        int width = metrics.horizontalAdvance(text()) + 33;
        if (!badge.isEmpty())
            width += _badgeWidth() + 6;
        return QSize(width, 48);
    }

protected:
    int _badgeWidth() const
    {
        return qMax(18, QFontMetrics(ScaledFont::of(font(), 0.8, true)).horizontalAdvance(badge) + 10);
    }

    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor hover = tokens.text;
            hover.setAlphaF(0.05);
            painter.fillRect(rect(), hover);
        }
        QFont f = font();
        f.setBold(isChecked());
        painter.setFont(f);
        const QFontMetrics metrics(f);
        const int textWidth = metrics.horizontalAdvance(text());
        const int badgeWidth = badge.isEmpty() ? 0 : _badgeWidth() + 6;
        const int total = qMin(width() - 8, textWidth + badgeWidth);
        const int start = (width() - total) / 2;
        const QRect textRect = Bidi::visual(this, QRect(start, 0, total - badgeWidth, height()));
        painter.setPen(isChecked() ? tokens.accent : tokens.muted);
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

} // namespace

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
    , _layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("tabBar"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TabBar::setTabs(const QStringList &labels)
{
    for (QAbstractButton *button : std::as_const(_buttons))
        button->deleteLater();
    _buttons.clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new TabButton(this);
        button->setObjectName(QStringLiteral("tab_%1").arg(i));
        button->setText(labels[i]);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            const bool changed = i != _current;
            setCurrentIndex(i);
            if (changed)
                Q_EMIT currentChanged(i);
        });
        _layout->addWidget(button, 1);
        _buttons.append(button);
    }
    setCurrentIndex(labels.isEmpty() ? -1 : qBound(0, _current, int(labels.size()) - 1));
}

void TabBar::setCurrentIndex(int index)
{
    _current = index >= 0 && index < _buttons.size() ? index : -1;
    for (int i = 0; i < _buttons.size(); ++i)
        _buttons[i]->setChecked(i == _current);
    update();
}

void TabBar::setBadge(int index, const QString &text)
{
    if (index < 0 || index >= _buttons.size())
        return;
    auto *button = static_cast<TabButton *>(_buttons[index]);
    button->badge = text;
    button->updateGeometry();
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
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void TabBar::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), tokens.line);
    if (_current >= 0) {
        const QRect tab = _buttons[_current]->geometry();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.accent);
        painter.drawRoundedRect(QRectF(tab.left() + 12, height() - 3, tab.width() - 24, 3), 1.5, 1.5);
    }
}
