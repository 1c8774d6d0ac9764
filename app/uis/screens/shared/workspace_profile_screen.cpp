/*
 * Builds a scrolling column of cards for the signed-in user and keeps it in step with five
 * providers. build() creates the page's widgets once, without user data; rebuild() watches the
 * account, chat, notification, language and theme providers and writes texts, counts and
 * visibility into those widgets. firstFrame() asks the chat and notification providers to load,
 * and new counts reach the page through the watches. With no user, rebuild() shows the empty
 * widget in place of the scroll area and stops there.
 */
#include "uis/screens/shared/workspace_profile_screen.h"

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/account/account_settings_section.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/status_circle.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/config/app_config.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Half the side of the avatar's box: 30 gives 60 by 60, for the picture and the placeholder alike.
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
        // A null entry is dropped, so a caller may pass an optional section without checking it.
        if (!section)
            continue;
        // Ownership passes here and not in build(), so the sections are deleted with the page even
        // if it is never built.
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
    // Adds one card to the end of the page, so the order of the calls below is the order on
    // screen. An empty `onTap` is passed for cards that do not open anything as a whole.
    const auto card = [pageLayout](QWidget *content, const QString &name, std::function<void()> onTap) {
        return accountCard(pageLayout, content, name, std::move(onTap));
    };

    // 1. The account.
    {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::lg);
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
        // Picture and placeholder share this layout; rebuild() hides one of them, and the other
        // takes the whole box.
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
    _settings = new AccountSettingsSection(
        this, u"workspaceProfile"_s, [this] { _push(routenames::editProfile); },
        [this] { _push(routenames::changePassword); });
    card(_settings, u"settingsCard"_s, {});

    // 3. The shell's own sections.
    for (const QPointer<QWidget> &section : std::as_const(_extraSections)) {
        // The pointer is null if the section was deleted between the constructor and this call.
        if (section)
            pageLayout->addWidget(section);
    }

    // 4. Notifications, 5. messages.
    const auto linkCard = [&](const QString &name, BadgedIcon *icon, QLabel *&title, QLabel *&subtitle,
                              const QString &route) {
        // `title` and `subtitle` are references to the members named in the call, so the new
        // labels land there for rebuild() to fill.
        QWidget *content = linkCardContent(name, icon, &title, &subtitle);
        // The route is captured by value because the tap comes long after build() has returned.
        // The name "messages" gives the card "messagesCard".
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
    // The click handler does not wait for the user's answer to the confirmation.
    connect(_logout, &QPushButton::clicked, this, [this] { detach(confirmSignOut(this)); });
    pageLayout->addWidget(_logout);
    // Takes up the spare height, so a short page keeps its cards at the top.
    pageLayout->addStretch(1);

    // Done last, when the page has its full layout; the scroll area takes ownership of it.
    _scroll->setWidget(page);
}

void WorkspaceProfileScreen::rebuild()
{
    // The watches come before the signed-out return below, so a page without a user still hears of
    // the next sign-in.
    const AuthProvider &auth = watch<AuthProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const NotificationsProvider &notifications = watch<NotificationsProvider>();
    const LocaleProvider &locale = watch<LocaleProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();

    const bool signedIn = auth.user().has_value();
    _empty->setVisible(!signedIn);
    _scroll->setVisible(signedIn);
    // Everything below reads the user, and there is no value to read when nobody is signed in.
    if (!signedIn)
        return;

    const UserProfile &user = *auth.user();
    const AppLocalizations texts = AppLocalizations::of(this);

    // The search goes through all descendants, so marked labels inside the cards and extra
    // sections are aligned too. It runs on each rebuild because the direction can change with the
    // language. The sign-out label is left out and keeps its own alignment.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->property(startAlignedProperty).toBool() && label != _logoutText)
            themedlabel::alignToStart(label, layoutDirection());
    }

    // The account.
    const QString displayName
        = user.fullName.trimmed().isEmpty() ? themedlabel::isolatedLtr(user.phoneNumber) : user.fullName;
    const QString avatar = AppConfig::resolveMediaUrl(user.avatar);
    // Exactly one of the two is visible, depending on whether the user has a picture address.
    _avatar->setVisible(!avatar.isEmpty());
    _avatarPlaceholder->setVisible(avatar.isEmpty());
    if (!avatar.isEmpty())
        _avatar->setUrl(avatar);
    // A name that is empty or only spaces counts as missing, and the phone number takes its place
    // here and in the settings.
    servertext::setLine(_accountName, displayName);
    // Isolated as left-to-right so that a leading plus sign and the digits keep their order in a
    // right-to-left page.
    servertext::setLine(_accountPhone, themedlabel::isolatedLtr(user.phoneNumber));
    // A hidden label takes no room in the column, so a missing number leaves no gap.
    _accountPhone->setVisible(!user.phoneNumber.isEmpty());
    servertext::setLine(_accountEmail, themedlabel::isolatedLtr(user.email));
    _accountEmail->setVisible(!user.email.isEmpty());

    // The settings.
    _settings->show(texts, displayName, user.email, locale.locale(), theme.isDark());

    // Notifications and messages.
    const qint64 unreadNotifications = notifications.unreadCount();
    _bell->setDot(unreadNotifications > 0);
    _notificationsTitle->setText(texts.t(u"notifications"_s));
    // With 3 unread the subtitle is the count text for 3; with 0 it says that there is nothing
    // new.
    _notificationsSubtitle->setText(
        unreadNotifications > 0 ? countText(texts, u"unread_notifications_count"_s, unreadNotifications)
                                : texts.t(u"all_caught_up"_s));
    _chat->setCount(chat.unreadMessagesCount());
    _messagesTitle->setText(texts.t(u"messages"_s));
    _messagesSubtitle->setText(texts.t(u"chat_inbox_subtitle"_s));

    // Into the marketplace and out.
    _browse->setLabel(texts.t(u"browse_marketplace"_s));
    // A driver in the workspace sees the button; a customer does not, nor does anyone already
    // browsing the marketplace.
    _browse->setVisible(user.role != AppRole::customer && !auth.isBrowsingCustomerMarketplace());
    _logoutText->setText(texts.t(u"logout"_s));
}

void WorkspaceProfileScreen::firstFrame()
{
    // read() and not watch(): this runs for one request and must not subscribe the page.
    const AuthProvider &auth = read<AuthProvider>();
    // Without a user there is nobody to load counts for, so no request is sent.
    if (!auth.user())
        return;
    // The messages and the notifications entries show the server's current unread counts.
    detach(read<ChatProvider>().loadRooms(auth.user()->role == AppRole::admin));
    detach(read<NotificationsProvider>().loadUnreadCount());
}

void WorkspaceProfileScreen::_push(const QString &route)
{
    navigator().pushNamed(route);
}
