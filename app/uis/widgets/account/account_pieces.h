#pragma once

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"

#include <QCoroTask>
#include <QString>
#include <functional>

class AppCard;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class Screen;
class SegmentedControl;
class StatusCircle;
class ToneIcon;

// Pieces the account pages (the customer's profile, a workspace's profile, the profile
// editor) draw alike.

// Set on the texts of an account page, so that its rebuild aligns them to the start edge
// of the layout.
inline constexpr const char *startAlignedProperty = "startAligned";

// A text of an account page in the text style `role` and the tone `tone`, aligned by its
// rebuild; clicks go through to the row or card that holds it.
QLabel *accountLabel(TextRole role, const QString &name, QWidget *parent, Tone tone, bool wrap = true);

// A bare column of `spacing` between its rows.
QWidget *accountColumn(QWidget *parent, int spacing);

// The frame of an account page: the stand-in shown while nobody is signed in, and the
// scroll area with the page of cards; the screen puts the page into the scroll area once
// the page is filled. Parts: prefix + "Empty", "Scroll", "Page".
struct AccountPage
{
    QWidget *empty = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *layout = nullptr;
};
AccountPage accountPage(QWidget *screen, const QString &prefix);

// A card named `name` at the end of the page, around `content`; clicking it runs
// `onTap` when one is given.
AppCard *accountCard(QVBoxLayout *page, QWidget *content, const QString &name, std::function<void()> onTap);

// The content of a card that leads to another page: `icon`, the title above the subtitle
// (parts name + "Title", name + "Subtitle") and a chevron at the trailing end, given in
// `chevron` when asked for.
QWidget *linkCardContent(const QString &name, QWidget *icon, QLabel **title, QLabel **subtitle,
                         ToneIcon **chevron = nullptr);

// The round stand-in shown while the account has no picture: the person mark on a light
// gold disc.
StatusCircle *personPlaceholder(int diameter, int iconSize, QWidget *parent);

// The sign-out button: a red outlined button whose icon and text are laid out by hand
// (the style's own placement of a button's icon and text breaks in right-to-left
// layouts). `text` receives the label that takes the translated text; `iconName`, when
// given, names the icon.
QPushButton *signOutButton(QWidget *parent, const QString &name, const QString &textName, QLabel **text,
                           const QString &iconName = {});

// The chooser of the interface's language: Arabic, Kurdish and English, each named in its
// own words whatever the interface speaks.
SegmentedControl *languageSelector(QWidget *parent, const QString &name);

// Switches the interface to `locale`, then keeps it in the signed-in user's profile with
// the name and e-mail the profile has as the switch starts; the profile is left alone
// once `screen` is gone. A failure shows in `screen`'s message bar; the interface keeps
// the new language when only the profile update failed. Without a signed-in user nothing
// changes.
QCoro::Task<> switchAccountLanguage(Screen *screen, QString locale);

// Asks whether to sign out (the red button confirms) and signs out on yes. The session
// ends on this device whatever the server answers, and the root router then replaces the
// workspace; nothing happens when `screen` is gone before the answer.
QCoro::Task<> confirmSignOut(Screen *screen);
