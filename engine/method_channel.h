#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace engine {

// The failure of a channel call: no such channel, no such method, or the
// platform service's own error. `code` is machine-readable, `what()` is the text.
class ChannelError : public std::runtime_error
{
public:
    ChannelError(QString code, const QString &message);

    const QString &code() const { return _code; }
    QString message() const { return QString::fromUtf8(what()); }

    static inline const QString unknownChannel = QStringLiteral("unknown_channel");
    static inline const QString unknownMethod = QStringLiteral("unknown_method");
    static inline const QString invalidArguments = QStringLiteral("invalid_arguments");

    // The error for a method that the channel's plugin does not serve.
    static ChannelError noSuchMethod(const QString &channel, const QString &method);
    // The error for arguments of the wrong shape; `message` says which.
    static ChannelError badArguments(const QString &message);

private:
    QString _code;
};

// A plugin's handler: takes the method name and its arguments by value (it is
// a coroutine), returns the result or throws ChannelError.
using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant arguments)>;

// Routes method calls by channel name to the handler a plugin registered.
// One per engine; the application reaches every platform service through it.
class Messenger
{
public:
    void setHandler(const QString &channel, MethodHandler handler);
    void removeHandler(const QString &channel);
    bool hasHandler(const QString &channel) const;

    // Throws ChannelError(unknownChannel) when nothing serves the channel.
    QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant arguments);

private:
    QHash<QString, MethodHandler> _handlers;
};

// A named channel on a messenger, as the application and the plugins see it.
class MethodChannel
{
public:
    MethodChannel(Messenger &messenger, QString name);

    const QString &name() const { return _name; }
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;
    void setMethodCallHandler(MethodHandler handler);

private:
    Messenger *_messenger;
    QString _name;
};

} // namespace engine
