#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// A text a user typed or a server sent may carry direction controls (right-to-left
// override U+202E, embeddings, isolates) that it never closes. Put into a longer line
// as it stands, such a control goes on past its own text and turns the words after it
// around ("Karrada\u202E, Street 62" would read "26 teertS ,"). These keep every
// control inside the text that brought it.
namespace bidicontrols {

// `text` with every embedding, override and isolate it opens closed at its end, and
// every closing mark that closes nothing of its own dropped (it would close the line's
// own isolate around it). A text without direction controls comes back as it is; one
// that nests them more than 60 deep loses the deeper ones, so that what is added stays
// short.
QString closed(const QString &text);

// The non-blank `parts`, each closed as above, joined by `separator`.
QString joined(const QStringList &parts, const QString &separator);

// `data` (a name, a code, a user's words) set apart inside a line the app composes:
// a first-strong isolate around it, so that it reads in its own direction and neither
// takes nor gives the line's ("Baghdad Silk" before an Arabic word). Empty stays empty.
QString isolated(const QString &data);

// A line the app composes, laid out in `direction` (the interface's) whatever letter it
// starts with: a mark of that direction opens it, so "KST-S1 • 3 پارچە" reads from
// the right in a right-to-left screen. Put the data in it through isolated().
QString inDirection(const QString &line, Qt::LayoutDirection direction);

// "label: value", one datum under its name, with `value` isolated: "رقم التتبع: KST-5317"
// keeps the code whole after an Arabic label, "الخصم: - IQD 5,000" its sign before the
// amount. The line takes the label's direction. An empty value leaves "label: ".
QString labelled(const QString &label, const QString &value);

// The non-blank `parts` (names, codes, the interface's words), each isolated, joined by
// `separator` into a line that reads in `direction` (the interface's): "Buyer a • قيد
// المعالجة" reads from the right in an Arabic page, and an address of an English city and
// Arabic streets runs city first in the page's direction. Empty when every part is blank.
QString line(const QStringList &parts, const QString &separator, Qt::LayoutDirection direction);

// The direction of the first strong letter of `text` outside its isolates, as a
// paragraph laid out by its own direction takes it; `fallback` when it has none (digits,
// signs, or data isolated whole).
Qt::LayoutDirection ownDirection(const QString &text, Qt::LayoutDirection fallback);

} // namespace bidicontrols
