#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

// Inline looks for the few buttons that the toolkit makes itself (dialog answers,
// the message bar's action, the not-found page). Screens use the theme's buttons.
class ButtonStyles
{
public:
    ButtonStyles() = delete;

    // A flat button with coloured text.
    static void text(QAbstractButton *button, const QColor &color);
    // A filled button in the accent colour.
    static void filled(QAbstractButton *button);
    // A filled button in `fill` with its text in `ink` (a destructive answer: red and white).
    static void filled(QAbstractButton *button, const QColor &fill, const QColor &ink);
    // A round, flat icon button.
    static void icon(QAbstractButton *button, int size = 40);
};
