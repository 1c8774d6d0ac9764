#pragma once

#include "services/notifications/navigator_key.h"
#include "services/notifications/push_message.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// The application's seam to push messaging. Push messaging is not configured on the
// desktop, so the push side is inert: nothing feeds the message stream, the token
// registration completes at once without doing anything and the current token stays
// empty. The session and the notifications provider talk to it all the same, so that a
// platform with push needs no change in them.
//
// The message stream is the messageReceived() signal: every listener gets every
// message (the notifications provider refreshes its count on each). dispose() closes it.
class PushNotificationService : public QObject
{
    Q_OBJECT

public:
    explicit PushNotificationService(QObject *parent = nullptr);

    // The key of the application's navigator; the root view attaches its navigator.
    NavigatorKey &navigatorKey() { return _navigatorKey; }

    // The device's push token; none until a push layer registers one.
    const std::optional<QString> &currentToken() const { return _currentToken; }

    // Registers this device's push token with the backend. Completes at once; there is
    // no push layer to ask for a token here.
    virtual QCoro::Task<> registerToken();

    // Forgets the device's push token at an ordinary sign-out: waits one turn of the
    // event loop, then sets the current token to none.
    virtual QCoro::Task<> unregisterCurrentToken();

    // Hands a message to every listener of the stream; dropped once the stream is
    // closed. The push layer calls it (none exists on the desktop).
    void deliver(const PushMessage &message);

    // Closes the message stream; later messages are dropped. Called once when the root
    // view discards the service.
    void dispose();
    bool isClosed() const { return _closed; }

Q_SIGNALS:
    void messageReceived(const PushMessage &message);
    // The stream has ended; raised once, by dispose().
    void messagesClosed();

protected:
    void setCurrentToken(std::optional<QString> token) { _currentToken = std::move(token); }

private:
    NavigatorKey _navigatorKey;
    std::optional<QString> _currentToken;
    bool _closed = false;
};
