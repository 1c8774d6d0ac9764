/*
 * Routes a method call by channel name to its registered handler and passes the awaited result
 * back. MethodChannel holds a name and a pointer to a Messenger it does not own, so channels with
 * the same name on one messenger share a handler, and the messenger must outlive their use.
 */
#include "method_channel.h"

namespace engine {

ChannelError::ChannelError(QString code, const QString &message)
    : std::runtime_error(message.toStdString())
    , _code(std::move(code))
{ }

ChannelError ChannelError::noSuchMethod(const QString &channel, const QString &method)
{
    return ChannelError(unknownMethod,
                        QStringLiteral("The channel \"%1\" has no method \"%2\"").arg(channel, method));
}

ChannelError ChannelError::badArguments(const QString &message)
{
    return ChannelError(invalidArguments, message);
}

void Messenger::setHandler(const QString &channel, MethodHandler handler)
{
    // An empty handler unregisters the channel; a second handler for the same name replaces the
    // first.
    if (handler)
        _handlers.insert(channel, std::move(handler));
    else
        _handlers.remove(channel);
}

void Messenger::removeHandler(const QString &channel)
{
    _handlers.remove(channel);
}

bool Messenger::hasHandler(const QString &channel) const
{
    return _handlers.contains(channel);
}

// The parameters are taken by value so that the coroutine frame owns them while the call is
// suspended.
QCoro::Task<QVariant> Messenger::invoke(QString channel, QString method, QVariant arguments)
{
    const auto it = _handlers.constFind(channel);
    // Thrown inside the coroutine, this error reaches the caller when it awaits the task, not at
    // the call itself.
    if (it == _handlers.constEnd())
        throw ChannelError(ChannelError::unknownChannel,
                           QStringLiteral("No platform plugin serves the channel \"%1\"").arg(channel));
    // Keep our own copy of the handler for the whole call: the registration may be
    // replaced meanwhile, and a coroutine lambda's captures live in that object.
    const MethodHandler handler = it.value();
    co_return co_await handler(std::move(method), std::move(arguments));
}

MethodChannel::MethodChannel(Messenger &messenger, QString name)
    : _messenger(&messenger)
    , _name(std::move(name))
{ }

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    co_return co_await _messenger->invoke(_name, std::move(method), std::move(arguments));
}

void MethodChannel::setMethodCallHandler(MethodHandler handler)
{
    _messenger->setHandler(_name, std::move(handler));
}

} // namespace engine
