/*
 * Draws one named icon, centred, in a tone looked up at each paint. The setters store their value
 * and ask for a repaint, which setName() and setTone() skip when nothing changes.
 */
#include "uis/widgets/common/tone_icon.h"

#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/directional_icons.h"

#include <QPainter>

ToneIcon::ToneIcon(const QString &name, Tone tone, int size, QWidget *parent)
    : QWidget(parent)
    , _name(name)
    , _tone(tone)
    , _size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToneIcon::setName(const QString &name)
{
    if (name == _name)
        return;
    _name = name;
    update();
}

void ToneIcon::setTone(Tone tone, qreal opacity)
{
    if (tone == _tone && qFuzzyCompare(opacity, _opacity))
        return;
    _tone = tone;
    _opacity = opacity;
    update();
}

void ToneIcon::setMirrored(bool mirrored)
{
    _mirrored = mirrored;
    update();
}

void ToneIcon::paintEvent(QPaintEvent *)
{
    if (_name.isEmpty())
        return;
    QPainter painter(this);
    // Either the flag or the name is enough to ask for mirroring, but only a right-to-left layout
    // applies it.
    const bool mirror = (_mirrored || appicons::isDirectional(_name)) && layoutDirection() == Qt::RightToLeft;
    const QPixmap glyph = appicons::pixmap(_name, withOpacity(toneColor(_tone), _opacity), _size,
                                           devicePixelRatioF(), mirror);
    // The widget may be larger than the glyph: 24 in a 40 box, as in TapRow, is drawn at (40 - 24)
    // / 2 = 8.
    painter.drawPixmap(QPoint((width() - _size) / 2, (height() - _size) / 2), glyph);
}
