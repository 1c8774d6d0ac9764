/*
 * Measures and paints a chat bubble: the text, and under it a footer with the time and, on own
 * messages, the ticks. setMessage() prepares the strings and flags; sizeFor() and paintEvent()
 * then both run _layText() and the same footer measures over them. The two must keep the same
 * font, padding and sums, or the text would wrap differently from what was measured. setMessage()
 * asks for a repaint only, so whoever places the bubble calls sizeFor() again after a new message.
 */
#include "uis/widgets/chat/message_bubble.h"

#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "utils/helpers/text_face.h"

#include <QFontInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal lineHeightFactor = 1.35;

// US English whatever the interface language; "AP" is Qt's upper-case AM/PM.
QString formatMessageTime(const QDateTime &time)
{
    // With "AP" the hour runs from 1 to 12 without a leading zero: 00:05 local time gives "12:05
    // AM".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time.toLocalTime(), u"h:mm AP"_s);
}

// A rectangle with its own radius at each corner.
QPainterPath roundedPath(const QRectF &r, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft)
{
    // Runs clockwise from the top left. Qt counts arc angles counter-clockwise from three o'clock,
    // so each corner sweeps -90 degrees. An arc takes the box of its whole circle: a radius of 6
    // needs a box of 12 by 12 in the corner.
    QPainterPath path;
    path.moveTo(r.left() + topLeft, r.top());
    path.lineTo(r.right() - topRight, r.top());
    path.arcTo(QRectF(r.right() - 2 * topRight, r.top(), 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottomRight);
    path.arcTo(
        QRectF(r.right() - 2 * bottomRight, r.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight),
        0, -90);
    path.lineTo(r.left() + bottomLeft, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(r.left(), r.top() + topLeft);
    path.arcTo(QRectF(r.left(), r.top(), 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

MessageBubble::MessageBubble(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"chatMessageBubble"_s);
}

void MessageBubble::setMessage(const ChatMessageModel &message, bool own)
{
    // Shown in full, up to a length no real message reaches.
    _text = servertext::full(message.text);
    // QTextLayout does not break a line at '\n'; the line separator makes it do so.
    _text.replace(u'\n', QChar::LineSeparator);
    _time = formatMessageTime(message.createdAt);
    _own = own;
    _seen = message.seenByRecipient;
    // Taken from the message again, not from _text, whose line breaks were replaced for the
    // layout.
    setAccessibleName(servertext::full(message.text));
    setProperty("own", own);
    setProperty("ticks", own ? (_seen ? 2 : 1) : 0);
    update();
}

QSize MessageBubble::sizeFor(int maxWidth) const
{
    QTextLayout layout(_text, textface::forText(font(), _text));
    // At least 1, because a `maxWidth` below the padding would give a negative width: 20 - 28 is
    // -8.
    const QSizeF text = _layText(layout, qMax(1, maxWidth - 2 * padX));
    // Rounded up, so that painting never has less room than the longest line needs: 100.2 becomes
    // 101, plus 28 makes 129, and paintEvent() gets 101 back.
    const int width = qMax(qCeil(text.width()), _footerWidth()) + 2 * padX;
    return { qMin(maxWidth, width), qCeil(text.height()) + gap + _footerHeight() + 2 * padY };
}

void MessageBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1-pixel outline, centred on the path, covers whole pixels and stays
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The sharp corner points to the bubble's own edge: the end for own messages.
    const bool atRight = _own != (layoutDirection() == Qt::RightToLeft);
    // An own message in a left-to-right interface gives true != false, so the bottom right corner
    // is the sharp one; in a right-to-left one both are true, and it is the bottom left.
    const QPainterPath path = atRight ? roundedPath(box, 18, 18, 6, 18) : roundedPath(box, 18, 18, 18, 6);
    painter.setPen(_own ? QPen(Qt::NoPen) : QPen(toneColor(Tone::line), 1));
    painter.setBrush(_own ? toneColor(Tone::accent) : toneColor(Tone::surface));
    painter.drawPath(path);

    const QColor ink = _own ? toneColor(Tone::onStatus) : toneColor(Tone::text);
    const QColor faint = _own ? withOpacity(toneColor(Tone::onStatus), 0.85) : toneColor(Tone::muted);
    QTextLayout layout(_text, textface::forText(font(), _text));
    const QSizeF text = _layText(layout, width() - 2 * padX);
    painter.setPen(ink);
    layout.draw(&painter, QPointF(padX, padY));

    // The time and ticks sit at the end of the reading direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int footerTop = padY + qCeil(text.height()) + gap;
    const int footerWidth = _footerWidth();
    // The footer's left edge in both directions. At width 129 with a footer of 60, it is 55 left
    // to right and 14 right to left.
    int x = rtl ? padX : width() - padX - footerWidth;
    const QFont small = _timeFont();
    const int timeWidth = QFontMetrics(small).horizontalAdvance(_time);
    const int tickGap = _own ? gap : 0;
    if (_own && rtl) {
        // Right to left, the ticks come first and the time moves past them by 14 + 4 = 18 pixels.
        _drawTicks(painter, QPoint(x, footerTop + (_footerHeight() - tickSize) / 2), faint);
        x += tickSize + tickGap;
    }
    painter.setFont(small);
    painter.setPen(faint);
    // "12:07 PM" reads left to right in every interface language.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(QRect(x, footerTop, timeWidth, _footerHeight()), Qt::AlignVCenter | Qt::AlignLeft,
                     _time);
    if (_own && !rtl)
        _drawTicks(painter, QPoint(x + timeWidth + tickGap, footerTop + (_footerHeight() - tickSize) / 2),
                   faint);
}

QSizeF MessageBubble::_layText(QTextLayout &layout, int width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each message reads in its own direction: an Arabic line right-aligned in an
    // English interface, and the reverse.
    option.setTextDirection(_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    // The line height is a multiple of the font size, as designed, not of the
    // font's own (much taller for the Arabic faces) line spacing.
    const qreal lineHeight = QFontInfo(font()).pixelSize() * lineHeightFactor;
    qreal y = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: it fills the line with text, and only then are its height and
        // natural width known.
        line.setLineWidth(width);
        // Centres the line in its slot. At 16 pixels the slot is 21.6; a face 30 high starts 4.2
        // above it, and the step to the next line stays the same.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
        // The width the text really takes, not the width offered, so a short message gets a narrow
        // bubble.
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return { widest, y };
}

QFont MessageBubble::_timeFont() const
{
    // The label style's own settings win; what it leaves unset comes from the bubble's font.
    return AppTheme::textStyle(TextRole::labelSmall).font.resolve(font());
}

int MessageBubble::_footerHeight() const
{
    // Never less than the ticks, so centring them cannot give a negative offset.
    return qMax(QFontMetrics(_timeFont()).height(), tickSize);
}

int MessageBubble::_footerWidth() const
{
    // Must match what paintEvent() draws: a time of 42 makes 42 + 4 + 14 = 60 on an own message.
    const int time = QFontMetrics(_timeFont()).horizontalAdvance(_time);
    return _own ? time + gap + tickSize : time;
}

void MessageBubble::_drawTicks(QPainter &painter, QPoint at, const QColor &color) const
{
    const QPixmap ticks
        = appicons::pixmap(_seen ? u"done_all"_s : u"done"_s, color, tickSize, devicePixelRatioF());
    painter.drawPixmap(at, ticks);
}
