#include "toolkit/pill.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/server_text.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int kPaddingX = 10;
constexpr int kPaddingY = 3;
constexpr int kIcon = 12;

} // namespace

Pill::Pill(const QString &text, QWidget *parent)
    : QWidget(parent)
    , _text(servertext::line(text))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void Pill::setText(const QString &text)
{
    // Statuses and labels may be the server's own words.
    const QString shown = servertext::line(text);
    if (shown == _text)
        return;
    _text = shown;
    updateGeometry();
    update();
}

void Pill::setColor(const QColor &color)
{
    _color = color;
    update();
}

void Pill::setBackground(const QColor &background)
{
    _background = background;
    update();
}

void Pill::setIcon(const QIcon &icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

void Pill::setRadius(int radius)
{
    _radius = radius;
    update();
}

void Pill::setBold(bool bold)
{
    _bold = bold;
    updateGeometry();
    update();
}

QSize Pill::sizeHint() const
{
    QFont f = font();
    f.setBold(_bold);
    const QFontMetricsF metrics(f);
    int width = 2 * kPaddingX + int(std::ceil(metrics.horizontalAdvance(_text))) + 1;
    if (!_icon.isNull())
        width += kIcon + 4;
    return QSize(width, int(std::ceil(metrics.height())) + 2 * kPaddingY);
}

QSize Pill::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(qMin(hint.width(), 2 * kPaddingX + fontMetrics().horizontalAdvance(QStringLiteral("…"))),
                 hint.height());
}

void Pill::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    const QColor color = _color.isValid() ? _color : tokens.accent;
    QColor background = _background;
    if (!background.isValid()) {
        background = color;
        background.setAlphaF(0.12);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const qreal radius = _radius < 0 ? box.height() / 2 : qreal(_radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(box, radius, radius);

    QFont f = font();
    f.setBold(_bold);
    painter.setFont(f);
    int start = kPaddingX;
    if (!_icon.isNull()) {
        const QRect iconRect(start, (height() - kIcon) / 2, kIcon, kIcon);
        _icon.paint(&painter, Bidi::visual(this, iconRect));
        start += kIcon + 4;
    }
    const QRect textRect
        = Bidi::visual(this, QRect(start, 0, qMax(0, width() - start - kPaddingX), height()));
    painter.setPen(color);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading,
                     QFontMetrics(f).elidedText(_text, Qt::ElideRight, textRect.width()));
}
