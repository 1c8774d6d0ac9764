#pragma once

// The keyboard's side of the walks over the application: Tab goes round a page (or a
// sheet, or a dialog) in the reading order of the interface's direction, reaches every
// control on it, and finds the text of each clear of its focus ring.
#include "ring_clearance.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/radio_group.h"
#include "toolkit/recycling_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QSet>
#include <QTest>

namespace walkorder {

using namespace Qt::StringLiterals;

// Where a control stands for the order check: in the coordinates of the page it scrolls
// with, and that page; and where the scroll area that holds it stands in the page around
// that one, out to the window (a strip of cards inside a scrolling page is read where the
// strip stands). Rows of a recycling list are left to the list's own walk.
struct Stop
{
    QWidget *widget = nullptr;
    QWidget *frame = nullptr; // the innermost page, nullptr for a list's row
    QRect box;
    QList<std::pair<QWidget *, QRect>> outer; // the pages around it, innermost first
};

inline Stop stopOf(QWidget *widget)
{
    Stop stop { widget, nullptr, {}, {} };
    QWidget *standing = widget; // what stands for the control in the next page out
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<RecyclingView *>(up))
            return { widget, nullptr, {}, {} };
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        stop.outer.append(
            { area->widget(), QRect(standing->mapTo(area->widget(), QPoint(0, 0)), standing->size()) });
        standing = area;
    }
    QWidget *window = widget->window();
    stop.outer.append({ window, QRect(standing->mapTo(window, QPoint(0, 0)), standing->size()) });
    stop.frame = stop.outer.first().first;
    stop.box = stop.outer.first().second;
    return stop;
}

// Whether going from `a` to `b` goes back against the reading direction, in the innermost
// page that holds both: straight up in the same column, or against the direction on the
// same line.
inline bool goesBack(const Stop &a, const Stop &b, bool rtl)
{
    if (!a.frame || !b.frame)
        return false;
    for (const auto &[frame, boxA] : a.outer) {
        for (const auto &[otherFrame, boxB] : b.outer) {
            if (frame != otherFrame)
                continue;
            if (boxA == boxB)
                return false; // both inside the same strip, read in it
            const bool sameColumn = boxB.left() < boxA.right() && boxA.left() < boxB.right();
            const bool sameLine = boxB.top() < boxA.bottom() && boxA.top() < boxB.bottom();
            if (boxB.bottom() < boxA.top() && sameColumn)
                return true;
            if (sameLine && !sameColumn)
                return rtl ? boxB.left() >= boxA.right() : boxB.right() <= boxA.left();
            return false;
        }
    }
    return false;
}

// Tab around `root` once from its first control: every step that goes back and every stop
// whose text lies on its focus ring, one line each. `reached` gets every control Tab
// stopped at.
inline QStringList focusOrderProblems(QWidget *root, bool rtl, QSet<QWidget *> *reached = nullptr)
{
    QStringList problems;
    // From the control that reads first (the top line, at the start of the reading
    // direction): the round's one step back is the one that wraps to it.
    QWidget *start = nullptr;
    QRect startBox;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()
            || !root->isAncestorOf(w))
            continue;
        const QRect box(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        const bool sameLine = start && box.top() < startBox.bottom() && startBox.top() < box.bottom();
        const bool earlier = !start
            || (sameLine ? (rtl ? box.right() > startBox.right() : box.left() < startBox.left())
                         : box.top() < startBox.top());
        if (earlier) {
            start = w;
            startBox = box;
        }
    }
    if (!start)
        return problems;
    start->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The focus may have moved on at once (a list enters at its first record in sight).
    if (QWidget *now = QApplication::focusWidget(); now && root->isAncestorOf(now))
        start = now;
    QList<QWidget *> seen { start };
    if (const QString under = ringclearance::textUnderRing(start); !under.isEmpty())
        problems.append(testsupport::walk::describe(start) + u": "_s + under);
    Stop previous = stopOf(start);
    for (int step = 0; step < 120; ++step) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        if (!now || seen.contains(now) || !root->isAncestorOf(now))
            break;
        seen.append(now);
        if (const QString under = ringclearance::textUnderRing(now); !under.isEmpty())
            problems.append(testsupport::walk::describe(now) + u": "_s + under);
        const Stop next = stopOf(now);
        if (goesBack(previous, next, rtl))
            problems.append(u"Tab goes back from "_s + testsupport::walk::describe(previous.widget)
                            + u" to "_s + testsupport::walk::describe(now));
        previous = next;
    }
    if (reached) {
        for (QWidget *w : std::as_const(seen))
            reached->insert(w);
    }
    return problems;
}

// The controls on screen under `root` that Tab never stopped at (outside recycling
// lists, which Tab walks record by record).
inline QStringList unreached(QWidget *root, const QSet<QWidget *> &reached)
{
    QStringList problems;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled() || reached.contains(widget)
            || testsupport::walk::controlKind(widget) == testsupport::walk::Control::none
            || !stopOf(widget).frame)
            continue;
        // A choice of a group is reached with the arrows once Tab reached the group.
        if (const RadioGroup *group = RadioGroup::of(widget)) {
            if (reached.contains(group->tabStop()))
                continue;
        } else if (!(widget->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        // A field's editor takes the turn of the field around it, and the other way round.
        bool viaProxy = false;
        for (QWidget *w : reached) {
            if (w->focusProxy() == widget || widget->focusProxy() == w)
                viaProxy = true;
        }
        if (!viaProxy)
            problems.append(testsupport::walk::describe(widget) + u": Tab never reaches it"_s);
    }
    return problems;
}

} // namespace walkorder
