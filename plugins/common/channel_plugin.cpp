/*
 * Connects a plugin to its channel: attach() registers a handler that passes calls on to the
 * virtual handle(), and the destructor takes it off again. The argument readers turn a loose
 * QVariant into checked values, throwing badArguments on a wrong kind. Completion turns a signal
 * callback into something a coroutine can await.
 */
#include "channel_plugin.h"

#include <QCoroSignal>

namespace plugins {

ChannelPlugin::ChannelPlugin(QString channel, QObject *parent)
    : QObject(parent)
    , _channel(std::move(channel))
{ }

ChannelPlugin::~ChannelPlugin()
{
    if (_messenger)
        _messenger->removeHandler(_channel);
}

void ChannelPlugin::attach(engine::Messenger &messenger)
{
    if (_messenger)
        _messenger->removeHandler(_channel);
    // Kept as a bare pointer and used again in the destructor, so the messenger must outlive the
    // plugin.
    _messenger = &messenger;
    // Not a coroutine: it only hands out the member coroutine's task.
    messenger.setHandler(_channel, [this](QString method, QVariant arguments) {
        return handle(std::move(method), std::move(arguments));
    });
}

engine::ChannelError ChannelPlugin::unknownMethod(const QString &method) const
{
    return engine::ChannelError::noSuchMethod(_channel, method);
}

QVariantMap argumentMap(const QVariant &arguments)
{
    if (!arguments.isValid() || arguments.isNull())
        return {};
    if (arguments.typeId() != QMetaType::QVariantMap)
        throw engine::ChannelError::badArguments(QStringLiteral("The arguments must be a map"));
    return arguments.toMap();
}

QString requireString(const QVariantMap &arguments, const QString &key)
{
    // value() gives an invalid QVariant for a missing key, so the type check below catches that
    // case as well.
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        throw engine::ChannelError::badArguments(
            QStringLiteral("The argument \"%1\" must be a text").arg(key));
    return value.toString();
}

QString optionalString(const QVariantMap &arguments, const QString &key)
{
    if (!arguments.contains(key) || arguments.value(key).isNull())
        return {};
    return requireString(arguments, key);
}

void Completion::complete()
{
    if (_complete)
        return;
    // Set before the signal, so a slot that calls complete() again returns at once.
    _complete = true;
    emit completed();
}

QCoro::Task<> Completion::wait()
{
    if (!_complete)
        co_await qCoro(this, &Completion::completed);
}

} // namespace plugins
