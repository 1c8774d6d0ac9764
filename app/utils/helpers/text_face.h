#pragma once

#include <QFont>
#include <QString>

// One face for the letters of a word. Qt takes a letter its font lacks from the next
// family of the font's list, one letter at a time, and the join of a word breaks at
// every change of face: with Cairo first, a Kurdish word ("بەش", "شێرکۆ") is drawn
// partly in Cairo and partly in the family that has ە ڕ ڵ ێ ۆ. These choose, for a whole
// text, a family of the font's list that has all its Arabic-script letters.
namespace textface {

// `font` for drawing `text`: unchanged when one family of its list already draws every
// Arabic-script letter of the text (the first, or the one Qt falls back to for all of
// them); else the same font with the first family of its list that has all those letters
// put first. Faces are looked up once per family and kept; call it on the GUI thread.
QFont forText(const QFont &font, const QString &text);

// Whether drawing `text` in `font` takes the Arabic-script letters of one word from more
// than one face (what forText() avoids).
bool splitsWords(const QFont &font, const QString &text);

} // namespace textface
