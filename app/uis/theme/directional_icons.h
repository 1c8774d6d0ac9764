#pragma once

#include <QString>

// Which icons of the application's icon set point along the reading direction (arrows,
// chevrons, "send", "logout") and so are drawn mirrored in a right-to-left layout: an
// AppIcons::icon() turns with the direction it is painted in, a ToneIcon with its own.
namespace AppIcons {

bool isDirectional(const QString &name);

} // namespace AppIcons
