#pragma once

#include <QSize>

class QLabel;
class QPainter;

// A word-wrapping QLabel breaks its lines only between words, and asks for the width of
// its longest word at least: one word of a few thousand letters from a server (a
// description without a space) made its page tens of thousands of pixels wide, and every
// picture on it was decoded at that width. Here a word that does not fit its line is
// broken where the line ends instead, as a browser's "overflow-wrap: anywhere" does, and
// the label asks for no more than a few words' width.
//
// Only what such a word changes goes through here: a label whose every word fits keeps
// QLabel's own measures and painting, so ordinary texts look and measure exactly as
// before. It serves the plain-text labels that are not selectable (a selectable label
// lays its text out in a document of its own, wrapped by words; it gets the bounded
// width, and its long word is painted broken, without the selection drawn over it).
namespace longwordwrap {

// The room a label asks for at least, in average characters of its font: a word wider
// than this is broken when the label is given less room than the word needs.
inline constexpr int kWordRoomInCharacters = 20;

// Whether the label holds a word wider than the room it asks for (QLabel's own least
// width, `naturalMinimum`, shows its widest word).
bool applies(const QLabel &label, QSize naturalMinimum);

// The label's measures with long words broken: at least a word room wide.
QSize minimumSizeHint(const QLabel &label, QSize naturalMinimum);
// `natural`: QLabel's own size hint.
QSize sizeHint(const QLabel &label, QSize natural);
int heightForWidth(const QLabel &label, int width);

// Whether the label, at its present width, has a word its lines cannot hold.
bool brokenAtWidth(const QLabel &label, QSize naturalMinimum);

// Paints the text with its long words broken (the frame is the caller's).
void paint(const QLabel &label, QPainter &painter);

} // namespace longwordwrap
