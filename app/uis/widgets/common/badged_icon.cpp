/*
 * Draws an icon with a red dot or a count on its top end corner, using child widgets with no
 * layout. BadgedIcon holds the icon and both marks, and _place() puts them by hand, so it has to
 * run again whenever a mark's size, the widget's size or the layout direction changes. The badge
 * works out its own width from its text; the holder only reads that size and positions it.
 */
#include "uis/widgets/common/badged_icon.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/tone_icon.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

BadgeDot::BadgeDot(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toneColor(Tone::danger));
    painter.drawEllipse(QRectF(rect()));
}

CountBadge::CountBadge(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // "99+" reads the same in every language.
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = AppTheme::textStyle(TextRole::labelSmall).font;
    font.setWeight(QFont::Bold);
    setFont(font);
    // Hidden explicitly, so showing the parent does not bring up an empty badge; setCount() shows
    // it once there is something to count.
    hide();
}

void CountBadge::setCount(qint64 count)
{
    // A negative count is stored as 0 and hides the badge.
    _count = qMax<qint64>(0, count);
    setText(_count >= 100 ? u"99+"_s : QString::number(_count));
    setVisible(_count > 0);
    updateGeometry();
}

void CountBadge::setCompact(bool compact)
{
    _compact = compact;
    // Starts from the theme's font again, so turning compact off brings back the normal size.
    QFont font = AppTheme::textStyle(TextRole::labelSmall).font;
    font.setWeight(QFont::Bold);
    if (compact)
        font.setPixelSize(9);
    setFont(font);
    updateGeometry();
}

QSize CountBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int height = _compact ? 14 : qMax(20, metrics.height() + 2);
    // Never narrower than high, so one figure gives a circle: a normal badge 20 high with text 7
    // wide stays 20 across, while text 20 wide makes it 30.
    return { qMax(height, metrics.horizontalAdvance(text()) + (_compact ? 6 : 10)), height };
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toneColor(Tone::danger));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(toneColor(Tone::onStatus));
    painter.setFont(font());
    // "99+" reads left to right on a right-to-left page too.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextForceLeftToRight, text());
}

BadgedIcon::BadgedIcon(const QString &name, Tone tone, int iconSize, QWidget *parent)
    : QWidget(parent)
    , _box(qMax(40, iconSize + 12))
{
    setObjectName(u"badgedIcon"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The 12 extra pixels at the end are room for a mark to reach past the icon's box: an icon of
    // 28 gives a box of 40 and a widget of 52 by 40.
    setFixedSize(_box + 12, _box);
    _icon = new ToneIcon(name, tone, iconSize, this);
    _icon->setFixedSize(_box, _box);
    _dot = new BadgeDot(10, this);
    _dot->hide();
    _count = new CountBadge(this);
    _place();
}

void BadgedIcon::setDot(bool shown)
{
    _dot->setVisible(shown);
}

void BadgedIcon::setCount(qint64 count)
{
    _count->setCount(count);
    // No layout answers the badge's updateGeometry() here, so new text that changes its width
    // needs placing again.
    _place();
}

void BadgedIcon::setIconName(const QString &name)
{
    _icon->setName(name);
}

QSize BadgedIcon::sizeHint() const
{
    return size();
}

void BadgedIcon::resizeEvent(QResizeEvent *)
{
    _place();
}

bool BadgedIcon::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
    return QWidget::event(event);
}

void BadgedIcon::_place()
{
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    _icon->move(ltr ? 0 : width() - _box, 0);
    const int iconEnd = ltr ? _box : width() - _box;
    for (QWidget *mark : { static_cast<QWidget *>(_dot), static_cast<QWidget *>(_count) }) {
        const QSize size = mark->sizeHint().expandedTo(mark->minimumSize());
        // A mark is centred on the icon box's end edge, then kept inside the widget. With a box of
        // 40, the dot of 10 starts at 35, and a badge 30 wide would start at 25 but is held at 22.
        // Right to left mirrors this: the edge is at 12, the dot starts at 7 and the wide badge at
        // 0.
        const int x = ltr ? qMin(iconEnd - size.width() / 2, width() - size.width())
                          : qMax(iconEnd - size.width() / 2, 0);
        mark->setGeometry(x, 2, size.width(), size.height());
    }
}
