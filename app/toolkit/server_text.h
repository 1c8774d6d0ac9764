#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QString>

// Texts that come from a server reach the labels through here. A label lays out the
// whole of its text (QLabel does so inside its size hint), so a broken or hostile
// server could freeze a screen with a name of a few megabytes; these cut every such
// text to a length that no real one reaches, ending it in an ellipsis.
//
//     servertext::setLine(_accountName, user.fullName);      // a name, a title, a phone
//     bubbleText = servertext::full(message.text);           // shown in full
//
// ElidedTextLabel, AppBar and MessageBar apply the cut themselves, and so does every
// label themedlabel makes (CappedLabel, below), whatever a screen sets on it.
namespace servertext {

// A name, a title, a phone number, an address, a status: shown on a line or a few.
inline constexpr qsizetype lineLength = 300;
// A text shown in full (a message, a description, notes): far more than any of them
// holds, still cheap to lay out.
inline constexpr qsizetype fullLength = 10000;

// `text` when it is at most `length` characters long; else its first characters (never
// half a character or half a cluster) and "…", `length` in all. A direction override or
// embedding the text leaves open is closed at its end (bidicontrols::closed: the closing
// marks come on top of `length`), so the result can stand inside a longer line.
QString capped(const QString &text, qsizetype length);
inline QString line(const QString &text)
{
    return capped(text, lineLength);
}
inline QString full(const QString &text)
{
    return capped(text, fullLength);
}

// The label's text as plain text, cut as above.
void setLine(QLabel *label, const QString &text);
void setFull(QLabel *label, const QString &text);

// A label that cuts a text longer than fullLength (as full() does) before it is laid
// out, measured or painted: a screen that sets a server's text without its cap shows a
// long text, never freezes on one. A screen still caps a name or a title to a line.
//
// It also remembers the heights it gave for its last few widths while what they depend
// on stays the same: one layout pass asks a word-wrapping label its height for the same
// width several times (for its height, for its least height, for the page's size hint),
// and QLabel lays the whole text out again each time.
class CappedLabel : public QLabel
{
public:
    // Plain text from the start: a text is never read as markup unless the label is told
    // it is rich text (setTextFormat), and a long one is never read whole to guess.
    explicit CappedLabel(QWidget *parent = nullptr)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _cap() const;

    // What a text label's height for a width depends on.
    struct Shape
    {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool wordWrap = false;

        bool operator==(const Shape &other) const = default;
    };
    Shape _shape() const;

    mutable QString _cut;
    mutable Shape _heightsShape;
    mutable QList<QPair<int, int>> _heights;
};

} // namespace servertext
