#include "uis/screens/shared/workspace_profile_screen.h"

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "utils/config/app_config.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/segmented_control.h"
#include "toolkit/server_text.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/status_circle.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int profileAvatarRadius = 30;

} // namespace

WorkspaceProfileScreen::WorkspaceProfileScreen(QList<QWidget *> extraSections, QWidget *parent)
    : WorkspaceProfileScreen(std::move(extraSections), false, parent)
{ }

WorkspaceProfileScreen::WorkspaceProfileScreen(QList<QWidget *> extraSections, bool shellTab, QWidget *parent)
    : Screen(parent)
    , _shellTab(shellTab)
{
    setObjectName(u"workspaceProfileScreen"_s);
    for (QWidget *section : extraSections) {
        if (!section)
            continue;
        section->setParent(this);
        _extraSections.append(section);
    }
}

void WorkspaceProfileScreen::build()
{
    const AccountPage frame = accountPage(this, u"workspaceProfile"_s);
    _empty = frame.empty;
    _scroll = frame.scroll;
    QWidget *page = frame.page;
    QVBoxLayout *pageLayout = frame.layout;
    const auto card = [pageLayout](QWidget *content, const QString &name, std::function<void()> onTap) {
        return accountCard(pageLayout, content, name, std::move(onTap));
    };

    // 1. The account.
    {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::lg);
        auto *avatarBox = new QWidget(content);
        avatarBox->setFixedSize(profileAvatarRadius * 2, profileAvatarRadius * 2);
        auto *avatarStack = new QVBoxLayout(avatarBox);
        avatarStack->setContentsMargins(0, 0, 0, 0);
        _avatar = new NetworkImage(avatarBox);
        _avatar->setObjectName(u"accountAvatar"_s);
        _avatar->setRound(true);
        avatarStack->addWidget(_avatar);
        _avatarPlaceholder = personPlaceholder(profileAvatarRadius * 2, 32, avatarBox);
        _avatarPlaceholder->setObjectName(u"accountAvatarPlaceholder"_s);
        avatarStack->addWidget(_avatarPlaceholder);
        row->addWidget(avatarBox, 0, Qt::AlignVCenter);

        QWidget *texts = accountColumn(content, 2);
        _accountName = accountLabel(TextRole::titleLarge, u"accountName"_s, texts, Tone::text);
        _accountPhone = accountLabel(TextRole::bodyMedium, u"accountPhone"_s, texts, Tone::muted);
        _accountEmail = accountLabel(TextRole::bodyMedium, u"accountEmail"_s, texts, Tone::muted);
        texts->layout()->addWidget(_accountName);
        texts->layout()->addWidget(_accountPhone);
        texts->layout()->addWidget(_accountEmail);
        row->addWidget(texts, 1, Qt::AlignVCenter);
        card(content, u"accountCard"_s, {});
    }

    // 2. The settings.
    {
        QWidget *content = accountColumn(nullptr, AppSpacing::sm);
        auto *layout = static_cast<QVBoxLayout *>(content->layout());

        auto *headerRow = new QHBoxLayout;
        headerRow->setSpacing(AppSpacing::sm);
        _accountHeading = accountLabel(TextRole::titleMedium, u"accountHeading"_s, content, Tone::text);
        headerRow->addWidget(_accountHeading, 1);
        _edit = new QPushButton(content);
        _edit->setObjectName(u"editProfileButton"_s);
        _edit->setProperty("buttonStyle", u"text"_s);
        _edit->setCursor(Qt::PointingHandCursor);
        // Gold in both looks.
        _edit->setIcon(AppIcons::icon(u"edit"_s, toneColor(Tone::accent)));
        connect(_edit, &QPushButton::clicked, this, [this] { _push(routenames::editProfile); });
        headerRow->addWidget(_edit, 0);
        layout->addLayout(headerRow);

        _settingsName = accountLabel(TextRole::titleMedium, u"settingsName"_s, content, Tone::text);
        layout->addWidget(_settingsName);
        _settingsEmail = accountLabel(TextRole::bodyMedium, u"settingsEmail"_s, content, Tone::muted);
        layout->addWidget(_settingsEmail);
        layout->addSpacing(AppSpacing::xs);

        _changePasswordRow = new TapRow(content);
        _changePasswordRow->setObjectName(u"changePasswordRow"_s);
        _changePasswordRow->setLeadingIcon(u"lock_outline"_s);
        connect(_changePasswordRow, &QAbstractButton::clicked, this,
                [this] { _push(routenames::changePassword); });
        layout->addWidget(_changePasswordRow);

        layout->addSpacing(AppSpacing::sm);
        _languageHeading = accountLabel(TextRole::titleMedium, u"languageHeading"_s, content, Tone::text);
        layout->addWidget(_languageHeading);
        _language = languageSelector(content, u"languageSelector"_s);
        connect(_language, &SegmentedControl::selectionChanged, this, [this] {
            if (const std::optional<QString> locale = _language->value())
                detach(switchAccountLanguage(this, *locale));
        });
        layout->addWidget(_language);

        layout->addSpacing(AppSpacing::sm);
        _appearanceHeading = accountLabel(TextRole::titleMedium, u"appearanceHeading"_s, content, Tone::text);
        layout->addWidget(_appearanceHeading);
        _themeRow = new SwitchRow(content);
        _themeRow->setObjectName(u"themeRow"_s);
        _themeRow->titleLabel()->setObjectName(u"themeText"_s);
        _themeRow->switchButton()->setObjectName(u"themeSwitch"_s);
        // The row only asks for the other theme; what it shows comes back from the provider.
        connect(_themeRow, &QAbstractButton::clicked, this, [this] { read<ThemeProvider>().toggle(); });
        layout->addWidget(_themeRow);
        card(content, u"settingsCard"_s, {});
    }

    // 3. The shell's own sections.
    for (const QPointer<QWidget> &section : std::as_const(_extraSections)) {
        if (section)
            pageLayout->addWidget(section);
    }

    // 4. Notifications, 5. messages.
    const auto linkCard = [&](const QString &name, BadgedIcon *icon, QLabel *&title, QLabel *&subtitle,
                              const QString &route) {
        QWidget *content = linkCardContent(name, icon, &title, &subtitle);
        return card(content, name + u"Card"_s, [this, route] { _push(route); });
    };
    _bell = new BadgedIcon(u"notifications_none"_s, Tone::accent, 28);
    _bell->dot()->setObjectName(u"notificationsDot"_s);
    _notificationsCard = linkCard(u"notifications"_s, _bell, _notificationsTitle, _notificationsSubtitle,
                                  routenames::notifications);
    _chat = new BadgedIcon(u"chat_bubble_outline"_s, Tone::accent, 28);
    _chat->countBadge()->setObjectName(u"messagesBadge"_s);
    _messagesCard = linkCard(u"messages"_s, _chat, _messagesTitle, _messagesSubtitle, routenames::chat);

    // 6. Into the marketplace, 7. sign-out.
    _browse = new PrimaryButton(
        {}, [this] { read<AuthProvider>().openCustomerMarketplace(); }, page);
    _browse->setObjectName(u"browseMarketplaceButton"_s);
    pageLayout->addWidget(_browse);
    _logout = signOutButton(page, u"logoutButton"_s, u"logoutText"_s, &_logoutText, u"logoutIcon"_s);
    connect(_logout, &QPushButton::clicked, this, [this] { detach(_handleLogout()); });
    pageLayout->addWidget(_logout);
    pageLayout->addStretch(1);

    _scroll->setWidget(page);
}

void WorkspaceProfileScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const NotificationsProvider &notifications = watch<NotificationsProvider>();
    const LocaleProvider &locale = watch<LocaleProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();

    const bool signedIn = auth.user().has_value();
    _empty->setVisible(!signedIn);
    _scroll->setVisible(signedIn);
    if (!signedIn)
        return;

    const UserProfile &user = *auth.user();
    const AppLocalizations l10n = AppLocalizations::of(this);

    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->property(startAlignedProperty).toBool() && label != _logoutText)
            ThemedLabel::alignToStart(label, layoutDirection());
    }

    // The account.
    const QString displayName
        = user.fullName.trimmed().isEmpty() ? ThemedLabel::isolatedLtr(user.phoneNumber) : user.fullName;
    const QString avatar = AppConfig::resolveMediaUrl(user.avatar);
    _avatar->setVisible(!avatar.isEmpty());
    _avatarPlaceholder->setVisible(avatar.isEmpty());
    if (!avatar.isEmpty())
        _avatar->setUrl(avatar);
    servertext::setLine(_accountName, displayName);
    servertext::setLine(_accountPhone, ThemedLabel::isolatedLtr(user.phoneNumber));
    _accountPhone->setVisible(!user.phoneNumber.isEmpty());
    servertext::setLine(_accountEmail, ThemedLabel::isolatedLtr(user.email));
    _accountEmail->setVisible(!user.email.isEmpty());

    // The settings.
    _accountHeading->setText(l10n.t(u"account"_s));
    _edit->setText(l10n.t(u"edit"_s));
    servertext::setLine(_settingsName, displayName);
    servertext::setLine(_settingsEmail,
                        user.email.isEmpty() ? l10n.t(u"no_email_added_yet"_s)
                                             : ThemedLabel::isolatedLtr(user.email));
    _changePasswordRow->setTitle(l10n.t(u"change_password"_s));
    _changePasswordRow->setSubtitle(l10n.t(u"change_password_subtitle"_s));
    _languageHeading->setText(l10n.t(u"language"_s));
    _language->setValue(locale.locale());
    _appearanceHeading->setText(l10n.t(u"appearance"_s));
    const bool dark = theme.isDark();
    _themeRow->setLeadingIcon(dark ? u"dark_mode"_s : u"light_mode"_s);
    _themeRow->setTitle(l10n.t(dark ? u"dark_mode"_s : u"light_mode"_s));
    _themeRow->setChecked(dark);

    // Notifications and messages.
    const qsizetype unreadNotifications = notifications.unread().size();
    _bell->setDot(unreadNotifications > 0);
    _notificationsTitle->setText(l10n.t(u"notifications"_s));
    _notificationsSubtitle->setText(
        unreadNotifications > 0 ? countText(l10n, u"unread_notifications_count"_s, unreadNotifications)
                                : l10n.t(u"all_caught_up"_s));
    _chat->setCount(chat.unreadMessagesCount());
    _messagesTitle->setText(l10n.t(u"messages"_s));
    _messagesSubtitle->setText(l10n.t(u"chat_inbox_subtitle"_s));

    // Into the marketplace and out.
    _browse->setLabel(l10n.t(u"browse_marketplace"_s));
    _browse->setVisible(user.role != AppRole::customer && !auth.isBrowsingCustomerMarketplace());
    _logoutText->setText(l10n.t(u"logout"_s));
}

void WorkspaceProfileScreen::firstFrame()
{
    const AuthProvider &auth = read<AuthProvider>();
    if (!auth.user())
        return;
    // The messages entry shows a current unread count; the notifications count is
    // whatever the notifications provider has.
    detach(read<ChatProvider>().loadRooms(auth.user()->role == AppRole::admin));
}

void WorkspaceProfileScreen::_push(const QString &route)
{
    navigator().pushNamed(route);
}

QCoro::Task<> WorkspaceProfileScreen::_handleLogout()
{
    QPointer self(this);
    const AppLocalizations l10n = AppLocalizations::of(this);
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    Dialog::ConfirmOptions question;
    question.title = l10n.t(u"logout"_s);
    question.message = l10n.t(u"logout_confirm_message"_s);
    question.yesText = l10n.t(u"logout"_s);
    question.noText = l10n.t(u"cancel"_s);
    question.destructive = true;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    if (!self || answer != Confirmation::yes)
        co_return;
    try {
        co_await read<AuthProvider>().logout();
    } catch (const std::exception &) {
        // The session is cleared on this device whatever the server answered; the root
        // router has already replaced the workspace.
    }
}
