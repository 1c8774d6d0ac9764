#include "toolkit/modal_overlay.h"

#include "toolkit/design_tokens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ModalOverlay::ModalOverlay(QWidget *context, QWidget *content)
    : QWidget(anchorFor(context))
    , _content(content)
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    _previousFocus = QApplication::focusWidget();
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
    if (_previousFocus && _previousFocus->isVisible())
        _previousFocus->setFocus(Qt::PopupFocusReason);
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
