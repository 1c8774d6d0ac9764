/*
 * Marks each run with its own token, which ended() carries to the callers waiting in join().
 */
#include "providers/base/joined_load.h"

JoinedLoad::Run::Run(JoinedLoad &load)
    : _load(&load)
    , _token(new QObject(&load))
{
    load._token = _token;
}

JoinedLoad::Run::~Run()
{
    if (!_load)
        return;
    // After forget() a newer run may hold _token, and it must stay marked as running.
    if (_load->_token == _token)
        _load->_token = nullptr;
    // Joined callers go on in a later turn, not inside the end of this run.
    QMetaObject::invokeMethod(
        _load.data(),
        [load = _load, token = _token] {
            if (!load)
                return;
            Q_EMIT load->ended(token);
            delete token.data();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> JoinedLoad::join()
{
    const QPointer<QObject> awaited = _token;
    if (!awaited)
        co_return;
    // An earlier, forgotten run may end first; its token differs, so the wait goes on.
    QObject *ended = nullptr;
    do {
        ended = co_await qCoro(this, &JoinedLoad::ended);
    } while (ended != awaited.data() && awaited);
}
