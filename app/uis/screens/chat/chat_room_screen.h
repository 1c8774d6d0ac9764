#pragma once

#include "classes/enums/app_role.h"
#include "classes/models/chat/chat_message_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class AppBar;
class AppCard;
class AppTextField;
class ChatRoomAvatar;
class ElidedTextLabel;
class GuardedAction;
class PageStates;
class Pill;
class QHBoxLayout;
class QPushButton;
class QTimer;
class QToolButton;
class RecordList;
struct ChatRoomModel;

// One conversation: the room's card, its messages (newest at the bottom, own ones at
// the right edge) and a composer. Loads the room (marking it read) after its first
// frame, then reloads it quietly every 8 seconds while open; a tick is skipped while a
// load of this screen is still waiting for its answer, so slow answers never pile up.
// Parts: "chatRoomRefresh", "chatRoomLoading", "chatRoomError", "chatRoomHeader",
// "chatMessageList" (rows "chatMessageRow" with "chatMessageBubble" and
// "chatMessageSender"), "chatRoomEmpty", "chatComposerField", "chatSendButton", and the
// reload timer "chatRoomRefreshTimer".
class ChatRoomScreen : public Screen
{
    Q_OBJECT

public:
    static constexpr int refreshIntervalMs = 8000;

    explicit ChatRoomScreen(QString roomId, QWidget *parent = nullptr);

    const QString &roomId() const { return _roomId; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    // Counts a room load of this screen while it waits.
    class LoadInFlight;

    bool _isAdmin() const;
    bool _canSend() const;
    void _updateComposer();
    void _showRoom(const ChatRoomModel &room, AppRole role);
    QString _subtitleForRoom(const ChatRoomModel &room, AppRole role) const;
    QCoro::Task<> _loadRoom(bool markAsRead);
    QCoro::Task<> _refreshSilently();
    QCoro::Task<> _sendMessage();
    AppCard *_buildHeader();
    QHBoxLayout *_buildComposer();

    QString _roomId;
    QTimer *_refreshTimer = nullptr;
    int _loadsInFlight = 0;
    bool _loadStarted = false;

    AppBar *_appBar = nullptr;
    QToolButton *_refresh = nullptr;
    PageStates *_states = nullptr;
    QWidget *_roomPage = nullptr;
    AppCard *_header = nullptr;
    ChatRoomAvatar *_avatar = nullptr;
    ElidedTextLabel *_headerTitle = nullptr;
    ElidedTextLabel *_headerSubtitle = nullptr;
    ElidedTextLabel *_headerProduct = nullptr;
    Pill *_statusPill = nullptr;
    PageStates *_messageStates = nullptr;
    RecordList *_messages = nullptr;
    AppTextField *_composer = nullptr;
    QPushButton *_send = nullptr;
    GuardedAction *_sending = nullptr;

    // What the message list was last given, so an unchanged reload rebinds nothing.
    QList<ChatMessageModel> _shownMessages;
    QString _shownUserId;
    bool _shownAdmin = false;
    bool _messagesShown = false;
};
