#pragma once

#include "classes/models/chat/chat_message_model.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;
class QTextLayout;

// One message of a chat room: its text at a line height of 1.35 of the font size, each
// message in its own reading direction, then the time (US English, "12:07 PM", whatever
// the interface language) and, on own messages, one tick (sent) or two (seen). Own
// messages are filled in the accent with their sharp corner at the end edge, the others
// outlined on the surface. Painted in one piece: long rooms bind many of these.
// Properties for tests: "own", "ticks" (0, 1 or 2).
class MessageBubble : public QWidget
{
public:
    static constexpr int padX = 14;
    static constexpr int padY = 10;
    static constexpr int gap = 4;
    static constexpr int tickSize = 14;

    explicit MessageBubble(QWidget *parent);

    void setMessage(const ChatMessageModel &message, bool own);

    // The bubble's size when it may be at most `maxWidth` wide.
    QSize sizeFor(int maxWidth) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QSizeF _layText(QTextLayout &layout, int width) const;
    QFont _timeFont() const;
    int _footerHeight() const;
    int _footerWidth() const;
    void _drawTicks(QPainter &painter, QPoint at, const QColor &color) const;

    QString _text;
    QString _time;
    bool _own = false;
    bool _seen = false;
};
