/*
 * Shows the signed-in user's account page, or an empty view when nobody is signed in. build()
 * makes the fixed widgets once and stacks them in page order; rebuild() then sets their texts and
 * decides from the watched providers which of them are visible. The address cards are the
 * exception: they are made anew when the addresses, the language or the theme differ from those
 * last shown. Page links leave through _open(), while address changes, the return to the workspace
 * and sign-out go to AuthProvider or a sheet. The first frame starts the loads whose results the
 * badges and role section read back from their providers.
 */
#include "uis/screens/customer/profile_screen.h"

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/dialog.h"
#include "toolkit/focus_order.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "uis/screens/customer/address_form_sheet.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/account/account_settings_section.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/status_circle.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/config/app_config.h"
#include "utils/constants/dark_mode.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Half the side of the avatar's box, which is therefore 2 * 28 = 56 pixels square.
constexpr int avatarRadius = 28;

// The price-quote pages speak Arabic in every language; so does their shortcut.
const QString quoteRequestsTitle = u"طلبات عروض الأسعار"_s;
const QString quoteRequestsSubtitle = u"تابع طلبات القماش والبالون برس والإسفنج"_s;

// One saved address: the default's home icon, the label with the default pill, the
// summary, the landmark and the notes, and the delete button at the trailing end.
QWidget *addressCard(const AddressModel &address, const AppLocalizations &texts, int index,
                     std::function<void()> onEdit, std::function<void()> onDelete)
{
    // The content is made without a parent and goes to the AppCard at the end. Object names carry
    // the position in the list, not the address id: after the first of two addresses is deleted,
    // the other one's card is made again with index 0.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    if (address.isDefault) {
        auto *home = new ToneIcon(u"home"_s, Tone::accent, 20, content);
        home->setObjectName(u"addressDefaultIcon%1"_s.arg(index));
        row->addWidget(home, 0, Qt::AlignTop);
    }
    QWidget *textColumn = accountColumn(content, 4);
    // Clicks on the texts pass through to the card, whose tap opens the address for editing. The
    // delete button stands outside this column, so it still receives its own clicks.
    textColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(appspacing::sm);
    QLabel *label
        = accountLabel(TextRole::titleMedium, u"addressLabel%1"_s.arg(index), textColumn, Tone::text);
    servertext::setLine(label, address.label);
    titleRow->addWidget(label, 0);
    if (address.isDefault) {
        auto *pill = new Pill(texts.t(u"default_address_badge"_s), textColumn);
        pill->setObjectName(u"addressDefaultPill%1"_s.arg(index));
        pill->setTone(Tone::accent);
        titleRow->addWidget(pill, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, keeping the default pill next to the label instead of at
    // the far end.
    titleRow->addStretch(1);
    // QWidget::layout() returns a plain QLayout, which has no addLayout(). The cast relies on
    // accountColumn() making a QVBoxLayout, as do the other casts of this kind in the page.
    static_cast<QVBoxLayout *>(textColumn->layout())->addLayout(titleRow);
    QLabel *summary
        = accountLabel(TextRole::bodyMedium, u"addressSummary%1"_s.arg(index), textColumn, Tone::muted);
    servertext::setFull(summary, address.singleLineSummary());
    textColumn->layout()->addWidget(summary);
    // A landmark of spaces alone is left out, since its line would show the caption with nothing
    // after it.
    if (!address.landmark.trimmed().isEmpty()) {
        QLabel *landmark
            = accountLabel(TextRole::bodySmall, u"addressLandmark%1"_s.arg(index), textColumn, Tone::muted);
        servertext::setFull(landmark, bidicontrols::labelled(texts.t(u"landmark"_s), address.landmark));
        textColumn->layout()->addWidget(landmark);
    }
    if (!address.deliveryNotes.isEmpty()) {
        QLabel *notes
            = accountLabel(TextRole::bodySmall, u"addressNotes%1"_s.arg(index), textColumn, Tone::muted);
        QFont font = notes->font();
        font.setItalic(true);
        notes->setFont(font);
        servertext::setFull(notes, address.deliveryNotes);
        textColumn->layout()->addWidget(notes);
    }
    row->addWidget(textColumn, 1);
    auto *remove = new QToolButton(content);
    remove->setObjectName(u"addressDelete%1"_s.arg(index));
    remove->setIcon(appicons::icon(u"delete_outline"_s, toneColor(Tone::danger)));
    remove->setIconSize(QSize(22, 22));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setToolTip(texts.t(u"delete"_s));
    remove->setAccessibleName(texts.t(u"delete"_s));
    // The button is its own context object, so the connection and the captured address go away
    // with it when the cards are replaced.
    QObject::connect(remove, &QToolButton::clicked, remove, std::move(onDelete));
    row->addWidget(remove, 0, Qt::AlignTop);

    AppCard::Options options;
    options.onTap = std::move(onEdit);
    options.padding = QMargins(appspacing::lg, appspacing::md, appspacing::sm, appspacing::md);
    auto *card = new AppCard(content, options);
    card->setObjectName(u"addressCard%1"_s.arg(index));
    card->setAccessibleName(address.label);
    return card;
}

} // namespace

ProfileScreen::ProfileScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"profileScreen"_s);
}

void ProfileScreen::build()
{
    // The frame supplies both faces of the page, the empty view and the scroll area, and rebuild()
    // shows one of them depending on whether a user is signed in.
    const AccountPage frame = accountPage(this, u"profile"_s);
    _empty = frame.empty;
    _scroll = frame.scroll;
    QWidget *page = frame.page;
    QVBoxLayout *pageLayout = frame.layout;

    // The sections are added to one vertical layout, so the order of these calls is their order on
    // the page.
    _buildIdentity(pageLayout);

    _settings = new AccountSettingsSection(
        this, u"profile"_s, [this] { _open(routenames::editProfile, u"edit_profile"_s); },
        [this] { _open(routenames::changePassword, u"change_password"_s); });
    _settings->nameLabel()->setFont(themedlabel::weighted(_settings->nameLabel()->font(), QFont::Bold));
    accountCard(pageLayout, _settings, u"profileAccountCard"_s, {});

    _buildShortcuts(pageLayout);
    pageLayout->addWidget(_buildAddressBook(page));
    _buildEntries(pageLayout);
    _buildRoleSection(page, pageLayout);
    _buildWorkspaceAndSignOut(page, pageLayout);
    // Takes the height left over on a tall window, so the sections stay together at the top.
    pageLayout->addStretch(1);

    // The scroll area takes ownership of the page here, once its layout is filled.
    _scroll->setWidget(page);
}

void ProfileScreen::_buildIdentity(QVBoxLayout *pageLayout)
{
    auto *content = new QWidget;
    QWidget *texts = accountColumn(content, 2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::lg);
    auto *avatarBox = new QWidget(content);
    // The image and the placeholder share this fixed box and _fillIdentity() shows one of them, so
    // the row keeps its width with or without a picture.
    avatarBox->setFixedSize(avatarRadius * 2, avatarRadius * 2);
    auto *avatarStack = new QVBoxLayout(avatarBox);
    avatarStack->setContentsMargins(0, 0, 0, 0);
    _avatar = new NetworkImage(avatarBox);
    _avatar->setObjectName(u"profileAvatar"_s);
    _avatar->setRound(true);
    avatarStack->addWidget(_avatar);
    _avatarPlaceholder = personPlaceholder(avatarRadius * 2, 30, avatarBox);
    _avatarPlaceholder->setObjectName(u"profileAvatarPlaceholder"_s);
    avatarStack->addWidget(_avatarPlaceholder);
    row->addWidget(avatarBox, 0, Qt::AlignVCenter);
    _identityName = accountLabel(TextRole::titleLarge, u"profileName"_s, texts, Tone::text);
    _identityPhone = accountLabel(TextRole::bodyMedium, u"profilePhone"_s, texts, Tone::muted);
    texts->layout()->addWidget(_identityName);
    texts->layout()->addWidget(_identityPhone);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(appspacing::sm);
    layout->addLayout(row);
    _identityEmail = accountLabel(TextRole::bodyMedium, u"profileEmail"_s, content, Tone::muted);
    // The e-mail stands below the row and not in the column beside the avatar, so a long address
    // has the card's full width.
    layout->addWidget(_identityEmail);
    accountCard(pageLayout, content, u"profileIdentityCard"_s, {});
}

void ProfileScreen::_buildShortcuts(QVBoxLayout *pageLayout)
{
    QWidget *content = accountColumn(nullptr, appspacing::xs);
    auto *layout = static_cast<QVBoxLayout *>(content->layout());
    // Makes a row with its name and icon; the title and subtitle depend on the language and are
    // set in rebuild().
    const auto shortcut = [&](const QString &name, const QString &icon) {
        auto *row = new TapRow(content);
        row->setObjectName(name);
        row->setLeadingIcon(icon);
        return row;
    };
    _wishlist = shortcut(u"profileWishlist"_s, u"favorite_border"_s);
    connect(_wishlist, &QAbstractButton::clicked, this,
            [this] { _open(routenames::wishlist, u"wishlist"_s); });
    layout->addWidget(_wishlist);
    layout->addWidget(new Divider(content));
    _categories = shortcut(u"profileCategories"_s, u"grid_view"_s);
    connect(_categories, &QAbstractButton::clicked, this,
            [this] { _open(routenames::allCategories, u"all_categories"_s); });
    layout->addWidget(_categories);
    layout->addWidget(new Divider(content));
    _quoteRequests = shortcut(u"profileQuoteRequests"_s, u"request_quote"_s);
    // No title key is passed because this entry's texts are fixed strings and not translations.
    connect(_quoteRequests, &QAbstractButton::clicked, this,
            [this] { _open(routenames::myOrderRequests, {}); });
    layout->addWidget(_quoteRequests);
    AppCard::Options options;
    options.padding = QMargins(appspacing::sm, appspacing::sm, appspacing::sm, appspacing::sm);
    auto *made = new AppCard(content, options);
    made->setObjectName(u"profileShortcutsCard"_s);
    pageLayout->addWidget(made);
}

QWidget *ProfileScreen::_buildAddressBook(QWidget *page)
{
    auto *section = accountColumn(page, appspacing::sm);
    section->setObjectName(u"profileAddressBook"_s);
    auto *layout = static_cast<QVBoxLayout *>(section->layout());
    auto *headerRow = new QHBoxLayout;
    _addressesHeading
        = accountLabel(TextRole::titleMedium, u"profileAddressesHeading"_s, section, Tone::text);
    headerRow->addWidget(_addressesHeading, 1);
    _addAddress = new QPushButton(section);
    _addAddress->setObjectName(u"profileAddAddress"_s);
    _addAddress->setProperty("buttonStyle", u"text"_s);
    _addAddress->setCursor(Qt::PointingHandCursor);
    _addAddress->setIcon(appicons::icon(u"add"_s, toneColor(Tone::accent)));
    // Called without an address, the sheet opens for a new one; a tap on a card passes the address
    // to edit.
    connect(_addAddress, &QPushButton::clicked, this, [this] { detach(_showAddressSheet()); });
    headerRow->addWidget(_addAddress, 0);
    layout->addLayout(headerRow);

    // This card and the list below are alternatives: _showAddresses() shows the card when there
    // are no addresses and the list otherwise.
    QWidget *emptyContent = accountColumn(nullptr, appspacing::xs);
    _noAddressesTitle = accountLabel(TextRole::titleSmall, u"profileNoAddresses"_s, emptyContent, Tone::text);
    _noAddressesPrompt
        = accountLabel(TextRole::bodySmall, u"profileNoAddressesPrompt"_s, emptyContent, Tone::muted);
    emptyContent->layout()->addWidget(_noAddressesTitle);
    emptyContent->layout()->addWidget(_noAddressesPrompt);
    _noAddresses = new AppCard(emptyContent, section);
    _noAddresses->setObjectName(u"profileNoAddressesCard"_s);
    layout->addWidget(_noAddresses);

    _addressList = accountColumn(section, appspacing::sm);
    _addressList->setObjectName(u"profileAddressList"_s);
    // Kept so that _showAddresses() can empty and refill the list without touching the rest of the
    // section.
    _addressLayout = static_cast<QVBoxLayout *>(_addressList->layout());
    layout->addWidget(_addressList);
    return section;
}

// Builds one tappable card and returns its labels through the two references, which are the page's
// own members, so the fill methods can set their texts later. `name` is the root of the object
// names: "profileSupport" gives "profileSupportCard" and "profileSupportChevron".
AppCard *ProfileScreen::_linkCard(QVBoxLayout *pageLayout, const QString &name, QWidget *icon, QLabel *&title,
                                  QLabel *&subtitle, std::function<void()> onTap)
{
    ToneIcon *chevron = nullptr;
    QWidget *content = linkCardContent(name, icon, &title, &subtitle, &chevron);
    chevron->setObjectName(name + u"Chevron"_s);
    return accountCard(pageLayout, content, name + u"Card"_s, std::move(onTap));
}

// Two of the icons are kept as members because their state changes later: _fillEntries() switches
// the bell's dot and sets the chat's count. The other two are handed over and not needed again.
void ProfileScreen::_buildEntries(QVBoxLayout *pageLayout)
{
    // Notifications, support, messages, the assistant.
    _bell = new BadgedIcon(u"notifications_none"_s, Tone::accent, 28);
    _bell->dot()->setObjectName(u"profileNotificationsDot"_s);
    _linkCard(pageLayout, u"profileNotifications"_s, _bell, _notificationsTitle, _notificationsSubtitle,
              [this] { _open(routenames::notifications, u"notifications"_s); });
    _linkCard(pageLayout, u"profileSupport"_s, new ToneIcon(u"headset_mic"_s, Tone::accent, 28),
              _supportTitle, _supportSubtitle,
              [this] { _open(routenames::supportTickets, u"support_tickets"_s); });
    _chat = new BadgedIcon(u"chat_bubble_outline"_s, Tone::accent, 28);
    _chat->countBadge()->setObjectName(u"profileMessagesBadge"_s);
    _linkCard(pageLayout, u"profileMessages"_s, _chat, _messagesTitle, _messagesSubtitle,
              [this] { _open(routenames::chat, u"messages"_s); });
    _linkCard(pageLayout, u"profileAssistant"_s, new ToneIcon(u"smart_toy"_s, Tone::accent, 28),
              _assistantTitle, _assistantSubtitle, [this] { _open(routenames::aiChat, u"ai_assistant"_s); });
}

// The widgets for each role are all made here, whoever the user is, because the role and the
// applications can change while the page is open. _fillRoleSection() then chooses between request
// button and status card, once for merchants and once for drivers.
void ProfileScreen::_buildRoleSection(QWidget *page, QVBoxLayout *pageLayout)
{
    // The role section.
    _merchantStatusCard
        = _linkCard(pageLayout, u"profileMerchantStatus"_s, new ToneIcon(u"storefront"_s, Tone::accent, 28),
                    _merchantStatusTitle, _merchantStatusSubtitle, {});
    // This card reports a status and has no tap handler, so the arrow that promises a page is
    // hidden. It is found by the name _linkCard() derives; if the card's name changes without this
    // one, findChild() returns null and the call crashes.
    _merchantStatusCard->findChild<ToneIcon *>(u"profileMerchantStatusChevron"_s)->hide();
    _requestMerchant = new PrimaryButton(
        {}, [this] { _open(routenames::merchantRegistration, u"request_merchant_account"_s); }, page);
    _requestMerchant->setObjectName(u"profileRequestMerchant"_s);
    pageLayout->addWidget(_requestMerchant);
    _requestDriver = new PrimaryButton(
        {}, [this] { _open(routenames::driverApplication, u"request_driver_account"_s); }, page);
    _requestDriver->setObjectName(u"profileRequestDriver"_s);
    pageLayout->addWidget(_requestDriver);
    _driverStatusCard
        = _linkCard(pageLayout, u"profileDriverStatus"_s, new ToneIcon(u"local_shipping"_s, Tone::accent, 28),
                    _driverStatusTitle, _driverStatusSubtitle,
                    [this] { _open(routenames::driverApplication, u"driver_application_status"_s); });
}

// The two workspace buttons work differently: one asks AuthProvider to open the primary workspace,
// the other opens a route like the page's links. They are never visible together, since one needs
// the user to be browsing the customer marketplace and the other needs the opposite.
void ProfileScreen::_buildWorkspaceAndSignOut(QWidget *page, QVBoxLayout *pageLayout)
{
    // The user's own workspace.
    _returnToWorkspace = new PrimaryButton(
        {}, [this] { read<AuthProvider>().openPrimaryWorkspace(); }, page);
    _returnToWorkspace->setObjectName(u"profileReturnToWorkspace"_s);
    pageLayout->addWidget(_returnToWorkspace);
    _merchantConsole = new PrimaryButton(
        {}, [this] { _open(routenames::merchant, u"merchant_console"_s); }, page);
    _merchantConsole->setObjectName(u"profileMerchantConsole"_s);
    pageLayout->addWidget(_merchantConsole);

    // Sign-out, at once.
    _logout = signOutButton(page, u"profileLogout"_s, u"profileLogoutText"_s, &_logoutText);
    connect(_logout, &QPushButton::clicked, this, [this] {
        // The session ends on this device whatever the server answers.
        detach(read<AuthProvider>().logout());
    });
    pageLayout->addWidget(_logout);
}

void ProfileScreen::rebuild()
{
    // The providers are watched before the early return below, so a page that starts without a
    // user still hears of a later sign-in.
    const AuthProvider &auth = watch<AuthProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const MerchantProvider &merchant = watch<MerchantProvider>();
    const NotificationsProvider &notifications = watch<NotificationsProvider>();
    const LocaleProvider &locale = watch<LocaleProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();

    const bool signedIn = auth.user().has_value();
    _empty->setVisible(!signedIn);
    _scroll->setVisible(signedIn);
    // The code below dereferences the optional user, so it must not run without one. The old texts
    // stay in the hidden scroll area until the next signed-in rebuild.
    if (!signedIn)
        return;

    const UserProfile &user = *auth.user();
    const AppLocalizations texts = AppLocalizations::of(this);
    // The start side changes with the language's direction, so marked labels are aligned again on
    // each pass. The sign-out text is left as signOutButton() made it. Address cards created later
    // in this pass are missed here, which is why _showAddresses() repeats the step for its own
    // labels.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->property(startAlignedProperty).toBool() && label != _logoutText)
            themedlabel::alignToStart(label, layoutDirection());
    }

    _fillIdentity(user);
    // Account.
    _settings->show(texts, user.fullName, user.email, locale.locale(), theme.isDark());

    // Shortcuts.
    _wishlist->setTitle(texts.t(u"wishlist"_s));
    _wishlist->setSubtitle(texts.t(u"wishlist_profile_subtitle"_s));
    _categories->setTitle(texts.t(u"all_categories"_s));
    _categories->setSubtitle(texts.t(u"all_categories_profile_subtitle"_s));
    _quoteRequests->setTitle(quoteRequestsTitle);
    _quoteRequests->setSubtitle(quoteRequestsSubtitle);

    // The address book.
    _addressesHeading->setText(texts.t(u"addresses"_s));
    _addAddress->setText(texts.t(u"add"_s));
    _noAddressesTitle->setText(texts.t(u"no_addresses_yet"_s));
    _noAddressesPrompt->setText(texts.t(u"add_delivery_address_prompt"_s));
    _showAddresses(auth.addresses());

    _fillEntries(texts, chat, notifications);
    _fillRoleSection(texts, auth, merchant, user);
    _logoutText->setText(texts.t(u"logout"_s));
}

void ProfileScreen::_fillIdentity(const UserProfile &user)
{
    // Identity.
    const QString avatar = AppConfig::resolveMediaUrl(user.avatar);
    // The test is made on the resolved address, so exactly one of image and placeholder is
    // visible, and the image is never given an empty address.
    _avatar->setVisible(!avatar.isEmpty());
    _avatarPlaceholder->setVisible(avatar.isEmpty());
    if (!avatar.isEmpty())
        _avatar->setUrl(avatar);
    // The phone number stands in for a missing name. It is isolated as left-to-right text, because
    // a leading "+" could otherwise move to the wrong end in a right-to-left language.
    servertext::setLine(_identityName,
                        user.fullName.isEmpty() ? themedlabel::isolatedLtr(user.phoneNumber) : user.fullName);
    servertext::setLine(_identityPhone, themedlabel::isolatedLtr(user.phoneNumber));
    servertext::setLine(_identityEmail, themedlabel::isolatedLtr(user.email));
    // A hidden label takes no room in the layout, so a user without an e-mail gets no blank line.
    _identityEmail->setVisible(!user.email.isEmpty());
}

void ProfileScreen::_fillEntries(const AppLocalizations &texts, const ChatProvider &chat,
                                 const NotificationsProvider &notifications)
{
    // Entries.
    const qsizetype unread = notifications.unread().size();
    // The dot says that something is unread and the subtitle says how much: 0 hides the dot and
    // shows the "all caught up" text, 3 shows the dot and a count text for 3.
    _bell->setDot(unread > 0);
    _notificationsTitle->setText(texts.t(u"notifications"_s));
    _notificationsSubtitle->setText(unread > 0 ? countText(texts, u"unread_notifications_count"_s, unread)
                                               : texts.t(u"all_caught_up"_s));
    _supportTitle->setText(texts.t(u"support_tickets"_s));
    _supportSubtitle->setText(texts.t(u"support_tickets_subtitle"_s));
    _chat->setCount(chat.unreadMessagesCount());
    _messagesTitle->setText(texts.t(u"messages"_s));
    _messagesSubtitle->setText(texts.t(u"chat_inbox_subtitle"_s));
    _assistantTitle->setText(texts.t(u"ai_assistant"_s));
    _assistantSubtitle->setText(texts.t(u"ai_assistant_profile_subtitle"_s));
}

void ProfileScreen::_fillRoleSection(const AppLocalizations &texts, const AuthProvider &auth,
                                     const MerchantProvider &merchant, const UserProfile &user)
{
    // The role section: a customer's ways to become a merchant or a driver.
    const bool customer = user.role == AppRole::customer;
    const std::optional<MerchantOnboardingStatus> &onboarding = merchant.onboardingStatus();
    // A status that is absent counts as no merchant, so a customer then sees the request button
    // and not the status card.
    const bool merchantExists = onboarding && onboarding->merchantExists;
    _merchantStatusCard->setVisible(customer && merchantExists);
    _requestMerchant->setVisible(customer && !merchantExists);
    // `onboarding` is dereferenced inside, which is allowed because merchantExists is true only
    // when it holds a value. A merchant without a status of its own is labelled as "pending".
    if (merchantExists) {
        _merchantStatusTitle->setText(texts.t(u"merchant_status"_s));
        _merchantStatusSubtitle->setText(
            texts.merchantStatusLabel(onboarding->merchantStatus.value_or(u"pending"_s)));
    }
    _requestMerchant->setLabel(texts.t(u"request_merchant_account"_s));
    const std::optional<DriverApplicationSummary> &application = auth.driverApplication();
    // The same choice for drivers: a customer without an application sees the request button, one
    // with an application sees its status, and other roles see neither.
    _requestDriver->setVisible(customer && !application);
    _driverStatusCard->setVisible(customer && application.has_value());
    _requestDriver->setLabel(texts.t(u"request_driver_account"_s));
    if (application) {
        _driverStatusTitle->setText(texts.t(u"driver_application_status"_s));
        _driverStatusSubtitle->setText(texts.driverApplicationStatusLabel(application->status));
    }

    // The user's own workspace.
    const bool browsing = auth.isBrowsingCustomerMarketplace();
    // A merchant or admin sees this button while browsing the customer marketplace and the console
    // button otherwise. A customer sees neither, and any other role sees only this one, while
    // browsing.
    _returnToWorkspace->setVisible(!customer && browsing);
    _returnToWorkspace->setLabel(texts.t(u"return_to_workspace"_s));
    _merchantConsole->setVisible((user.role == AppRole::merchant || user.role == AppRole::admin)
                                 && !browsing);
    _merchantConsole->setLabel(texts.t(u"merchant_console"_s));
}

void ProfileScreen::_showAddresses(const QList<AddressModel> &addresses)
{
    // Set before the early return, so the choice between card and list is made on each call, even
    // when the cards are kept.
    _noAddresses->setVisible(addresses.isEmpty());
    _addressList->setVisible(!addresses.isEmpty());
    const AppLocalizations texts = AppLocalizations::of(this);
    // The cards have their texts and the delete icon's colour fixed when they are made, so
    // language and theme are part of what was shown. Locale "ar" in dark mode gives "ard", in
    // light mode "arl".
    const QString look = texts.locale() + (darkModeActive ? u"d"_s : u"l"_s);
    // rebuild() also runs for chat messages, notifications and other changes that do not concern
    // addresses; without this test each of them would replace the cards and lose the keyboard
    // focus inside them. The first call gets past it, because the stored look starts empty and a
    // computed one ends in a letter.
    if (_shownAddresses == addresses && _shownAddressesLook == look)
        return;
    _shownAddresses = addresses;
    _shownAddressesLook = look;
    // takeAt() hands over the layout item but leaves the widget alive, so both are released here.
    // The widget goes through deleteLater() because this can run while one of its own handlers is
    // still on the stack; the item has no events and is deleted at once.
    while (QLayoutItem *item = _addressLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < addresses.size(); ++i) {
        const AddressModel &address = addresses.at(i);
        // The handlers capture the address by value: `address` refers into the provider's list,
        // which may have changed by the time the card is tapped.
        QWidget *made = addressCard(
            address, texts, i, [this, address] { detach(_showAddressSheet(address)); },
            [this, address] { detach(_deleteAddress(address)); });
        _addressLayout->addWidget(made);
    }
    // Made after the page: in the Tab order where the address book stands, not after
    // the sign-out button.
    focusorder::placeWhereItStands(_addressList);
    // These labels did not exist when rebuild() aligned the others, so they are aligned here.
    for (QLabel *label : _addressList->findChildren<QLabel *>()) {
        if (label->property(startAlignedProperty).toBool())
            themedlabel::alignToStart(label, layoutDirection());
    }
}

void ProfileScreen::firstFrame()
{
    detach(_load());
}

QCoro::Task<> ProfileScreen::_load()
{
    QPointer self(this);
    const AuthProvider &auth = read<AuthProvider>();
    // Without a user there is no role to load for, so no request is made.
    if (!auth.user())
        co_return;
    // Copied before the first co_await, because the user may have signed out, leaving the optional
    // empty, when the coroutine resumes.
    const AppRole role = auth.user()->role;
    MerchantProvider &merchant = read<MerchantProvider>();
    // The holders keep a failure to themselves and stay as they were; the badges show
    // what they hold.
    co_await read<ChatProvider>().loadRooms(role == AppRole::admin);
    // The page may be gone after the wait. The dashboard is then loaded for a merchant alone;
    // other roles are finished once the chat rooms are loaded.
    if (!self || role != AppRole::merchant)
        co_return;
    co_await merchant.loadDashboard();
}

void ProfileScreen::_open(const QString &route, const QString &titleKey)
{
    // The empty third argument is the place of a route argument, such as the slug when a product
    // is opened; this page's links carry none.
    openRouteOrUnavailable(navigator(), route, {}, titleKey);
}

QCoro::Task<> ProfileScreen::_showAddressSheet(std::optional<AddressModel> address)
{
    // With an address the form edits it, without one it starts a new entry.
    auto *form = new AddressFormSheet(std::move(address));
    // The list follows AuthProvider's notification; the sheet's answer adds nothing.
    co_await presentFullHeight(this, form, u"addressSheet"_s);
}

// The address is taken by value, so the coroutine has its own copy. The card whose button started
// it, and the handler holding the captured address, can be replaced while the question is open.
QCoro::Task<> ProfileScreen::_deleteAddress(AddressModel address)
{
    QPointer self(this);
    const AppLocalizations texts = AppLocalizations::of(this);
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    Dialog::ConfirmOptions question;
    question.title = texts.t(u"delete_address"_s);
    // The label is put in quotes inside the question, so an address labelled Home ends the message
    // with "Home" in quotes and a question mark.
    question.message = texts.t(u"remove_confirm"_s) + u" \""_s + servertext::line(address.label) + u"\"?"_s;
    question.yesText = texts.t(u"delete"_s);
    question.noText = texts.t(u"cancel"_s);
    question.destructive = true;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    // Anything other than an explicit yes leaves the address alone. The page is tested first,
    // because it may have closed along with the question and read() below needs it.
    if (!self || answer != Confirmation::yes)
        co_return;
    // The task is a named local moved into once(), like the question above. The cards are not
    // touched here: a changed address list arrives through the watched AuthProvider, and
    // _showAddresses() then makes them again.
    QCoro::Task<> removal = read<AuthProvider>().deleteAddress(address.id);
    co_await GuardedAction::once(this, std::move(removal));
}
