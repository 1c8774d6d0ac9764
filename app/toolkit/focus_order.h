#pragma once

#include <QList>

class QWidget;

// Qt adds a widget to the end of its window's Tab order when it joins the window, so
// controls made after a page was built (a list refilled from a holder, entries rebuilt
// on a change) come after everything else. These put them back where they stand.
namespace focusorder {

// The Tab stops inside `container`, in their present order, move to where the container
// stands: right after it.
void placeWhereItStands(QWidget *container);

// The Tab stops inside `container` move to where it stands, arranged block after block
// in the order of `blocks` (each block keeping its own order); those in no block follow.
void arrange(QWidget *container, const QList<QWidget *> &blocks);

} // namespace focusorder
