#include "toolkit/focus_order.h"

#include <QSet>
#include <QWidget>

namespace {

// A widget that Tab stops at (or that keeps its place in the order while hidden or
// disabled).
bool focusOrderIsStop(const QWidget *widget)
{
    return widget->focusPolicy() != Qt::NoFocus;
}

// A widget that hands its focus to a proxy inside it (a field around its editor): Qt
// moves it in the order together with what is inside it.
bool focusOrderIsCompound(const QWidget *widget)
{
    return widget->focusProxy() && widget->isAncestorOf(widget->focusProxy());
}

// The last Tab stop before `container` in its window's order, outside it.
QWidget *focusOrderStopBefore(QWidget *container)
{
    QWidget *window = container->window();
    for (QWidget *w = container->previousInFocusChain(); w && w != container; w = w->previousInFocusChain()) {
        if (focusOrderIsStop(w) && !container->isAncestorOf(w) && w->window() == window)
            return w;
    }
    return nullptr;
}

} // namespace

namespace focusorder {

void arrange(QWidget *container, const QList<QWidget *> &blocks)
{
    if (!container || container->isWindow())
        return;
    // The container's stops in their present order; what is inside a compound moves with it.
    QList<QWidget *> found;
    QSet<const QWidget *> compounds;
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && focusOrderIsStop(w)) {
            found.append(w);
            if (focusOrderIsCompound(w))
                compounds.insert(w);
        }
    }
    QList<QWidget *> inside;
    for (QWidget *w : std::as_const(found)) {
        bool carried = false;
        for (const QWidget *up = w->parentWidget(); up && up != container && !carried;
             up = up->parentWidget())
            carried = compounds.contains(up);
        if (!carried)
            inside.append(w);
    }
    if (inside.isEmpty())
        return;
    QList<QWidget *> ordered;
    ordered.reserve(inside.size());
    QSet<QWidget *> placed;
    for (QWidget *block : blocks) {
        if (!block)
            continue;
        for (QWidget *w : std::as_const(inside)) {
            if ((w == block || block->isAncestorOf(w)) && !placed.contains(w)) {
                ordered.append(w);
                placed.insert(w);
            }
        }
    }
    for (QWidget *w : std::as_const(inside)) {
        if (!placed.contains(w))
            ordered.append(w);
    }
    // Right after the container itself in the order: Qt moves a widget only after one
    // that takes focus, so a container that takes none lends itself a policy meanwhile
    // (not one whose focus goes to a proxy: the proxy would take the policy).
    QWidget *before = container;
    const bool lends = container->focusPolicy() == Qt::NoFocus && !container->focusProxy();
    if (lends)
        container->setFocusPolicy(Qt::TabFocus);
    else if (container->focusProxy())
        before = focusOrderStopBefore(container);
    if (!before)
        before = ordered.takeFirst(); // nothing else takes focus in the window
    for (QWidget *w : std::as_const(ordered)) {
        QWidget::setTabOrder(before, w);
        before = w;
    }
    if (lends)
        container->setFocusPolicy(Qt::NoFocus);
}

void placeWhereItStands(QWidget *container)
{
    arrange(container, { container });
}

} // namespace focusorder
