#include "toolkit/focus_order.h"

#include <QLayout>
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

// The child widgets of `widget` in the order they read: those its layout holds in the
// layout's order (a widget made late but laid out above another reads before it), then
// the others in the order they were made.
QList<QWidget *> focusOrderChildren(const QWidget *widget)
{
    QList<QWidget *> ordered;
    const auto fromLayout = [&ordered](const QLayout *layout, const auto &self) -> void {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QWidget *child = item->widget())
                ordered.append(child);
            else if (const QLayout *inner = item->layout())
                self(inner, self);
        }
    };
    if (const QLayout *layout = widget->layout())
        fromLayout(layout, fromLayout);
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !ordered.contains(child))
            ordered.append(child);
    }
    return ordered;
}

// The last Tab stop that reads before `container` in its window, outside it. Qt keeps no
// place in its order for a widget that takes no focus (it moves stops past it as if it
// were not there), so a container that takes none is placed by what reads before it.
QWidget *focusOrderStopBefore(QWidget *container)
{
    QWidget *found = nullptr;
    bool reached = false;
    const auto walk = [&](QWidget *widget, const auto &self) -> void {
        for (QWidget *child : focusOrderChildren(widget)) {
            if (reached)
                return;
            if (child->isWindow())
                continue;
            if (child == container) {
                reached = true;
                return;
            }
            if (focusOrderIsStop(child))
                found = child;
            self(child, self);
        }
    };
    walk(container->window(), walk);
    return reached ? found : nullptr;
}

} // namespace

namespace focusorder {

void arrange(QWidget *container, const QList<QWidget *> &blocks)
{
    if (!container || container->isWindow())
        return;
    // The container's stops in their present order (the window's, from its start); what
    // is inside a compound moves with it.
    QList<QWidget *> found;
    QSet<const QWidget *> compounds;
    QWidget *window = container->window();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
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
    // Right after the container itself in the order when it takes focus; else right after
    // the last stop that reads before it. With nothing before it, after the container
    // itself: Qt moves a widget only after one that takes focus, so the container lends
    // itself a policy meanwhile (not one whose focus goes to a proxy: the proxy would take
    // the policy).
    QWidget *before = container;
    bool lends = false;
    if (container->focusPolicy() == Qt::NoFocus || container->focusProxy()) {
        before = focusOrderStopBefore(container);
        if (!before && !container->focusProxy()) {
            before = container;
            lends = true;
            container->setFocusPolicy(Qt::TabFocus);
        }
    }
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
