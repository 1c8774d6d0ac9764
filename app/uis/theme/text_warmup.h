#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// Makes the theme's fonts ready before the first screen after the splash needs them:
// for every text style in force, loads the font (its file, shaping tables and metrics)
// and draws a line of the language's letters, digits and Latin letters into an image
// (the glyphs then wait in the font's cache); then the icon font likewise. Meant for time
// the user waits anyway (the splash's hold), on the UI thread, as fonts are used there: one
// text style a turn of the event loop, so that an animation on screen keeps moving. Stops
// when `context` goes.
void warmThemeTextSoon(const QString &locale, QObject *context);

// How many times every text style has been made ready in this process.
quint64 themeTextWarmups();
