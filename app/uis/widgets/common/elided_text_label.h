#pragma once

#include "toolkit/design_tokens.h"

#include <QWidget>

// A wrapping text of at most `maximumLines` lines; what does not fit ends in an
// ellipsis on the last line. The text is a paragraph of its own direction (its first
// strong letter outside isolates; the widget's when it has none), so an English
// sentence keeps its full stop at its end in an Arabic screen, and it is aligned within
// its width as asked, in the widget's (the interface's) reading direction. Only the start of a long text is
// laid out (servertext::lineLength characters a line, servertext::fullLength at most), so a text of any
// length costs no more than what it shows.
class ElidedTextLabel : public QWidget
{
    Q_OBJECT
    // Read by assistive technology through the card or row that holds the label.
    Q_PROPERTY(QString text READ text WRITE setText)
    // The direction the text is laid out in.
    Q_PROPERTY(Qt::LayoutDirection paragraphDirection READ paragraphDirection)

public:
    explicit ElidedTextLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return _text; }
    Qt::LayoutDirection paragraphDirection() const;
    void setMaximumLines(int lines);
    void setColor(const QColor &color);
    // The text in a tone of the theme, followed through every change of look.
    void setTone(Tone tone, qreal opacity = 1.0);
    void setAlignment(Qt::Alignment alignment);

    // The lines shown at `width`, the last one cut with an ellipsis when needed.
    QStringList visibleLines(int width) const;
    bool isElided(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _cut();

    QString _text;
    // The part of the text that is laid out.
    QString _shown;
    int _maximumLines = 1;
    QColor _color;
    Qt::Alignment _alignment = Qt::AlignCenter;
};
