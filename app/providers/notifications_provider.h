#pragma once

#include "classes/models/notification/in_app_notification_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <functional>
#include <optional>

class NotificationsRepository;
class PushNotificationService;

// The signed-in user's in-app notifications and how many are unread, for the
// notifications screen and the unread badges. A failed load of the list keeps the list
// and its text in loadError() (cleared when a load starts or succeeds); a failed load
// of the count keeps the count. Marking read is optimistic: the list and the count change at once, and a
// refusal puts back exactly what the marking changed (each notification's earlier flag
// and read time, the count by what it was lowered) before the error is raised; changes
// made meanwhile by other operations stay. Every push message raises the count at once
// and asks the server again. reset() (when the signed-in user changes) gives no
// notifications, count 0, nothing loading or marking, no load asked for, no error; the
// push subscription stays.
class NotificationsProvider : public ProviderBase
{
    Q_OBJECT

public:
    // The read time given to notifications marked here; tests pass a fixed one.
    using Clock = std::function<QDateTime()>;

    // Subscribes to the push service's messages until dispose().
    NotificationsProvider(PushNotificationService &push, NotificationsRepository &repository,
                          PerUserProviders &perUser, QObject *parent = nullptr);

    const QList<InAppNotificationModel> &notifications() const { return _notifications; }
    // The unread ones, in list order.
    QList<InAppNotificationModel> unread() const;
    // The stored count while the list is empty (from pushes and the server's count),
    // else the number of unread notifications in the list.
    qint64 unreadCount() const;
    bool isLoading() const { return _loading.value(); }
    // Whether the list's load was asked for since the user signed in.
    bool hasStarted() const { return _started; }
    const std::optional<QString> &loadError() const { return _loadError; }
    bool isMarkingAll() const { return _markingAllAt.has_value(); }
    // Whether a mark-read request for this id is running.
    bool isMarking(const QString &notificationId) const { return _markingIds.contains(notificationId); }

    QCoro::Task<> load();
    // Takes the server's count; notifies also when the request fails.
    QCoro::Task<> loadUnreadCount();
    // Nothing for an empty list. Sends the ids as given; repeats count once.
    QCoro::Task<> markRead(QStringList notificationIds);
    // Nothing when nothing is unread.
    QCoro::Task<> markAllRead();
    // Stops listening to push messages.
    void dispose();

    void setClock(Clock clock) { _clock = std::move(clock); }

private:
    void _clearUserState() override;
    // What one optimistic marking changed, to put back on a refusal.
    struct Marking
    {
        QDateTime markedAt;
        // The earlier read flag and time of each notification the marking changed.
        QHash<QString, std::pair<bool, std::optional<QDateTime>>> previous;
        qint64 countLowered = 0;
        // The ids marked, or every notification.
        QSet<QString> ids;
        bool all = false;
    };

    void _onPushMessage();
    // Marks read every notification the predicate selects, remembering what it was.
    template<class Predicate> void _markLocally(Predicate selects, Marking &marking);
    void _rollBack(const Marking &marking);
    // `loaded` with what the markings still on their way marked read shown read.
    QList<InAppNotificationModel> _withMarkingsKept(QList<InAppNotificationModel> loaded) const;

    NotificationsRepository &_repository;
    QMetaObject::Connection _pushSubscription;
    Clock _clock = [] { return QDateTime::currentDateTime(); };
    QList<InAppNotificationModel> _notifications;
    qint64 _storedUnreadCount = 0;
    BusyFlag _loading { *this, BusyFlag::Notify::everyCall };
    bool _started = false;
    std::optional<QString> _loadError;
    // The ids of the mark-read requests running: how many (two overlapping ones may share
    // an id) and when the latest marked it.
    struct MarkingId
    {
        int running = 0;
        QDateTime markedAt;
    };
    QHash<QString, MarkingId> _markingIds;
    // When the running mark-all began; none while no mark-all runs.
    std::optional<QDateTime> _markingAllAt;
};
