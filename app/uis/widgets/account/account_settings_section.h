#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class AppLocalizations;
class QLabel;
class QPushButton;
class Screen;
class SegmentedControl;
class SwitchRow;
class TapRow;

// The settings of an account page, as the content of its card: the "account" heading
// with the edit button, the user's name and e-mail (or "no e-mail added yet"), the
// change-password row, the language chooser and the light or dark look. Choosing another
// language switches the interface and keeps it in the profile (switchAccountLanguage);
// the look's switch asks the theme holder for the other look and shows what comes back.
// Parts, after `prefix`: "AccountHeading", "Edit", "AccountName", "AccountEmail",
// "ChangePassword", "LanguageHeading", "Language", "AppearanceHeading", "Theme" (its
// title "ThemeText", its switch "ThemeSwitch").
class AccountSettingsSection : public QWidget
{
    Q_OBJECT

public:
    // `onEdit` and `onChangePassword` open the profile editor and the password page.
    AccountSettingsSection(Screen *screen, const QString &prefix, std::function<void()> onEdit,
                           std::function<void()> onChangePassword);

    QLabel *nameLabel() const { return _name; }

    // `name`: the user's name as this page shows it; `locale`, `dark`: what the holders say.
    void show(const AppLocalizations &texts, const QString &name, const QString &email, const QString &locale,
              bool dark);

private:
    Screen *_screen;
    QLabel *_heading = nullptr;
    QPushButton *_edit = nullptr;
    QLabel *_name = nullptr;
    QLabel *_email = nullptr;
    TapRow *_changePassword = nullptr;
    QLabel *_languageHeading = nullptr;
    SegmentedControl *_language = nullptr;
    QLabel *_appearanceHeading = nullptr;
    SwitchRow *_theme = nullptr;
};
