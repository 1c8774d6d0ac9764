/*
 * Keeps a list of in-app notifications and a separately stored unread count in step across pushes,
 * loads and optimistic markings. A marking alters the list and the count first, then awaits the
 * repository, and on a refusal undoes itself from the Marking record it filled. Loads that finish
 * meanwhile consult _markingIds and _markingAllAt, so that a server answer does not show those
 * notifications as unread again. After their await the coroutines ask their Operation whether a
 * reset made it stale, and if so leave the list, the count and the marking tables alone.
 */
#include "providers/notifications_provider.h"

#include "repositories/notifications_repository.h"
#include "services/notifications/push_notification_service.h"
#include "utils/helpers/detach.h"
#include "utils/helpers/list_patch.h"

#include <QSet>
#include <algorithm>

NotificationsProvider::NotificationsProvider(PushNotificationService &push,
                                             NotificationsRepository &repository, PerUserProviders &perUser,
                                             QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{
    _pushSubscription = connect(&push, &PushNotificationService::messageReceived, this,
                                &NotificationsProvider::_onPushMessage);
}

QList<InAppNotificationModel> NotificationsProvider::unread() const
{
    QList<InAppNotificationModel> result;
    for (const InAppNotificationModel &notification : _notifications) {
        if (!notification.isRead)
            result.append(notification);
    }
    return result;
}

qint64 NotificationsProvider::unreadCount() const
{
    // With a list loaded the stored count is ignored: three notifications of which one is unread
    // give 1, even if the stored count says 5.
    return _notifications.isEmpty() ? _storedUnreadCount : unread().size();
}

void NotificationsProvider::_onPushMessage()
{
    // Seen at once only while the list is empty; otherwise the badge moves when the load below
    // brings the new notification.
    ++_storedUnreadCount;
    notifyListeners();
    detach(loadUnreadCount(), "loading the unread notification count");
    // With a list on screen the badge follows the list, so the list must be fresh.
    if (!_notifications.isEmpty())
        detach(load(), "loading notifications");
}

QCoro::Task<> NotificationsProvider::load()
{
    _started = true;
    Operation operation(*this, { _loading, _loadError });
    try {
        // A list asked before a marking reached the server may show it unread: asked again,
        // a few times at most. A marking still on its way stays shown.
        for (int attempt = 1;; ++attempt) {
            const quint64 asked = _asking();
            QList<InAppNotificationModel> loaded = co_await _repository.listNotifications();
            if (operation.stale())
                co_return;
            // False when the list was reported changed after `asked` was taken, as a successful
            // marking does; the answer is then dropped and the loop asks again.
            if (_current(&_notifications, asked)) {
                _notifications = _withMarkingsKept(std::move(loaded));
                // An empty answer makes unreadCount() fall back to the stored count, so that must
                // be brought to 0 here too.
                _storedUnreadCount = unread().size();
                break;
            }
            // After a third outdated answer the list stays as it was, and no error is recorded.
            if (attempt == 3)
                break;
        }
    } catch (...) {
        operation.fail(OnFailure::record);
    }
}

QList<InAppNotificationModel>
NotificationsProvider::_withMarkingsKept(QList<InAppNotificationModel> loaded) const
{
    if (!_markingAllAt && _markingIds.isEmpty())
        return loaded;
    for (InAppNotificationModel &each : loaded) {
        if (each.isRead)
            continue;
        // The read time must be the marking's own, because _rollBack finds its notifications by
        // it. A running mark-all goes before a marking by id.
        if (_markingAllAt)
            each.readAt = _markingAllAt;
        else if (_markingIds.contains(each.id))
            each.readAt = _markingIds.value(each.id).markedAt;
        else
            continue;
        each.isRead = true;
    }
    return loaded;
}

QCoro::Task<> NotificationsProvider::loadUnreadCount()
{
    Operation operation(*this);
    std::optional<qint64> count;
    try {
        count = co_await _repository.unreadCount();
    } catch (...) {
        // The count from the list or the last push stays.
        operation.fail(OnFailure::drop);
    }
    if (operation.stale())
        co_return;
    if (count)
        _storedUnreadCount = *count;
    notifyListeners();
}

template<class Predicate> void NotificationsProvider::_markLocally(Predicate selects, Marking &marking)
{
    // Already read notifications are selected too when markRead names them; their old read time is
    // overwritten here and survives only in `previous`, from where _rollBack restores it.
    _notifications = listpatch::updateWhere(_notifications, selects, [&](const InAppNotificationModel &each) {
        marking.previous.insert(each.id, { each.isRead, each.readAt });
        InAppNotificationModel marked = each;
        marked.isRead = true;
        marked.readAt = marking.markedAt;
        return marked;
    });
}

void NotificationsProvider::_rollBack(const Marking &marking)
{
    // Adds back the lowered amount instead of restoring an old total, so a push in between still
    // counts: 5 lowered by 2 is 3, a push makes it 4, and the refusal gives 6.
    _storedUnreadCount += marking.countLowered;
    // Only what still shows this marking goes back: a notification a load replaced
    // meanwhile holds the server's word. One a load brought while the marking was on its
    // way was unread on the server.
    _notifications = listpatch::updateWhere(
        _notifications,
        [&](const InAppNotificationModel &each) {
            // The equal read time shows that no load or later marking has replaced this one's
            // change; the second condition keeps out another marking that happens to have the same
            // time.
            return each.isRead && each.readAt == marking.markedAt
                && (marking.all || marking.ids.contains(each.id) || marking.previous.contains(each.id));
        },
        [&](const InAppNotificationModel &each) {
            InAppNotificationModel restored = each;
            std::tie(restored.isRead, restored.readAt)
                = marking.previous.value(each.id, { false, std::nullopt });
            return restored;
        });
}

QCoro::Task<> NotificationsProvider::markRead(QStringList notificationIds)
{
    if (notificationIds.isEmpty())
        co_return;
    const QSet<QString> ids(notificationIds.cbegin(), notificationIds.cend());
    Marking marking;
    marking.markedAt = _clock();
    marking.ids = ids;
    for (const QString &id : ids) {
        // An id not yet being marked gets a fresh entry with a count of 0; for one already running
        // the later read time wins.
        MarkingId &running = _markingIds[id];
        ++running.running;
        running.markedAt = marking.markedAt;
    }
    // Limited to what is stored, so the count stops at 0, and the amount really taken is
    // remembered: with 1 stored and 3 ids it is 1, and a refusal adds back 1, not 3.
    marking.countLowered = std::min<qint64>(_storedUnreadCount, ids.size());
    _storedUnreadCount -= marking.countLowered;
    _markLocally([&ids](const InAppNotificationModel &each) { return ids.contains(each.id); }, marking);
    notifyListeners();

    Operation operation(*this);
    std::exception_ptr failure;
    try {
        co_await _repository.markRead(notificationIds);
    } catch (...) {
        // Held until the end, so that the rollback, the clearing of the ids and the notification
        // all happen before the caller sees the error.
        failure = std::current_exception();
    }
    // Going on after a reset would lower the counters of markings begun since then for the same
    // ids.
    if (operation.stale()) {
        // The reset took this marking's notifications and counters with it.
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    // Success reports the list as changed, so a load that asked before this point asks again. A
    // refusal changed nothing on the server, so it makes no such report.
    if (failure)
        _rollBack(marking);
    else
        _changed(&_notifications);
    for (const QString &id : ids) {
        auto running = _markingIds.find(id);
        // Two overlapping requests for one id raise its count to 2; the first to end leaves 1 and
        // the entry stays, the second reaches 0 and removes it.
        if (running != _markingIds.end() && --running->running <= 0)
            _markingIds.erase(running);
    }
    // Sent once the entries are gone, so a listener that asks isMarking() gets the final answer.
    notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> NotificationsProvider::markAllRead()
{
    if (unreadCount() == 0)
        co_return;
    Marking marking;
    marking.markedAt = _clock();
    marking.all = true;
    _markingAllAt = marking.markedAt;
    marking.countLowered = std::max<qint64>(_storedUnreadCount, 0);
    _storedUnreadCount = 0;
    // Selects only unread notifications, so the read times of the others stay as they are and need
    // no restoring.
    _markLocally([](const InAppNotificationModel &each) { return !each.isRead; }, marking);
    notifyListeners();

    Operation operation(*this);
    std::exception_ptr failure;
    try {
        co_await _repository.markAllRead();
    } catch (...) {
        failure = std::current_exception();
    }
    if (operation.stale()) {
        // The reset took this marking's notifications and flag with it.
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (failure)
        _rollBack(marking);
    else
        _changed(&_notifications);
    _markingAllAt.reset();
    notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

void NotificationsProvider::_clearUserState()
{
    // Markings may still be awaiting the server here. Emptying their tables ends isMarking() and
    // isMarkingAll() at once, and the coroutines later find themselves stale and touch nothing.
    _notifications.clear();
    _storedUnreadCount = 0;
    _loading.set(false);
    _started = false;
    _loadError.reset();
    _markingIds.clear();
    _markingAllAt.reset();
}

void NotificationsProvider::dispose()
{
    // Cuts just the push connection; the list, the count and requests under way are left alone.
    disconnect(_pushSubscription);
}
