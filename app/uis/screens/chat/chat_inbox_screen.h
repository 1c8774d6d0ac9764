#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppBar;
class PageStates;
class QToolButton;
class RecordList;

// The user's chat rooms (every room for an administrator), newest activity first as
// the chat provider keeps them; a tap opens the room. Loads once after its first frame;
// afterwards only the refresh button, F5 (the list's refresh) and the retry load again.
// Parts: "chatInboxRefresh", "chatInboxLoading", "chatInboxError", "chatInboxList"
// (rows "chatRoomTile"), "chatInboxEmpty".
class ChatInboxScreen : public Screen
{
    Q_OBJECT

public:
    explicit ChatInboxScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadRooms();
    void _openRoom(const QString &roomId);

    AppBar *_appBar = nullptr;
    QToolButton *_refresh = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    // Until the first load has started the screen shows the loading view, not an
    // empty inbox that is only not loaded yet.
};
