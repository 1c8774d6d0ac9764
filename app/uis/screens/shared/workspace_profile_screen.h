#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class AppCard;
class NetworkImage;
class PrimaryButton;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class SegmentedControl;

// The account and settings page of the merchant, driver and administrator workspaces:
// the signed-in account, password, language and theme, the notifications and messages
// with their unread counts, a way into the customer marketplace, and sign-out after a
// confirmation. A shell embeds it as one of its tabs and may give it sections of its
// own, shown between the settings and the notifications. While nobody is signed in it
// shows nothing.
class WorkspaceProfileScreen : public Screen
{
    Q_OBJECT

public:
    // Takes ownership of `extraSections`.
    explicit WorkspaceProfileScreen(QList<QWidget *> extraSections = {}, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _setLanguage(QString locale);
    QCoro::Task<> _handleLogout();
    void _push(const QString &route);

    QList<QPointer<QWidget>> _extraSections;

    QScrollArea *_scroll = nullptr;
    QWidget *_empty = nullptr;
    QList<AppCard *> _cards;
    QList<QLabel *> _headings;
    QList<QLabel *> _mutedTexts;

    // account card
    NetworkImage *_avatar = nullptr;
    QLabel *_avatarPlaceholder = nullptr;
    QLabel *_accountName = nullptr;
    QLabel *_accountPhone = nullptr;
    QLabel *_accountEmail = nullptr;

    // settings card
    QLabel *_accountHeading = nullptr;
    QPushButton *_edit = nullptr;
    QLabel *_settingsName = nullptr;
    QLabel *_settingsEmail = nullptr;
    QAbstractButton *_changePasswordRow = nullptr;
    QLabel *_lockIcon = nullptr;
    QLabel *_changePasswordTitle = nullptr;
    QLabel *_changePasswordSubtitle = nullptr;
    QList<QLabel *> _chevrons;
    QLabel *_languageHeading = nullptr;
    SegmentedControl *_language = nullptr;
    QLabel *_appearanceHeading = nullptr;
    QLabel *_themeIcon = nullptr;
    QLabel *_themeText = nullptr;
    QAbstractButton *_themeSwitch = nullptr;

    // notifications and messages
    AppCard *_notificationsCard = nullptr;
    QLabel *_bellIcon = nullptr;
    QWidget *_notificationsDot = nullptr;
    QLabel *_notificationsTitle = nullptr;
    QLabel *_notificationsSubtitle = nullptr;
    AppCard *_messagesCard = nullptr;
    QLabel *_chatIcon = nullptr;
    QLabel *_messagesBadge = nullptr;
    QLabel *_messagesTitle = nullptr;
    QLabel *_messagesSubtitle = nullptr;

    PrimaryButton *_browse = nullptr;
    QPushButton *_logout = nullptr;
    QLabel *_logoutIcon = nullptr;
    QLabel *_logoutText = nullptr;
};
