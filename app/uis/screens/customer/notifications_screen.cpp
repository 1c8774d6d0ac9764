/*
 * Shows the notifications held by NotificationsProvider as cards under two counts, and turns taps
 * and swipes into calls on that provider. build() must come first, as the other methods use its
 * widgets unchecked. Loads run through the list's refresh into _load(), marks through
 * GuardedAction::once(); the coroutines write to no widget themselves, and rebuild() redraws from
 * the provider's state. The screen adds two flags of its own, one for a load having started and
 * one for a notification being followed. Work that may finish after the screen is gone holds it by
 * QPointer or leaves it alone after the wait.
 */
#include "uis/screens/customer/notifications_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/record_list.h"
#include "toolkit/swipe_action_row.h"
#include "uis/screens/shared/notification_destination.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/count_tile.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/notification_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

NotificationsScreen::NotificationsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"notificationsScreen"_s);
}

void NotificationsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _appBar = new AppBar({}, this);
    // One box holds both the button and the spinner, so rebuild() can show or hide the action as a
    // whole while the two take turns inside it.
    _markAllBox = new QWidget;
    auto *markAllRow = new QHBoxLayout(_markAllBox);
    markAllRow->setContentsMargins(0, 0, 0, 0);
    _markAll = new QPushButton(_markAllBox);
    _markAll->setObjectName(u"notificationsMarkAll"_s);
    _markAll->setProperty("buttonStyle", u"text"_s);
    _markAll->setCursor(Qt::PointingHandCursor);
    connect(_markAll, &QPushButton::clicked, this, [this] { detach(_markAllRead()); });
    markAllRow->addWidget(_markAll);
    _markAllSpinner = new ProgressSpinner(18, _markAllBox);
    _markAllSpinner->setObjectName(u"notificationsMarkAllSpinner"_s);
    markAllRow->addWidget(_markAllSpinner);
    _appBar->addTrailing(_markAllBox);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"notifications"_s);
    _states->setLoadingView(new LoadingBlock(220));
    // Retry, like the first frame, goes through the list's refresh and so ends in _load(). _list
    // is read at the press, after build() has set it.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"notificationsList"_s);
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    _list->setRefreshHandler([this] { return _load(); });
    _states->setContent(_list);
    // F5 also where the empty state shows in the list's place.
    _states->addAction(_list->refreshAction());

    auto *header = new QWidget;
    header->setObjectName(u"notificationsHeader"_s);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, appspacing::lg);
    column->setSpacing(appspacing::sm);
    _headerTitle
        = themedlabel::create(TextRole::headlineSmall, u"notificationsHeaderTitle"_s, header, Tone::text);
    _headerTitle->setFont(themedlabel::weighted(_headerTitle->font(), QFont::ExtraBold));
    column->addWidget(_headerTitle);
    _headerBody
        = themedlabel::create(TextRole::bodyMedium, u"notificationsHeaderBody"_s, header, Tone::muted);
    column->addWidget(_headerBody);
    column->addSpacing(appspacing::sm);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(appspacing::md);
    // The tiles and the labels above are made without text; rebuild() fills them, so a change of
    // language reaches them the same way as the first texts.
    _unread = new CountTile(u"notificationsUnread"_s, header);
    _total = new CountTile(u"notificationsTotal"_s, header);
    tiles->addWidget(_unread, 1);
    tiles->addWidget(_total, 1);
    column->addLayout(tiles);
    // The header belongs to the list, not to the page's layout, so the counts give way together
    // with the list when another state is shown.
    _list->setHeader(header);
}

void NotificationsScreen::rebuild()
{
    // The locale and the theme are watched only to be rebuilt when they change; the texts below
    // are fetched anew in each pass.
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    NotificationsProvider &provider = watch<NotificationsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"notifications"_s));

    const QList<InAppNotificationModel> &notifications = provider.notifications();
    const bool markingAll = provider.isMarkingAll();
    // False for an empty list, which hides the action. With three notifications and one unread it
    // is true; once that one is read it turns false, and only a running mark-all keeps the box
    // visible.
    const bool anyUnread = std::any_of(notifications.cbegin(), notifications.cend(),
                                       [](const InAppNotificationModel &each) { return !each.isRead; });
    // While marking all, every card already reads as read: the action stays, busy.
    _markAllBox->setVisible(anyUnread || markingAll);
    _markAll->setText(texts.t(u"notifications_mark_all_read"_s));
    _markAll->setVisible(!markingAll);
    _markAll->setEnabled(!markingAll);
    _markAllSpinner->setVisible(markingAll);

    // A guest has nothing to load: the screen's own start counts.
    if (_states->follow({ .hasData = !notifications.isEmpty(),
                          .busy = provider.isLoading(),
                          .started = provider.hasStarted() || _loadStarted,
                          .error = provider.loadError(),
                          .empty = { .icon = u"notifications_none"_s,
                                     .titleKey = u"notifications_empty_title"_s,
                                     .messageKey = u"notifications_empty_body"_s } })
        != PageStates::State::content)
        return;
    // Reached in the content state only; in any other state the header and the rows keep what the
    // last such pass gave them.
    _headerTitle->setText(texts.t(u"notifications"_s));
    _headerBody->setText(texts.t(u"notifications_hero_body"_s));
    _unread->setLabel(texts.t(u"notifications_unread"_s));
    // The unread number is the provider's own count, not one taken from the list here; the total
    // is the length of the list, so 12 notifications held show as "12".
    _unread->setValue(QString::number(provider.unreadCount()));
    _total->setLabel(texts.t(u"notifications_total"_s));
    _total->setValue(QString::number(notifications.size()));

    // The cards' handlers may be called after the screen is destroyed; the QPointer is null by
    // then, and they do nothing.
    QPointer<NotificationsScreen> self(this);
    const NotificationsProvider *holder = &provider;
    _list->setRecords<NotificationCard>(
        notifications,
        [self, holder, texts](NotificationCard &card, const InAppNotificationModel &notification) {
            const QString id = notification.id;
            // Opening needs the whole notification, so that handler keeps a copy; marking needs
            // the id alone. The swipe passes the pointer on unchecked because _swipeMarkRead()
            // checks it itself and has to give an answer either way.
            NotificationCard::Handlers handlers {
                .open =
                    [self, notification] {
                        if (self)
                            self->detach(self->_openNotification(notification));
                    },
                .markRead =
                    [self, id] {
                        if (self)
                            self->detach(self->_markRead(id));
                    },
                .swipe = [self, id] { return _swipeMarkRead(self, id); },
            };
            card.bind(notification, holder->isMarking(id), texts, std::move(handlers));
        });
}

void NotificationsScreen::firstFrame()
{
    detach(_list->refresh());
}

QCoro::Task<> NotificationsScreen::_load()
{
    // Set before the check for a user, and followed by a rebuild request: for a guest the
    // provider's load() is not called, and this flag is what moves the page from the loading view
    // to the empty one.
    _loadStarted = true;
    markNeedsRebuild();
    if (!read<AuthProvider>().user())
        co_return; // nobody's notifications to load
    // Nothing of the screen is touched after the wait: it may be gone by then.
    co_await read<NotificationsProvider>().load();
}

// The id is taken by value so that the coroutine owns it across the wait, whatever becomes of the
// card that passed it.
QCoro::Task<> NotificationsScreen::_markRead(QString notificationId)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md. A refusal
    // is told in the page's own words; the provider shows the notification unread again.
    const QStringList ids { notificationId };
    const GuardedAction::Failure marking { .failureText = u"notifications_mark_read_failed"_s };
    co_await GuardedAction::once(this, read<NotificationsProvider>().markRead(ids), marking);
}

// Static, so that it can still answer when the screen is gone: a null pointer skips the marking
// and gives false at once. After the wait the screen is not used again.
QCoro::Task<bool> NotificationsScreen::_swipeMarkRead(QPointer<NotificationsScreen> self,
                                                      QString notificationId)
{
    if (self)
        co_await self->_markRead(notificationId);
    // The card is never swiped away: it stays in the list, read.
    co_return false;
}

QCoro::Task<> NotificationsScreen::_markAllRead()
{
    // A refusal is told in the page's own words; the provider puts back the list and the
    // count.
    const GuardedAction::Failure marking { .failureText = u"notifications_mark_all_read_failed"_s };
    // The button and the spinner are not switched here: rebuild() does so from the provider's
    // isMarkingAll().
    co_await GuardedAction::once(this, read<NotificationsProvider>().markAllRead(), marking);
}

// Marks an unread notification first, then goes to its page; one already read goes there without a
// wait. The notification is a copy, so changes to the provider's list during the wait do not reach
// it.
QCoro::Task<> NotificationsScreen::_openNotification(InAppNotificationModel notification)
{
    if (_following)
        co_return;
    QPointer self(this);
    // Set before the wait, as that is when a second tap can come in.
    _following = true;
    if (!notification.isRead) {
        // A refusal is told, and the notification opens all the same (it reads as unread
        // again).
        const QStringList ids { notification.id };
        const GuardedAction::Failure marking { .failureText = u"notifications_mark_read_failed"_s };
        co_await GuardedAction::once(this, read<NotificationsProvider>().markRead(ids), marking);
    }
    // The screen may have been destroyed during the wait, so the pointer is checked before any
    // member is touched.
    if (!self)
        co_return;
    // Cleared before the destination is looked up, so the early return below cannot leave later
    // taps blocked.
    _following = false;
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    // The user is read after the wait, so the role is the one that holds at the moment of opening.
    // With nobody signed in the lookup gets no role.
    const std::optional<NotificationDestination> destination
        = notificationDestination(notification, user ? std::optional<AppRole>(user->role) : std::nullopt);
    if (!destination)
        co_return; // nothing to follow: the list stays
    // The argument is passed on only when there is one; otherwise the route is opened without it,
    // not with an empty string.
    if (destination->argument.isValid())
        openRouteOrUnavailable(navigator(), destination->route, destination->argument.toString());
    else
        openRouteOrUnavailable(navigator(), destination->route);
}
