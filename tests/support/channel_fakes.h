#pragma once

#include "engine/method_channel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace testsupport {

// One call a fake channel received.
struct ChannelCall
{
    QString method;
    QVariantMap arguments;
};

// In-memory stand-in for a platform plugin on a method channel. Every call is
// recorded (also those that fail). Answers come on the next event-loop turn by
// default, as a real plugin's do; setSynchronous(true) answers at once.
class FakeChannel : public QObject
{
public:
    ~FakeChannel() override;

    const QString &channelName() const { return _name; }
    // Serves this channel on `messenger`; the registration stays harmless when
    // this fake dies first (calls then fail with "unavailable").
    void install(engine::Messenger &messenger);

    const QList<ChannelCall> &calls() const { return _calls; }
    QList<ChannelCall> calls(const QString &method) const;
    int callCount(const QString &method = {}) const;
    void clearCalls() { _calls.clear(); }

    // The next call (of `method`, or of any method when empty) throws
    // engine::ChannelError(code, message) instead of being served. Several queue up.
    void failNext(const QString &code, const QString &message = {}, const QString &method = {});
    // Every call fails so until stopFailing (a service that is not there at all).
    void failAll(const QString &code, const QString &message = {});
    void stopFailing();

    void setSynchronous(bool synchronous) { _synchronous = synchronous; }
    void setLatency(std::chrono::milliseconds latency) { _latency = latency; }

    // Calls of every fake still waiting out their latency: the work that called them
    // resumes when they end, so an application is torn down only after they did.
    static int callsInFlight();

protected:
    explicit FakeChannel(QString name);

    // Serves one call: returns the result or throws engine::ChannelError.
    virtual QVariant handle(const QString &method, const QVariantMap &arguments) = 0;

    // Argument readers that throw ChannelError(invalidArguments) when missing or of the wrong kind.
    static QString requireString(const QVariantMap &arguments, const QString &key);
    [[noreturn]] static void unknownMethod(const QString &channel, const QString &method);

private:
    struct Failure
    {
        QString method;
        QString code;
        QString message;
    };

    QCoro::Task<QVariant> _call(QString method, QVariant arguments);

    QString _name;
    QList<ChannelCall> _calls;
    std::deque<Failure> _failures;
    std::optional<Failure> _failAll;
    bool _synchronous = false;
    std::chrono::milliseconds _latency { 0 };
    std::shared_ptr<FakeChannel *> _self;
};

// "secure_storage": a map of keys to texts.
class FakeSecureStorage : public FakeChannel
{
public:
    FakeSecureStorage();

    const QMap<QString, QString> &values() const { return _values; }
    bool contains(const QString &key) const { return _values.contains(key); }
    QString value(const QString &key) const { return _values.value(key); }
    void setValue(const QString &key, const QString &value) { _values.insert(key, value); }
    void clear() { _values.clear(); }

protected:
    QVariant handle(const QString &method, const QVariantMap &arguments) override;

private:
    QMap<QString, QString> _values;
};

// "file_selector": answers picks with scripted paths, in order; with none left it
// answers as if the user cancelled.
class FakeFileSelector : public FakeChannel
{
public:
    FakeFileSelector();

    void queuePath(const QString &path) { _answers.push_back(path); }
    void queueCancel() { _answers.push_back(std::nullopt); }
    int pendingAnswers() const { return int(_answers.size()); }

protected:
    QVariant handle(const QString &method, const QVariantMap &arguments) override;

private:
    std::deque<std::optional<QString>> _answers;
};

// "geolocation": a scripted service state, permission and position (Baghdad by default).
class FakeGeolocation : public FakeChannel
{
public:
    struct Position
    {
        double latitude = 33.3152;
        double longitude = 44.3661;
        double accuracy = 12.0;
        QDateTime timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    };

    FakeGeolocation();

    void setServiceEnabled(bool enabled) { _enabled = enabled; }
    // What checkPermission answers: "granted", "denied" or "deniedForever".
    void setPermission(const QString &permission) { _permission = permission; }
    // What requestPermission answers (and the permission from then on).
    void setRequestResult(const QString &permission) { _requestResult = permission; }
    void setPosition(const Position &position);
    // getCurrentPosition throws ChannelError(code, message) from now on.
    void setPositionError(const QString &code, const QString &message = {});
    const QString &permission() const { return _permission; }

protected:
    QVariant handle(const QString &method, const QVariantMap &arguments) override;

private:
    bool _enabled = true;
    QString _permission = QStringLiteral("granted");
    QString _requestResult = QStringLiteral("granted");
    Position _position;
    std::optional<std::pair<QString, QString>> _positionError;
};

// "printing": records every document sent to print.
class FakePrinting : public FakeChannel
{
public:
    struct Job
    {
        QString name;
        QByteArray bytes;
    };

    FakePrinting();

    const QList<Job> &jobs() const { return _jobs; }
    // What printPdf answers: true when printed, false when the user cancelled.
    void setResult(bool printed) { _result = printed; }

protected:
    QVariant handle(const QString &method, const QVariantMap &arguments) override;

private:
    QList<Job> _jobs;
    bool _result = true;
};

// "url_launcher": records launched addresses. Like the real plugin it launches
// only http, https and tel addresses and answers false for any other.
class FakeUrlLauncher : public FakeChannel
{
public:
    FakeUrlLauncher();

    const QStringList &launched() const { return _launched; }
    void setCanLaunch(bool canLaunch) { _canLaunch = canLaunch; }
    void setLaunchResult(bool launched) { _launchResult = launched; }

protected:
    QVariant handle(const QString &method, const QVariantMap &arguments) override;

private:
    static bool isAllowed(const QString &url);

    QStringList _launched;
    bool _canLaunch = true;
    bool _launchResult = true;
};

// All five fakes on one messenger (its own, or another given to install()).
class ChannelFakes
{
public:
    ChannelFakes();
    explicit ChannelFakes(engine::Messenger &messenger);
    void install(engine::Messenger &messenger);

    engine::Messenger messenger;
    FakeSecureStorage secureStorage;
    FakeFileSelector fileSelector;
    FakeGeolocation geolocation;
    FakePrinting printing;
    FakeUrlLauncher urlLauncher;
};

} // namespace testsupport
