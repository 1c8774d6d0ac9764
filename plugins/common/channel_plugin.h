#pragma once

#include "engine/method_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

namespace plugins {

// A plugin that serves one method channel. It takes the channel on attach() and
// gives it up when it ends, so no call reaches a plugin that is gone.
class ChannelPlugin : public QObject
{
    Q_OBJECT

public:
    explicit ChannelPlugin(QString channel, QObject *parent = nullptr);
    ~ChannelPlugin() override;

    const QString &channel() const { return _channel; }
    void attach(engine::Messenger &messenger);

    // One call of the channel; throws engine::ChannelError.
    virtual QCoro::Task<QVariant> handle(QString method, QVariant arguments) = 0;

protected:
    engine::ChannelError unknownMethod(const QString &method) const;

private:
    QString _channel;
    engine::Messenger *_messenger = nullptr;
};

// Reading a call's arguments: a map, with values of the stated kinds.
QVariantMap argumentMap(const QVariant &arguments);
// A text value; throws invalid_arguments when it is missing or not a text.
QString requireString(const QVariantMap &arguments, const QString &key);
// A text value that may be missing (an empty text then).
QString optionalString(const QVariantMap &arguments, const QString &key);

// A one-time event that a coroutine can wait for, even when it happened before
// the wait began (some platform jobs report at once, inside their start call).
class Completion : public QObject
{
    Q_OBJECT

public:
    void complete();
    bool isComplete() const { return _complete; }
    QCoro::Task<> wait();

signals:
    void completed();

private:
    bool _complete = false;
};

} // namespace plugins
