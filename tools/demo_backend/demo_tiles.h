#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// A raster map tile that looks like a street map (land, parks, a river, roads by zoom
// level), made from its address alone and lining up with its neighbours. `rest` is
// "{z}/{x}/{y}.png"; anything else, or a tile outside the world, gives empty.
QByteArray demoTilePng(const QString &rest);

} // namespace demo
