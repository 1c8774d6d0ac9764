/*
 * Shows the signed-in user's chat rooms as a list of tiles and opens a room on a tap. Loading and
 * showing are separate: a load only asks the chat provider for rooms, and rebuild() reads the
 * provider's rooms, busy flag and error to choose between the page states and to fill the tiles.
 * The retry, the list's refresh and the first frame all lead to the same loading coroutine. The
 * user's role decides which rooms are requested, the title, the message of an empty inbox and the
 * second line of each tile.
 */
#include "uis/screens/chat/chat_inbox_screen.h"

#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/chat/chat_avatar.h"
#include "uis/screens/chat/chat_screen_style.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Dates of the chat screens read the same in every language: US English month names and
// an upper-case AM/PM ("AP": Qt's "a" is the lower-case marker).
QString formatRoomTime(const QDateTime &time)
{
    // Converted to the device's time zone first, so 14:05 local time on 3 March reads "Mar 3, 2:05
    // PM". The year is not shown.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time.toLocalTime(), u"MMM d, h:mm AP"_s);
}

// The second line of an inbox row under the preview.
QString rowSubtitle(const ChatRoomModel &room, bool isAdmin)
{
    // An administrator belongs to neither side of the room, so both parties are named. The phone
    // number stands in only for a missing customer name, and empty parts are left out so that no
    // bullet is left dangling: a room with just a merchant name shows that name alone.
    if (isAdmin) {
        QStringList parts;
        if (!room.customerName.isEmpty())
            parts.append(room.customerName);
        else if (!room.customerPhoneNumber.isEmpty())
            parts.append(room.customerPhoneNumber);
        if (!room.merchantName.isEmpty())
            parts.append(room.merchantName);
        return parts.join(u" • "_s);
    }
    // Other roles see the product the room is about, or the merchant when the product has no
    // title.
    return room.productTitle.isEmpty() ? room.merchantName : room.productTitle;
}

QString emptyMessageKey(AppRole role)
{
    switch (role) {
    case AppRole::customer:
        return u"customer_chat_empty_message"_s;
    case AppRole::merchant:
        return u"merchant_chat_empty_message"_s;
    case AppRole::admin:
        return u"admin_chat_empty_message"_s;
    // Covers the roles without an inbox text of their own, so the function returns a key for each
    // role.
    default:
        return u"chat_unavailable_message"_s;
    }
}

ElidedTextLabel *oneLine(const QString &name, QWidget *parent)
{
    auto *label = new ElidedTextLabel(parent);
    label->setObjectName(name);
    label->setMaximumLines(1);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// One inbox row: the room's picture or initials, its title, the last message and who
// it is between, and on the far side the time with the unread count or the status.
class ChatRoomTile : public QWidget
{
public:
    ChatRoomTile()
    {
        setObjectName(u"chatRoomTile"_s);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::md);

        _avatar = new ChatRoomAvatar(content);
        row->addWidget(_avatar, 0, Qt::AlignTop);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(appspacing::xs);
        _title = oneLine(u"chatRoomTileTitle"_s, content);
        _preview = oneLine(u"chatRoomTilePreview"_s, content);
        _subtitle = oneLine(u"chatRoomTileSubtitle"_s, content);
        QFont titleFont = AppTheme::textStyle(TextRole::titleMedium).font;
        titleFont.setWeight(QFont::Bold);
        _title->setFont(titleFont);
        _title->setTone(Tone::text);
        _preview->setFont(AppTheme::textStyle(TextRole::bodyMedium).font);
        _preview->setTone(Tone::text);
        _subtitle->setFont(AppTheme::textStyle(TextRole::bodySmall).font);
        _subtitle->setTone(Tone::muted);
        texts->addWidget(_title);
        texts->addWidget(_preview);
        texts->addWidget(_subtitle);
        texts->addStretch(1);
        // The stretch gives the texts all the width that the avatar and the time column leave,
        // which is the space the one-line labels have before they are cut short.
        row->addLayout(texts, 1);

        auto *trailing = new QVBoxLayout;
        trailing->setSpacing(appspacing::sm);
        _time = themedlabel::create(TextRole::labelSmall, u"chatRoomTileTime"_s, content, Tone::muted);
        _time->setWordWrap(false);
        _badge = new Pill({}, content);
        _badge->setObjectName(u"chatRoomTileBadge"_s);
        _badge->setTone(Tone::onStatus);
        _badge->setBackgroundTone(Tone::danger);
        QFont bold = AppTheme::textStyle(TextRole::labelSmall).font;
        bold.setWeight(QFont::Bold);
        _status = themedlabel::create(TextRole::labelSmall, u"chatRoomTileStatus"_s, content, Tone::accent);
        _status->setWordWrap(false);
        _status->setFont(bold);
        // The badge and the status share this column; setRoom() shows exactly one of them at a
        // time.
        trailing->addWidget(_time, 0, Qt::AlignTrailing);
        trailing->addWidget(_badge, 0, Qt::AlignTrailing);
        trailing->addWidget(_status, 0, Qt::AlignTrailing);
        trailing->addStretch(1);
        row->addLayout(trailing);

        _card = new AppCard(content, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_card);
    }

    // Data only: the tones were set when the tile was made.
    void setRoom(const ChatRoomModel &room, bool isAdmin, const AppLocalizations &texts,
                 std::function<void()> onTap)
    {
        // Set again with each room, so a tile that is filled a second time opens the room it now
        // shows and not the earlier one.
        _card->setOnTap(std::move(onTap));
        _avatar->setRoom(room.productCoverImage, room.displayTitle());
        // The server's texts are isolated against the tile's direction at this moment, so the tile
        // has to be filled again after the direction changes. The "no messages yet" text comes
        // from the interface's own language and needs no isolation.
        const Qt::LayoutDirection direction = layoutDirection();
        _title->setText(chatDisplayText(room.displayTitle(), direction));
        _preview->setText(room.lastMessagePreview.isEmpty()
                              ? texts.t(u"no_messages_yet"_s)
                              : chatDisplayText(room.lastMessagePreview, direction));
        _subtitle->setText(chatDisplayText(rowSubtitle(room, isAdmin), direction));
        // A room without a message yet shows when it was created.
        _time->setText(formatRoomTime(room.lastMessageAt.value_or(room.createdAt)));

        const bool unread = room.unreadCount > 0;
        _badge->setVisible(unread);
        _status->setVisible(!unread);
        if (unread) {
            // The text goes in before the size hint is read, because the minimum width is taken
            // from the hint's height. Longer counts may still grow wider than that.
            _badge->setText(QString::number(room.unreadCount));
            // A single digit still makes a round badge.
            _badge->setMinimumWidth(_badge->sizeHint().height());
        } else {
            servertext::setLine(_status, chatRoomStatusText(texts, room.status));
        }
    }

private:
    AppCard *_card = nullptr;
    ChatRoomAvatar *_avatar = nullptr;
    ElidedTextLabel *_title = nullptr;
    ElidedTextLabel *_preview = nullptr;
    ElidedTextLabel *_subtitle = nullptr;
    QLabel *_time = nullptr;
    Pill *_badge = nullptr;
    QLabel *_status = nullptr;
};

} // namespace

ChatInboxScreen::ChatInboxScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"chatInboxScreen"_s);
}

void ChatInboxScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _appBar = new AppBar({}, this);
    _refresh = chatstyle::addRefreshButton(_appBar, u"chatInboxRefresh"_s);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"chatInbox"_s);
    // The retry starts the load directly, without going through the list's refresh. The task is
    // detached because the callback has nowhere to await it.
    _states->setOnRetry([this] { detach(_loadRooms()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"chatInboxList"_s);
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // Returns the task instead of detaching it, so the list can follow the load until it ends.
    _list->setRefreshHandler([this] { return _loadRooms(); });
    _states->setContent(_list);
    // F5 also where an empty inbox shows in the list's place.
    _states->addAction(_list->refreshAction());

    // The button triggers the same action as F5, which keeps both on one path through the refresh
    // handler.
    connect(_refresh, &QToolButton::clicked, this, [this] { _list->refreshAction()->trigger(); });
}

void ChatInboxScreen::rebuild()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // These two results are not used; watching them makes a change of language or theme run this
    // method again. All the watches come before the early returns, so a signed-out screen still
    // reacts when a user signs in.
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const std::optional<UserProfile> &user = watch<AuthProvider>().user();
    ChatProvider &chat = watch<ChatProvider>();
    const bool isAdmin = user && user->role == AppRole::admin;

    _appBar->setTitle(texts.t(isAdmin ? u"admin_chat_rooms"_s : u"conversations"_s));
    chatstyle::restyleRefreshButton(_refresh, texts);

    const QList<ChatRoomModel> &rooms = chat.rooms();
    // Must come before anything reads the role, since `user` is empty here.
    if (!user) {
        // Nobody to load rooms for.
        _refresh->hide();
        _states->showBlank();
        return;
    }
    // The started flag is passed beside the busy flag so that "no rooms" can be told from "not
    // asked yet" before the first load.
    const PageStates::State state
        = _states->follow({ .hasData = !rooms.isEmpty(),
                            .busy = chat.isLoadingRooms(),
                            .started = chat.hasStartedRooms(),
                            .error = chat.roomsError(),
                            .empty = { .icon = u"chat_bubble_outline"_s,
                                       .titleKey = u"no_chat_rooms"_s,
                                       .messageKey = emptyMessageKey(user->role) } });
    // Refreshing is offered only where a load has brought a result, with or without rooms. In the
    // other states the button is hidden.
    _refresh->setVisible(state == PageStates::State::content || state == PageStates::State::empty);
    if (state != PageStates::State::content && state != PageStates::State::empty)
        return;

    // The tap handlers are kept by the tiles and may run later, so they hold a guarded pointer
    // that turns null once the screen is destroyed.
    QPointer<ChatInboxScreen> self(this);
    // Runs for the empty state too, which hands over an empty list and so leaves no rows of an
    // earlier load behind.
    _list->setRecords<ChatRoomTile>(rooms,
                                    [self, isAdmin, texts](ChatRoomTile &tile, const ChatRoomModel &room) {
                                        // The id is copied into the handler, so a tap does not
                                        // depend on the provider still holding the same room
                                        // object after a reload.
                                        tile.setRoom(room, isAdmin, texts, [self, id = room.id] {
                                            if (self)
                                                self->_openRoom(id);
                                        });
                                    });
}

void ChatInboxScreen::firstFrame()
{
    // Needs the refresh handler that build() installed; going through the list makes the first
    // load take the same way as a later refresh.
    detach(_list->refresh());
}

QCoro::Task<> ChatInboxScreen::_loadRooms()
{
    // Read and not watched: a coroutine needs the value once and must not subscribe the screen to
    // changes.
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    if (!user)
        co_return;
    // Worked out before the wait, because `user` is a reference into the provider and may hold
    // something else, or nothing, afterwards.
    const bool isAdmin = user->role == AppRole::admin;
    // Nothing of the screen is touched after the wait: it may be gone by then.
    co_await read<ChatProvider>().loadRooms(isAdmin);
}

void ChatInboxScreen::_openRoom(const QString &roomId)
{
    // Only the id travels with the route, not the room's data.
    navigator().pushNamed(routenames::chatRoom, roomId);
}
