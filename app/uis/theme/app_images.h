#pragma once

#include <QPixmap>

// The application's bundled pictures, loaded once.
namespace appimages {

// The square application logo ("assets/app-logo.png"): the splash's tile.
const QPixmap &appLogo();
// The round mark ("assets/tavo-logo.png") at the start of the app bars without a way back.
const QPixmap &headerLogo();

} // namespace appimages
