/*
 * Builds the settings block of an account page once, with its headings and rows still without
 * text, and fills it through show(). The controls do not keep the settings themselves: a click on
 * the look row goes to the theme provider, and a newly chosen language goes to
 * switchAccountLanguage. The values come back when the owner calls show() with the current locale
 * and look, so the owner has to call it once after construction and again whenever the texts, the
 * user's data, the locale or the look change.
 */
#include "uis/widgets/account/account_settings_section.h"

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/screen.h"
#include "toolkit/segmented_control.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/detach.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// `screen` is kept as a bare pointer and read on later clicks, so it has to outlive this section.
// Both callbacks are connected directly, without a check for an empty function, so each must hold
// something callable.
AccountSettingsSection::AccountSettingsSection(Screen *screen, const QString &prefix,
                                               std::function<void()> onEdit,
                                               std::function<void()> onChangePassword)
    : _screen(screen)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(appspacing::sm);

    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(appspacing::sm);
    _heading = accountLabel(TextRole::titleMedium, prefix + u"AccountHeading"_s, this, Tone::text);
    headerRow->addWidget(_heading, 1);
    _edit = new QPushButton(this);
    _edit->setObjectName(prefix + u"Edit"_s);
    _edit->setProperty("buttonStyle", u"text"_s);
    _edit->setCursor(Qt::PointingHandCursor);
    // Gold in both looks.
    _edit->setIcon(appicons::icon(u"edit"_s, toneColor(Tone::accent)));
    connect(_edit, &QPushButton::clicked, this, std::move(onEdit));
    headerRow->addWidget(_edit, 0);
    layout->addLayout(headerRow);

    _name = accountLabel(TextRole::titleMedium, prefix + u"AccountName"_s, this, Tone::text);
    layout->addWidget(_name);
    _email = accountLabel(TextRole::bodyMedium, prefix + u"AccountEmail"_s, this, Tone::muted);
    layout->addWidget(_email);
    layout->addSpacing(appspacing::xs);

    _changePassword = new TapRow(this);
    _changePassword->setObjectName(prefix + u"ChangePassword"_s);
    _changePassword->setLeadingIcon(u"lock_outline"_s);
    connect(_changePassword, &QAbstractButton::clicked, this, std::move(onChangePassword));
    layout->addWidget(_changePassword);

    layout->addSpacing(appspacing::sm);
    _languageHeading = accountLabel(TextRole::titleMedium, prefix + u"LanguageHeading"_s, this, Tone::text);
    layout->addWidget(_languageHeading);
    _language = languageSelector(this, prefix + u"Language"_s);
    // The locale is compared with the provider's before anything starts, so setting the chooser to
    // the language already in force, as show() does, cannot begin another switch. An empty
    // selection is ignored. The switch is a coroutine that takes its locale by value, so it may go
    // on after this handler has returned.
    connect(_language, &SegmentedControl::selectionChanged, this, [this] {
        const std::optional<QString> locale = _language->value();
        if (locale && *locale != _screen->read<LocaleProvider>().locale())
            detach(switchAccountLanguage(_screen, *locale));
    });
    layout->addWidget(_language);

    layout->addSpacing(appspacing::sm);
    _appearanceHeading
        = accountLabel(TextRole::titleMedium, prefix + u"AppearanceHeading"_s, this, Tone::text);
    layout->addWidget(_appearanceHeading);
    _theme = new SwitchRow(this);
    _theme->setObjectName(prefix + u"Theme"_s);
    _theme->titleLabel()->setObjectName(prefix + u"ThemeText"_s);
    _theme->switchButton()->setObjectName(prefix + u"ThemeSwitch"_s);
    // The row only asks for the other look; what it shows comes back from the holder.
    connect(_theme, &QAbstractButton::clicked, this, [this] { _screen->read<ThemeProvider>().toggle(); });
    layout->addWidget(_theme);
}

void AccountSettingsSection::show(const AppLocalizations &texts, const QString &name, const QString &email,
                                  const QString &locale, bool dark)
{
    _heading->setText(texts.t(u"account"_s));
    _edit->setText(texts.t(u"edit"_s));
    servertext::setLine(_name, name);
    servertext::setLine(_email,
                        email.isEmpty() ? texts.t(u"no_email_added_yet"_s) : themedlabel::isolatedLtr(email));
    _changePassword->setTitle(texts.t(u"change_password"_s));
    _changePassword->setSubtitle(texts.t(u"change_password_subtitle"_s));
    _languageHeading->setText(texts.t(u"language"_s));
    // The provider's locale wins over what was last tapped: a choice that did not take effect is
    // put back here.
    _language->setValue(locale);
    _appearanceHeading->setText(texts.t(u"appearance"_s));
    // Icon, title and switch follow the same flag and name the look in force, not the one a tap
    // would bring: with `dark` true the row reads "dark_mode" and is checked.
    _theme->setLeadingIcon(dark ? u"dark_mode"_s : u"light_mode"_s);
    _theme->setTitle(texts.t(dark ? u"dark_mode"_s : u"light_mode"_s));
    _theme->setChecked(dark);
}
