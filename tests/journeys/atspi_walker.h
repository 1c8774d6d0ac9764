#pragma once

// A screen reader's side of the accessibility bus, for the journeys that run under one:
// on a thread of its own, over a connection of its own to the bus the application's bridge
// serves, it walks the application's tree again and again (children, name, role, state,
// place in the parent, extents) while the test drives the application on its main thread,
// as an assistive client queries a program while the user works in it. Every question is
// a real D-Bus call that the bridge answers on the application's event loop, between the
// application's own events.
//
//     AtspiWalker walker(service);             // the application's name on the bus
//     QVERIFY2(walker.start(address, &error), qPrintable(error));
//     ... drive the application (pressOverBus presses as the reader does) ...
//     walker.stop();                           // walker.stats(): passes, calls, nodes seen

#include "support/wait_until.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QWidget>
#include <utility>

namespace journeys {

struct AtspiNode
{
    QString service;
    QString path;
};

class AtspiWalker
{
public:
    struct Stats
    {
        int passes = 0;
        int calls = 0;
        int nodes = 0; // nodes visited over all passes
        int answered = 0; // calls with an answer that was not an error
        int largestPass = 0; // the most nodes one pass reached
    };

    // The bus the bridges of this desktop session serve, as the session bus tells it; empty
    // when there is none.
    static QString busAddress()
    {
        QDBusMessage call
            = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                             QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().toString();
    }

    explicit AtspiWalker(QString service, int maxNodesPerPass = 600)
        : _service(std::move(service))
        , _maxNodes(maxNodesPerPass)
    { }

    ~AtspiWalker() { stop(); }

    // Connects to the bus at `address` and starts walking; false (with `error`) when the
    // connection fails.
    bool start(const QString &address, QString *error)
    {
        _connectionName
            = QStringLiteral("atspi-walker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDBusConnection bus = QDBusConnection::connectToBus(address, _connectionName);
        if (!bus.isConnected()) {
            *error = bus.lastError().message();
            QDBusConnection::disconnectFromBus(_connectionName);
            return false;
        }
        // Listens as a screen reader does, so that the bridge sends its events (the
        // bridge's own work on each change runs only while some client listens).
        for (const char *event : { "object:", "window:", "focus:" }) {
            QDBusMessage registration = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            registration.setArguments({ QString::fromLatin1(event), QStringList(), QString() });
            const QDBusMessage answer = bus.call(registration, QDBus::Block, 5000);
            if (answer.type() != QDBusMessage::ReplyMessage) {
                *error = answer.errorMessage();
                QDBusConnection::disconnectFromBus(_connectionName);
                return false;
            }
        }
        _stop.storeRelaxed(0);
        _thread = QThread::create([this] { _run(); });
        _thread->start();
        return true;
    }

    void stop()
    {
        if (!_thread)
            return;
        _stop.storeRelaxed(1);
        _thread->wait();
        delete _thread;
        _thread = nullptr;
        QDBusConnection::disconnectFromBus(_connectionName);
    }

    Stats stats() const
    {
        QMutexLocker lock(&_mutex);
        return _stats;
    }

private:
    // The questions a screen reader asks about each node it meets.
    static QList<QDBusMessage> _questions(const AtspiNode &node)
    {
        const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        const auto ask = [&node](const QString &interface, const QString &method,
                                 const QVariantList &arguments = {}) {
            QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
            message.setArguments(arguments);
            return message;
        };
        return {
            ask(accessible, QStringLiteral("GetChildren")),
            ask(properties, QStringLiteral("Get"), { accessible, QStringLiteral("Name") }),
            ask(properties, QStringLiteral("Get"), { accessible, QStringLiteral("Description") }),
            ask(properties, QStringLiteral("Get"), { accessible, QStringLiteral("Parent") }),
            ask(properties, QStringLiteral("Get"), { accessible, QStringLiteral("ChildCount") }),
            ask(accessible, QStringLiteral("GetRole")),
            ask(accessible, QStringLiteral("GetState")),
            ask(accessible, QStringLiteral("GetIndexInParent")),
            ask(accessible, QStringLiteral("GetRelationSet")),
            ask(QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), { 0u }),
            ask(QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions")),
        };
    }

    static QList<AtspiNode> _children(const QDBusMessage &reply)
    {
        QList<AtspiNode> children;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return children;
        const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            AtspiNode child;
            QDBusObjectPath path;
            array.beginStructure();
            array >> child.service >> path;
            array.endStructure();
            child.path = path.path();
            // The null reference a bridge gives for a child it could not make.
            if (child.path != QLatin1String("/org/a11y/atspi/null"))
                children.append(child);
        }
        array.endArray();
        return children;
    }

    // One pass: the tree level by level from the application's root, every question about
    // a level's nodes sent at once and then waited for, so that the bridge has a queue of
    // them to answer between the application's own events.
    void _pass()
    {
        QDBusConnection bus(_connectionName);
        QList<AtspiNode> level { AtspiNode { _service, QStringLiteral("/org/a11y/atspi/accessible/root") } };
        QSet<QString> seen;
        int visited = 0;
        while (!level.isEmpty() && visited < _maxNodes && !_stop.loadRelaxed()) {
            QList<QDBusPendingCall> childrenCalls;
            QList<QDBusPendingCall> others;
            for (const AtspiNode &node : std::as_const(level)) {
                if (seen.contains(node.path) || visited >= _maxNodes)
                    continue;
                seen.insert(node.path);
                ++visited;
                const QList<QDBusMessage> questions = _questions(node);
                childrenCalls.append(bus.asyncCall(questions.constFirst(), 2000));
                for (qsizetype i = 1; i < questions.size(); ++i)
                    others.append(bus.asyncCall(questions.at(i), 2000));
            }
            QList<AtspiNode> next;
            int calls = 0;
            int answered = 0;
            const auto settle = [&](QDBusPendingCall &call) {
                call.waitForFinished();
                ++calls;
                const QDBusMessage reply = call.reply();
                if (reply.type() == QDBusMessage::ReplyMessage)
                    ++answered;
                return reply;
            };
            for (QDBusPendingCall &call : childrenCalls) {
                for (const AtspiNode &child : _children(settle(call))) {
                    if (child.service == _service)
                        next.append(child);
                }
            }
            for (QDBusPendingCall &call : others)
                settle(call);
            QMutexLocker lock(&_mutex);
            _stats.calls += calls;
            _stats.answered += answered;
            level = next;
        }
        QMutexLocker lock(&_mutex);
        ++_stats.passes;
        _stats.nodes += visited;
        _stats.largestPass = qMax(_stats.largestPass, visited);
    }

    void _run()
    {
        while (!_stop.loadRelaxed())
            _pass();
    }

    QString _service;
    int _maxNodes;
    QString _connectionName;
    QThread *_thread = nullptr;
    QAtomicInt _stop;
    mutable QMutex _mutex;
    Stats _stats;
};

// Presses a control as a screen reader does: the bridge's "Press" action over the bus
// (GetActions, then DoAction), answered on the application's event loop while this waits
// for it.
enum class BusPress { notOffered, pressed, failed };
inline BusPress pressOverBus(const QString &address, const QString &service, QWidget *control)
{
    static const QString name = QStringLiteral("atspi-presser");
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    QAccessibleInterface *face = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    if (!bus.isConnected() || !face)
        return BusPress::notOffered;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(face));
    const auto ask = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage message
            = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Action"), method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus.asyncCall(message, 5000);
        if (!testsupport::waitUntil([&] { return pending.isFinished(); }, std::chrono::seconds(6)))
            return QDBusMessage();
        return pending.reply();
    };
    const QDBusMessage actions = ask(QStringLiteral("GetActions"), {});
    if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty())
        return BusPress::notOffered;
    int press = -1;
    const QDBusArgument array = actions.arguments().constFirst().value<QDBusArgument>();
    array.beginArray();
    for (int index = 0; !array.atEnd(); ++index) {
        QString action;
        QString description;
        QString keys;
        array.beginStructure();
        array >> action >> description >> keys;
        array.endStructure();
        if (action == QAccessibleActionInterface::pressAction() && press < 0)
            press = index;
    }
    array.endArray();
    if (press < 0)
        return BusPress::notOffered;
    const QDBusMessage reply = ask(QStringLiteral("DoAction"), { press });
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().toBool()
        ? BusPress::pressed
        : BusPress::failed;
}

} // namespace journeys
