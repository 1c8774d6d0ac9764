#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

enum class Tone;

// The application's icon set: the bundled Material Icons font, drawn by ligature name
// ("storefront", "local_shipping", "visibility_off", "chat_bubble_outline" ...), in one
// colour, crisp at any size and device pixel ratio. Names that read along the line
// (arrows, "send", "logout", "chevron_right") are mirrored for right-to-left layouts
// when `mirror` is given.
//
//   button->setIcon(appicons::icon(u"logout"_s, Tone::danger));
//   label->setPixmap(appicons::pixmap(u"language"_s, palette.gold, 84, devicePixelRatioF()));
namespace appicons {

QIcon icon(const QString &name, const QColor &color);
// In the colour of a tone in the look in force now.
QIcon icon(const QString &name, Tone tone);
QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0,
               bool mirror = false);

// True when the font has a glyph for `name` (an unknown name draws nothing).
bool exists(const QString &name);

} // namespace appicons
