#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class StatusCircle;

// Pieces the account pages (the customer's profile, a workspace's profile, the profile
// editor) draw alike.

// The round stand-in shown while the account has no picture: the person mark on a light
// gold disc.
StatusCircle *personPlaceholder(int diameter, int iconSize, QWidget *parent);

// The sign-out button: a red outlined button whose icon and text are laid out by hand
// (the style's own placement of a button's icon and text breaks in right-to-left
// layouts). `text` receives the label that takes the translated text; `iconName`, when
// given, names the icon.
QPushButton *signOutButton(QWidget *parent, const QString &name, const QString &textName, QLabel **text,
                           const QString &iconName = {});
