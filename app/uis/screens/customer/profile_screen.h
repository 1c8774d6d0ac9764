#pragma once

#include "classes/models/auth/address_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class AccountSettingsSection;
class AppCard;
class AppLocalizations;
class AuthProvider;
class BadgedIcon;
class ChatProvider;
class MerchantProvider;
class NetworkImage;
class NotificationsProvider;
class PrimaryButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class StatusCircle;
class TapRow;
struct UserProfile;

// The customer shell's profile tab: the account, language and theme, shortcuts to the
// customer's other pages, the address book, notifications, support, messages and the
// assistant, the requests to become a merchant or a driver, the way back to the user's
// own workspace, and sign-out (at once, without a question). While nobody is signed in
// it shows nothing.
class ProfileScreen : public Screen
{
    Q_OBJECT

public:
    explicit ProfileScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    // Opens the address form: a new address without `address`, else that address.
    QCoro::Task<> _showAddressSheet(std::optional<AddressModel> address = std::nullopt);
    QCoro::Task<> _deleteAddress(AddressModel address);
    void _showAddresses(const QList<AddressModel> &addresses);
    void _open(const QString &route, const QString &titleKey);
    void _buildIdentity(QVBoxLayout *pageLayout);
    void _buildShortcuts(QVBoxLayout *pageLayout);
    QWidget *_buildAddressBook(QWidget *page);
    // A card that leads to another page, its chevron named `name` + "Chevron".
    AppCard *_linkCard(QVBoxLayout *pageLayout, const QString &name, QWidget *icon, QLabel *&title,
                       QLabel *&subtitle, std::function<void()> onTap);
    void _buildEntries(QVBoxLayout *pageLayout);
    void _buildRoleSection(QWidget *page, QVBoxLayout *pageLayout);
    void _buildWorkspaceAndSignOut(QWidget *page, QVBoxLayout *pageLayout);
    void _fillIdentity(const UserProfile &user);
    void _fillEntries(const AppLocalizations &texts, const ChatProvider &chat,
                      const NotificationsProvider &notifications);
    void _fillRoleSection(const AppLocalizations &texts, const AuthProvider &auth,
                          const MerchantProvider &merchant, const UserProfile &user);

    QScrollArea *_scroll = nullptr;
    QWidget *_empty = nullptr;

    // identity
    NetworkImage *_avatar = nullptr;
    StatusCircle *_avatarPlaceholder = nullptr;
    QLabel *_identityName = nullptr;
    QLabel *_identityPhone = nullptr;
    QLabel *_identityEmail = nullptr;

    // account
    AccountSettingsSection *_settings = nullptr;

    // shortcuts
    TapRow *_wishlist = nullptr;
    TapRow *_categories = nullptr;
    TapRow *_quoteRequests = nullptr;

    // address book
    QLabel *_addressesHeading = nullptr;
    QPushButton *_addAddress = nullptr;
    AppCard *_noAddresses = nullptr;
    QLabel *_noAddressesTitle = nullptr;
    QLabel *_noAddressesPrompt = nullptr;
    QWidget *_addressList = nullptr;
    QVBoxLayout *_addressLayout = nullptr;
    std::optional<QList<AddressModel>> _shownAddresses;
    QString _shownAddressesLook;

    // entries
    BadgedIcon *_bell = nullptr;
    QLabel *_notificationsTitle = nullptr;
    QLabel *_notificationsSubtitle = nullptr;
    QLabel *_supportTitle = nullptr;
    QLabel *_supportSubtitle = nullptr;
    BadgedIcon *_chat = nullptr;
    QLabel *_messagesTitle = nullptr;
    QLabel *_messagesSubtitle = nullptr;
    QLabel *_assistantTitle = nullptr;
    QLabel *_assistantSubtitle = nullptr;

    // role
    AppCard *_merchantStatusCard = nullptr;
    QLabel *_merchantStatusTitle = nullptr;
    QLabel *_merchantStatusSubtitle = nullptr;
    PrimaryButton *_requestMerchant = nullptr;
    PrimaryButton *_requestDriver = nullptr;
    AppCard *_driverStatusCard = nullptr;
    QLabel *_driverStatusTitle = nullptr;
    QLabel *_driverStatusSubtitle = nullptr;
    PrimaryButton *_returnToWorkspace = nullptr;
    PrimaryButton *_merchantConsole = nullptr;

    QPushButton *_logout = nullptr;
    QLabel *_logoutText = nullptr;
};
