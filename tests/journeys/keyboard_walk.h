#pragma once

// The keyboard's walk round one page: Tab from the controls before the page (the shell's
// switcher and header, a page's app bar) into the page's region, through it and out of it
// again, then Shift+Tab back the same way. What it checks:
//  - every control on screen that takes a press is reached (a choice of a group through
//    the group's one stop);
//  - Tab leaves the region within a bounded number of presses and never comes back to a
//    control of the region before it left (no trap);
//  - the focused control shows inside the window after each press;
//  - Shift+Tab meets the same controls in the opposite order;
//  - the text of a focused control keeps clear of its focus ring (the ring is drawn inside
//    the control's edge, and a letter on it reads as torn). It sees the text of labels;
//    text a control paints itself (the kit's buttons, which keep their own padding) is
//    not seen.
#include "ring_clearance.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/radio_group.h"
#include "toolkit/recycling_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <functional>

namespace keyboardwalk {

using namespace Qt::StringLiterals;

// The presses allowed to cross a page: a list of the demo's length takes a few hundred.
constexpr int maxPresses = 600;

inline bool isStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

// A control as the walk names it: the record of a list it stands in and its place in the
// record's row (rows are made again as the list scrolls), else the widget itself.
inline QString stopKey(QWidget *widget)
{
    for (QWidget *up = widget; up; up = up->parentWidget()) {
        auto *view = qobject_cast<RecyclingView *>(up->parentWidget() ? up->parentWidget()->parentWidget()
                                                                      : nullptr);
        if (!view || up->parentWidget() != view->viewport())
            continue;
        const auto [first, last] = view->visibleRange();
        for (int index = first; index <= last; ++index) {
            if (view->rowWidget(index) != up)
                continue;
            // Which of the row's controls of that name.
            QList<QWidget *> named = up->findChildren<QWidget *>(widget->objectName());
            named.removeIf([widget](QWidget *w) { return w != widget && !isStop(w); });
            return u"%1 record %2 #%3 "_s.arg(quintptr(view), 0, 16).arg(index).arg(named.indexOf(widget))
                + testsupport::walk::describe(widget);
        }
    }
    return u"%1 "_s.arg(quintptr(widget), 0, 16) + testsupport::walk::describe(widget);
}

// Whether the focused control shows in the window: a part of it at least a few pixels
// across is painted, inside every scroll area around it.
inline bool showsInWindow(QWidget *widget)
{
    // A scroll area (a stop when it holds only text) shows where its viewport shows.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
        const QRect box(area->mapTo(area->window(), QPoint(0, 0)), area->size());
        return area->isVisible() && area->window()->rect().intersects(box);
    }
    const QRect shown = widget->visibleRegion().boundingRect();
    if (shown.width() < qMin(widget->width(), 8) || shown.height() < qMin(widget->height(), 8))
        return false;
    const QRect inWindow(widget->mapTo(widget->window(), shown.topLeft()), shown.size());
    return widget->window()->rect().intersects(inWindow);
}

struct Walk
{
    QStringList problems;
    QStringList forward; // the stops in the region, in the order Tab met them
    int presses = 0;
};

inline void press(bool forward)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return;
    QTest::keyClick(focused, forward ? Qt::Key_Tab : Qt::Key_Backtab);
    // The keyboard's moves into a list land after the focus change.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Walks the region that `inRegion` tells, starting from `start` (a control before it).
inline Walk walkRegion(QWidget *start, const std::function<bool(QWidget *)> &inRegion, QWidget *region)
{
    Walk walk;
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto inside = [&](QWidget *w) { return w && inRegion(w); };

    // The page as it opens, scrolled to its top.
    start->setFocus(Qt::TabFocusReason);
    for (QAbstractScrollArea *area : region->findChildren<QAbstractScrollArea *>())
        area->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();

    // The controls on screen when the walk starts, each to be reached.
    // A list that rebuilds during the walk (a reload, a live event) hides or replaces
    // rows, so a control counts only while it is still there and shown at the end.
    QList<QPointer<QWidget>> controls;
    for (QWidget *widget : region->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !inRegion(widget)
            || testsupport::walk::controlKind(widget) == testsupport::walk::Control::none)
            continue;
        if (RadioGroup::of(widget) || (widget->focusPolicy() & Qt::TabFocus))
            controls.append(widget);
    }

    // Whether anything outside the region takes the focus: a page alone in the window goes
    // round itself, and coming back to its first control ends the round.
    bool outsideStops = false;
    for (QWidget *widget : region->window()->findChildren<QWidget *>())
        outsideStops = outsideStops || (isStop(widget) && !inRegion(widget) && !RadioGroup::of(widget));

    // Into the region (from its own last control when nothing stands before it).
    press(true);
    for (int step = 0; step < 80 && !inside(focused()); ++step)
        press(true);
    if (!inside(focused())) {
        walk.problems.append(u"Tab from "_s + testsupport::walk::describe(start)
                             + u" never enters the page"_s);
        return walk;
    }
    QSet<QWidget *> reached;
    QSet<QString> seen;
    QWidget *last = nullptr;
    while (inside(focused())) {
        QWidget *now = focused();
        const QString key = stopKey(now);
        if (!outsideStops && !walk.forward.isEmpty() && key == walk.forward.first())
            break; // round the page and back to its start
        if (seen.contains(key)) {
            walk.problems.append(u"Tab comes back to "_s + testsupport::walk::describe(now)
                                 + u" without leaving the page (a trap)"_s);
            return walk;
        }
        seen.insert(key);
        reached.insert(now);
        walk.forward.append(key);
        if (!showsInWindow(now))
            walk.problems.append(testsupport::walk::describe(now) + u": focused out of sight"_s);
        if (const QString under = ringclearance::textUnderRing(now); !under.isEmpty())
            walk.problems.append(testsupport::walk::describe(now) + u": "_s + under);
        if (++walk.presses > maxPresses) {
            walk.problems.append(u"Tab does not leave the page in %1 presses"_s.arg(maxPresses));
            return walk;
        }
        last = now;
        press(true);
        if (!focused()) {
            walk.problems.append(u"Tab from "_s + testsupport::walk::describe(last) + u" leaves no focus"_s);
            return walk;
        }
    }

    for (const QPointer<QWidget> &held : std::as_const(controls)) {
        QWidget *control = held.data();
        if (!control || !control->isVisible() || !control->isEnabled() || reached.contains(control))
            continue;
        if (const RadioGroup *group = RadioGroup::of(control); group && reached.contains(group->tabStop()))
            continue;
        bool viaProxy = false;
        for (QWidget *w : std::as_const(reached))
            viaProxy = viaProxy || w->focusProxy() == control || control->focusProxy() == w;
        if (!viaProxy)
            walk.problems.append(testsupport::walk::describe(control) + u": Tab never reaches it"_s);
    }

    // And back the same way.
    QStringList backward;
    press(false);
    for (int step = 0; inside(focused()) && step < walk.forward.size() + (outsideStops ? 1 : 0); ++step) {
        backward.prepend(stopKey(focused()));
        press(false);
    }
    if (backward != walk.forward) {
        int same = 0;
        while (same < backward.size() && same < walk.forward.size() && backward[same] == walk.forward[same])
            ++same;
        walk.problems.append(
            u"Shift+Tab does not walk back the same way: Tab met %1 at %2, Shift+Tab %3"_s.arg(
                walk.forward.value(same, u"the end"_s), QString::number(same),
                backward.value(same, u"the end"_s)));
    }
    return walk;
}

} // namespace keyboardwalk
