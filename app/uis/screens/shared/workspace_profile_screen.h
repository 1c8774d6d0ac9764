#pragma once

#include "toolkit/screen.h"

#include <QList>
#include <QPointer>

class AccountSettingsSection;
class AppCard;
class BadgedIcon;
class NetworkImage;
class PrimaryButton;
class QLabel;
class QPushButton;
class QScrollArea;
class StatusCircle;

// The account and settings page of the merchant, driver and administrator workspaces:
// the signed-in account, password, language and theme, the notifications and messages
// with their unread counts, a way into the customer marketplace, and sign-out after a
// confirmation. A shell embeds it as one of its tabs and may give it sections of its
// own, shown between the settings and the notifications. The merchant shell, the
// driver's account page and the administration shell also say that they embed it as
// a workspace's own tab (`shellTab`); the page looks and acts the same either way.
// While nobody is signed in it shows nothing.
class WorkspaceProfileScreen : public Screen
{
    Q_OBJECT

public:
    // Takes ownership of `extraSections`.
    explicit WorkspaceProfileScreen(QList<QWidget *> extraSections = {}, QWidget *parent = nullptr);
    WorkspaceProfileScreen(QList<QWidget *> extraSections, bool shellTab, QWidget *parent = nullptr);

    bool isShellTab() const { return _shellTab; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    void _push(const QString &route);

    QList<QPointer<QWidget>> _extraSections;
    bool _shellTab = false;

    QScrollArea *_scroll = nullptr;
    QWidget *_empty = nullptr;

    // account card
    NetworkImage *_avatar = nullptr;
    StatusCircle *_avatarPlaceholder = nullptr;
    QLabel *_accountName = nullptr;
    QLabel *_accountPhone = nullptr;
    QLabel *_accountEmail = nullptr;

    AccountSettingsSection *_settings = nullptr;

    // notifications and messages
    AppCard *_notificationsCard = nullptr;
    BadgedIcon *_bell = nullptr;
    QLabel *_notificationsTitle = nullptr;
    QLabel *_notificationsSubtitle = nullptr;
    AppCard *_messagesCard = nullptr;
    BadgedIcon *_chat = nullptr;
    QLabel *_messagesTitle = nullptr;
    QLabel *_messagesSubtitle = nullptr;

    PrimaryButton *_browse = nullptr;
    QPushButton *_logout = nullptr;
    QLabel *_logoutText = nullptr;
};
