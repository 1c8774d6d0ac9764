#include "toolkit/keyboard_focus.h"

#include "toolkit/design_tokens.h"
#include "toolkit/kit_button.h"
#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <utility>

namespace {

// Set on a field that answers Enter itself (setAnswersEnterItself).
constexpr const char *answersEnterProperty = "kestovaAnswersEnter";

bool isPlainEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The buttons the filter serves, Qt's own: the kit's buttons press and paint for
// themselves; check boxes and radio buttons keep the style's own focus frame and toggle
// on Space only.
QAbstractButton *servedButton(QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button || KitButton::of(button) || qobject_cast<QCheckBox *>(button)
        || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button;
}

// A form's main action: a button of the kit that says it is one.
bool isMainAction(const QWidget *widget)
{
    const KitButton *kit = KitButton::of(widget);
    return kit && kit->isMainAction();
}

// The main button that follows `field` in the Tab order, when no other field or control
// comes between them; nullptr otherwise.
QAbstractButton *mainActionAfter(QLineEdit *field)
{
    if (field->property(answersEnterProperty).toBool())
        return nullptr;
    QWidget *page = field->window();
    for (QWidget *next = field->nextInFocusChain(); next && next != field; next = next->nextInFocusChain()) {
        if (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()
            || !page->isAncestorOf(next))
            continue;
        // A field's inner editor is reached through the field: the wrapper itself is no stop.
        if (next->focusProxy())
            continue;
        return isMainAction(next) ? qobject_cast<QAbstractButton *>(next) : nullptr;
    }
    return nullptr;
}

// Scrolls every scroll area around `widget` (a sideways strip inside a page, the page
// inside a sheet), the innermost first, until the widget shows: the keyboard's focus is
// never out of sight, wherever the window's order or the program put it.
void revealInScrollAreas(QWidget *widget)
{
    // How far the content must move (towards the start of the axis) for `box` to show in
    // `seen`, with a margin when there is room for one; its start when it cannot show whole.
    const auto shift = [](int start, int end, int seenStart, int seenEnd) {
        const int margin = qBound(0, ((seenEnd - seenStart) - (end - start)) / 2, 24);
        if (start < seenStart + margin)
            return start - seenStart - margin;
        if (end > seenEnd - margin)
            return qMin(start - seenStart - margin, end - seenEnd + margin);
        return 0;
    };
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (area && area->widget() && area->widget()->isAncestorOf(widget)) {
            const QRect box(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            const QRect seen = area->viewport()->rect();
            QScrollBar *vertical = area->verticalScrollBar();
            vertical->setValue(vertical->value() + shift(box.top(), box.bottom(), seen.top(), seen.bottom()));
            // Right to left, the bar runs the other way along the content.
            QScrollBar *horizontal = area->horizontalScrollBar();
            const int dx = shift(box.left(), box.right(), seen.left(), seen.right());
            horizontal->setValue(horizontal->value() + (area->isRightToLeft() ? -dx : dx));
        }
        if (up->isWindow())
            break;
    }
}

bool isTabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
        && !widget->focusProxy();
}

// A scroll area that Tab reached: one that holds controls is no stop of its own from now
// on (Tab goes on to them, and the page keys of a control inside scroll it), and the
// focus moves on as if it had never stopped there; one that holds only text stays the
// stop its arrows and page keys scroll, named by what it shows.
void passOnFromScrollArea(QScrollArea *area, bool forward)
{
    QWidget *content = area->widget();
    bool holdsControls = false;
    if (content) {
        for (QWidget *widget : content->findChildren<QWidget *>())
            holdsControls = holdsControls || isTabStop(widget);
    }
    if (!holdsControls) {
        if (area->accessibleName().isEmpty() && content)
            area->setAccessibleName(servertext::line(accessibility::textsInside(content)));
        return;
    }
    area->setFocusPolicy(Qt::NoFocus);
    QWidget *window = area->window();
    for (QWidget *w = forward ? area->nextInFocusChain() : area->previousInFocusChain(); w && w != area;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isTabStop(w) && window->isAncestorOf(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

class KeyboardFocusFilter : public QObject
{
public:
    using QObject::QObject;

    QPointer<QWidget> keyboardFocused;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            _focusIn(watched, static_cast<QFocusEvent *>(event));
            break;
        case QEvent::FocusOut:
            _focusOut(watched);
            break;
        case QEvent::EnabledChange:
        case QEvent::Show:
            if (watched == _parked && _parked->isEnabled() && _parked->isVisible())
                _giveBackParked();
            break;
        case QEvent::MouseButtonPress:
            _lastInputByMouse = true;
            _parked = nullptr;
            break;
        case QEvent::KeyPress:
            _lastInputByMouse = false;
            _parked = nullptr;
            return _keyPress(watched, static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

    QWidget *currentControl() const
    {
        QWidget *focused = QApplication::focusWidget();
        if (_parked && (!_parkedFocusWentTo || focused == _parkedFocusWentTo))
            return _parked;
        return focused;
    }

private:
    bool _lastInputByMouse = false;
    // A control that lost the focus because it was disabled while it ran its action (a
    // press that waits for the server) or hidden for a moment (its list loading again),
    // and the control the focus went to instead: the focus goes back when it can take it
    // again, unless the user pressed a key or a mouse button in between.
    QPointer<QWidget> _parked;
    QPointer<QWidget> _parkedFocusWentTo;

    void _focusOut(QObject *watched)
    {
        if (watched == keyboardFocused) {
            keyboardFocused = nullptr;
            if (servedButton(watched))
                static_cast<QWidget *>(watched)->update();
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        // Qt hands the focus of a control that is disabled or hidden on to the next one (or
        // to none); when that one goes in turn (a list's rows one after another), the first
        // keeps its claim.
        if (widget && (!widget->isEnabled() || !widget->isVisible()) && !_parked) {
            _parked = widget;
            _parkedFocusWentTo = nullptr;
            QMetaObject::invokeMethod(
                this, [this] { _parkedFocusWentTo = QApplication::focusWidget(); }, Qt::QueuedConnection);
        }
    }

    void _giveBackParked()
    {
        QPointer<QWidget> parked = std::exchange(_parked, nullptr);
        QWidget *now = QApplication::focusWidget();
        if (!parked->isVisible() || (now && now != _parkedFocusWentTo) || !parked->window()->isActiveWindow())
            return;
        // After the change that enabled it is done (a row bound again, a guard lowered).
        QMetaObject::invokeMethod(
            this,
            [parked, now = QPointer<QWidget>(now)] {
                if (parked && parked->isEnabled() && parked->isVisible()
                    && QApplication::focusWidget() == now)
                    parked->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }

    void _focusIn(QObject *watched, QFocusEvent *event)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return;
        const Qt::FocusReason reason = event->reason();
        // Focus the program gives back (a page uncovered, a sheet closed) follows the hand
        // that led there.
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason || (reason == Qt::OtherFocusReason && !_lastInputByMouse);
        keyboardFocused = byKeyboard ? widget : nullptr;
        if (servedButton(widget))
            widget->update();
        if (auto *area = qobject_cast<QScrollArea *>(widget);
            area && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            QPointer<QScrollArea> guarded = area;
            QMetaObject::invokeMethod(
                this,
                [guarded, forward = reason == Qt::TabFocusReason] {
                    if (guarded && guarded->hasFocus())
                        passOnFromScrollArea(guarded, forward);
                },
                Qt::QueuedConnection);
        }
        if (byKeyboard) {
            // After the focus change is done (a list makes its row first).
            QPointer<QWidget> focused = widget;
            QMetaObject::invokeMethod(
                this,
                [focused] {
                    if (focused && focused->hasFocus())
                        revealInScrollAreas(focused);
                },
                Qt::QueuedConnection);
        }
    }

    bool _keyPress(QObject *watched, QKeyEvent *event)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->hasFocus())
            return false; // on its way up from the focused widget
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if ((event->key() == Qt::Key_Left && modifiers == Qt::AltModifier) || event->key() == Qt::Key_Back) {
            // Back as with Escape, which every scroll area lets through to the sheet or the
            // page that answers it (an arrow key a scroll area would keep).
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &escape);
            return true;
        }
        if (!isPlainEnter(event) || event->isAutoRepeat())
            return false;
        // Enter on a button is the keyboard's: the ring shows from now on.
        if (qobject_cast<QAbstractButton *>(widget) && widget->isEnabled() && keyboardFocused != widget) {
            keyboardFocused = widget;
            widget->update();
        }
        if (QAbstractButton *button = servedButton(widget)) {
            if (!button->isEnabled())
                return false;
            event->accept();
            button->click();
            return true;
        }
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            if (QAbstractButton *submit = mainActionAfter(field)) {
                // The field's own answer first (its returnPressed), then the form's.
                QPointer<QAbstractButton> guard(submit);
                QMetaObject::invokeMethod(
                    submit,
                    [guard] {
                        if (guard && guard->isEnabled() && guard->isVisible())
                            guard->click();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};

QPointer<KeyboardFocusFilter> &installedFilter()
{
    static QPointer<KeyboardFocusFilter> filter;
    return filter;
}

} // namespace

namespace keyboardfocus {

void install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installedFilter())
        return;
    auto *filter = new KeyboardFocusFilter(app);
    app->installEventFilter(filter);
    installedFilter() = filter;
}

bool hasKeyboardFocus(const QWidget *widget)
{
    const KeyboardFocusFilter *filter = installedFilter();
    return widget && widget->hasFocus() && filter && filter->keyboardFocused == widget;
}

QWidget *currentControl()
{
    const KeyboardFocusFilter *filter = installedFilter();
    return filter ? filter->currentControl() : QApplication::focusWidget();
}

void setAnswersEnterItself(QLineEdit *field, bool answers)
{
    field->setProperty(answersEnterProperty, answers);
}

bool ringDueOver(const QWidget *widget)
{
    return hasKeyboardFocus(widget) && servedButton(const_cast<QWidget *>(widget));
}

QColor ringColor()
{
    const DesignTokens &tokens = DesignTokens::current();
    // Plain gold is too pale on the light page; the deep gold holds on it.
    return tokens.page.lightnessF() > 0.5 ? tokens.accentDeep : tokens.accent;
}

void paintRing(QPainter &painter, const QPainterPath &shape)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    // Strokes are centred on the edge and clipped to the inside: half the depth of ring at
    // the edge, then half of the page's colour.
    painter.setPen(QPen(DesignTokens::current().page, 2 * ringDepth));
    painter.drawPath(shape);
    painter.setPen(QPen(ringColor(), ringDepth));
    painter.drawPath(shape);
    painter.restore();
}

QPainterPath buttonRingShape(const QRectF &box)
{
    QPainterPath shape;
    const qreal corner = qMin<qreal>(18.0, box.height() / 2.0);
    shape.addRoundedRect(box, corner, corner);
    return shape;
}

void paintButtonRing(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintRing(painter, buttonRingShape(box));
    painter.restore();
}

} // namespace keyboardfocus
