#pragma once

#include "classes/models/notification/in_app_notification_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QPointer>

class AppBar;
class CountTile;
class PageStates;
class ProgressSpinner;
class QLabel;
class QPushButton;
class RecordList;

// The signed-in user's notifications, whatever the role: a header with the unread and
// total counts, one card per notification in the server's order, marking one (its
// button, or a swipe toward the start edge) or all of them read, and a tap that marks
// it read and follows it to the page it concerns. Everything comes from the
// notifications provider, which marks at once and puts the flags back when the server
// refuses; the screen keeps no copy of them. Loads once after its first frame; F5 and
// the list's refresh load again. A failed load keeps what the provider holds (with
// nothing held, the empty state).
// Parts: "notificationsMarkAll" (with "notificationsMarkAllSpinner"), "notificationsLoading",
// "notificationsEmpty", "notificationsList" (header "notificationsHeader" with the tiles
// "notificationsUnread" and "notificationsTotal"; rows "notificationCard" with
// "notificationCardTitle", "notificationCardBody", "notificationCardNew",
// "notificationCardTime", "notificationCardMarkRead", "notificationCardRead",
// "notificationCardSpinner" and the swipe row "notificationCardSwipe").
class NotificationsScreen : public Screen
{
    Q_OBJECT

public:
    explicit NotificationsScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    // Marks one notification read; a refusal is told in the message bar.
    QCoro::Task<> _markRead(QString notificationId);
    // The swipe's action: marks, then refuses the swipe so that the card stays.
    static QCoro::Task<bool> _swipeMarkRead(QPointer<NotificationsScreen> self, QString notificationId);
    QCoro::Task<> _markAllRead();
    QCoro::Task<> _openNotification(InAppNotificationModel notification);
    QCoro::Task<> _load();

    AppBar *_appBar = nullptr;
    QWidget *_markAllBox = nullptr;
    QPushButton *_markAll = nullptr;
    ProgressSpinner *_markAllSpinner = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    QLabel *_headerTitle = nullptr;
    QLabel *_headerBody = nullptr;
    CountTile *_unread = nullptr;
    CountTile *_total = nullptr;
    // Until the first load has started the loading view shows, not an empty list that
    // is only not loaded yet.
    bool _loadStarted = false;
    // A followed notification waits for its mark-read; a second tap meanwhile opens nothing.
    bool _following = false;
};
