#pragma once

#include <QString>
#include <QStringList>

// A text a user typed or a server sent may carry direction controls (right-to-left
// override U+202E, embeddings, isolates) that it never closes. Put into a longer line
// as it stands, such a control goes on past its own text and turns the words after it
// around ("Karrada\u202E, Street 62" would read "26 teertS ,"). These keep every
// control inside the text that brought it.
namespace BidiControls {

// `text` with every embedding, override and isolate it opens closed at its end, and
// every closing mark that closes nothing of its own dropped (it would close the line's
// own isolate around it). A text without direction controls comes back as it is; one
// that nests them more than 60 deep loses the deeper ones, so that what is added stays
// short.
QString closed(const QString &text);

// The non-blank `parts`, each closed as above, joined by `separator`.
QString joined(const QStringList &parts, const QString &separator);

} // namespace BidiControls
