#include "toolkit/modal_overlay.h"

#include "toolkit/design_tokens.h"
#include "toolkit/keyboard_focus.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Tells assistive technology that what a page (or the window) holds changed: an overlay
// came over it or went away.
void announceReorder(QWidget *anchor)
{
    if (!anchor || !QAccessible::isActive())
        return;
    QAccessibleEvent event(anchor, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

// A page (or the window) that holds overlays: while one is open, assistive technology
// sees the topmost alone in it, not the page below.
class AnchorAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return _top() ? 1 : QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (ModalOverlay *top = _top())
            return index == 0 ? QAccessible::queryAccessibleInterface(top) : nullptr;
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (ModalOverlay *top = _top())
            return child && child->object() == top ? 0 : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (ModalOverlay *top = _top()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(top);
            return face && face->rect().contains(x, y) ? face : nullptr;
        }
        return QAccessibleWidget::childAt(x, y);
    }

private:
    ModalOverlay *_top() const { return ModalOverlay::topmost(widget()); }
};

// The overlay itself: a modal dialog.
class OverlayAccessible : public QAccessibleWidget
{
public:
    explicit OverlayAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Dialog)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

QAccessibleInterface *overlayFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("ModalOverlay"))
        return new OverlayAccessible(widget);
    if (className == QLatin1String("QWidget")
        && (widget->property(ModalOverlay::kAnchorProperty).toBool() || widget->isWindow()))
        return new AnchorAccessible(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    return nullptr;
}

} // namespace

void ModalOverlay::installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(overlayFactory);
}

bool ModalOverlay::covers(const QWidget *widget)
{
    for (const QWidget *level = widget; level;) {
        QWidget *anchor = anchorFor(level);
        if (!anchor)
            return false;
        const ModalOverlay *top = topmost(anchor);
        if (top && top != widget && !top->isAncestorOf(widget))
            return true;
        if (anchor->isWindow())
            return false;
        level = anchor->parentWidget();
    }
    return false;
}

ModalOverlay::ModalOverlay(QWidget *context, QWidget *content)
    : QWidget(anchorFor(context))
    , _content(content)
{
    installAccessibility();
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    _previousFocus = keyboardfocus::currentControl();
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &ModalOverlay::_keepFocusInside);
}

ModalOverlay::~ModalOverlay()
{
    // Children going away move the focus; this is no longer an overlay by then.
    disconnect(qApp, &QApplication::focusChanged, this, &ModalOverlay::_keepFocusInside);
    _result.complete(std::nullopt);
}

QWidget *ModalOverlay::anchorFor(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (w->property(kAnchorProperty).toBool())
            return const_cast<QWidget *>(w);
    return context ? context->window() : nullptr;
}

ModalOverlay *ModalOverlay::of(const QWidget *inside)
{
    for (const QWidget *w = inside; w; w = w->parentWidget())
        if (auto *overlay = qobject_cast<ModalOverlay *>(const_cast<QWidget *>(w)))
            return overlay;
    return nullptr;
}

ModalOverlay *ModalOverlay::topmost(const QWidget *context)
{
    QWidget *anchor = anchorFor(context);
    if (!anchor)
        return nullptr;
    ModalOverlay *top = nullptr;
    // Children are kept in stacking order, bottom first; overlays are raised when opened.
    for (QObject *child : anchor->children())
        if (auto *overlay = qobject_cast<ModalOverlay *>(child); overlay && !overlay->_finished)
            top = overlay;
    return top;
}

void ModalOverlay::setPanel(QWidget *panel)
{
    _panel = panel;
    _panel->setParent(this);
}

void ModalOverlay::showOverlay()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    relayout();
    show();
    raise();
    if (_content)
        _content->installEventFilter(this);
    // Focus goes to the first thing to type into or press inside the panel.
    QWidget *target = nullptr;
    if (_panel) {
        QWidget *w = _panel->nextInFocusChain();
        for (int guard = 0; w && w != _panel && guard < 10000; ++guard, w = w->nextInFocusChain()) {
            if (_panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(_panel)
                && w->isEnabled()) {
                target = w;
                break;
            }
        }
    }
    if (target)
        target->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
    announceReorder(parentWidget());
}

void ModalOverlay::relayout()
{
    if (_panel)
        _panel->setGeometry(panelGeometry(rect()));
}

void ModalOverlay::dismiss()
{
    _finish(std::nullopt);
}

void ModalOverlay::_finish(std::optional<QVariant> value)
{
    if (_finished)
        return;
    _finished = true;
    _result.complete(std::move(value));
    Q_EMIT finished();
    hide();
    // Back to the control that had the focus (the one that opened it), or else to the page,
    // where Escape and the back keys still answer: never to the bare window. It shows the
    // keyboard's ring when the keyboard led here.
    const auto canTakeIt = [](const QWidget *widget) {
        return widget && widget->isVisible() && widget->isEnabled() && !covers(widget);
    };
    QWidget *back = _previousFocus;
    if (!canTakeIt(back))
        back = canTakeIt(parentWidget()) ? parentWidget() : nullptr;
    if (back)
        back->setFocus(Qt::OtherFocusReason);
    announceReorder(parentWidget());
    deleteLater();
}

void ModalOverlay::_keepFocusInside(QWidget *, QWidget *now)
{
    if (_finished || _refocusing || !now || !isVisible() || isAncestorOf(now) || now == this)
        return;
    QWidget *anchor = parentWidget();
    if (!anchor || !anchor->isAncestorOf(now) || topmost(this) != this)
        return;
    // Tab moved out to the page below (or the focused button inside was disabled while its
    // action runs): bring focus back into the panel. When nothing inside can take it, the
    // overlay keeps it itself rather than chasing the focus chain around for ever.
    _refocusing = true;
    setFocus(Qt::TabFocusReason);
    focusNextChild();
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || (focused != this && !isAncestorOf(focused)))
        setFocus(Qt::OtherFocusReason);
    _refocusing = false;
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::current().scrim);
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (_dismissible && _panel && !_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (_dismissible)
            dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab goes round the panel, from its last control to its first: it never passes
    // through the page below.
    if (!_panel)
        return QWidget::focusNextPrevChild(next);
    QList<QWidget *> stops;
    for (QWidget *w = _panel->nextInFocusChain(); w && w != _panel; w = w->nextInFocusChain()) {
        if (_panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && !w->focusProxy())
            stops.append(w);
    }
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    } else if (watched == _content && event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}
