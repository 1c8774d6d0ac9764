#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Icons the common components paint themselves.
namespace commonicons {

// A Wi-Fi fan crossed out: no connection.
QIcon noConnection(const QColor &color, int size);

// The icon drawn at `size` and recoloured to `color` (a one-colour icon in the look of
// the theme), at the device pixel ratio given.
QPixmap tinted(const QIcon &icon, int size, const QColor &color, qreal devicePixelRatio);

} // namespace commonicons
