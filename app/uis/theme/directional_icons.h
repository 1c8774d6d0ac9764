#pragma once

#include <QString>

// Which icons of the application's icon set point along the reading direction (arrows,
// chevrons, "send", "logout") and so are drawn mirrored in a right-to-left layout: an
// appicons::icon() turns with the direction it is painted in, a ToneIcon with its own.
namespace appicons {

bool isDirectional(const QString &name);

} // namespace appicons
