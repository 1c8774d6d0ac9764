#include "secure_storage_plugin.h"

#include "engine/plugin_registrar.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace plugins {

namespace {

struct JobResult
{
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString = QStringLiteral("the request was dropped before it finished");
    QString text;
    bool timedOut = false;
};

// Starts the job and waits for it, at most `timeout`. QtKeychain may report inside
// start() (no session bus, for one), so the answer is taken before the wait begins. A
// job that has not answered by then is left to finish on its own (it deletes itself);
// its late answer reaches nobody, since every connection here ends with `done`.
QCoro::Task<JobResult> runJob(QKeychain::Job *job, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds reportedTimeout)
{
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    Completion done;
    JobResult result;
    QObject::connect(job, &QKeychain::Job::finished, &done, [&result, &done](QKeychain::Job *finished) {
        result.error = finished->error();
        result.errorString = finished->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            result.text = read->textData();
        done.complete();
    });
    QObject::connect(job, &QObject::destroyed, &done, [&done] { done.complete(); });
    // A keyring being unlocked by its user answers within this time; with no session
    // bus, D-Bus may start a keyring whose prompt nobody ever sees.
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(&clock, &QTimer::timeout, &done, [&result, &done, reportedTimeout] {
        result.timedOut = true;
        result.errorString
            = QStringLiteral("it did not answer within %1 s").arg(double(reportedTimeout.count()) / 1000.0);
        done.complete();
    });
    clock.start(timeout);
    job->start();
    co_await done.wait();
    co_return result;
}

// Whether this desktop session has a message bus to reach a keyring on. Without an
// address D-Bus would start a bus of its own ("autolaunch"), and with it a keyring that
// asks the user to choose a password for a new keyring nobody asked for; so without
// one there is no protected store, and that is said at once.
bool hasSessionBus()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // The user's bus of a systemd session, which D-Bus finds without an address.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
    return true;
#endif
}

void requireSessionBus()
{
    if (!hasSessionBus())
        throw engine::ChannelError(QStringLiteral("unavailable"),
                                   QStringLiteral("The system's protected store is not available: "
                                                  "no session bus is running"));
}

[[noreturn]] void throwStoreError(const JobResult &result)
{
    const QString detail
        = result.errorString.isEmpty() ? QStringLiteral("unknown error") : result.errorString;
    if (!result.timedOut
        && (result.error == QKeychain::AccessDenied || result.error == QKeychain::AccessDeniedByUser))
        throw engine::ChannelError(QStringLiteral("refused"),
                                   QStringLiteral("The protected store refused access: %1").arg(detail));
    throw engine::ChannelError(
        QStringLiteral("unavailable"),
        QStringLiteral("The system's protected store is not available: %1").arg(detail));
}

// The store's own name for a key. Windows' credential store keeps one flat list of
// names for every program, and QtKeychain names a credential by its key alone, so
// there the key goes under this program's service name ("kestova/access_token").
QString storeKey(const QString &service, const QString &key)
{
#ifdef Q_OS_WIN
    return service + QLatin1Char('/') + key;
#else
    Q_UNUSED(service);
    return key;
#endif
}

QString requireKey(const QVariantMap &arguments)
{
    const QString key = requireString(arguments, QStringLiteral("key"));
    if (key.isEmpty())
        throw engine::ChannelError::badArguments(QStringLiteral("The key must not be empty"));
    return key;
}

} // namespace

SecureStoragePlugin::SecureStoragePlugin(QString service, std::chrono::milliseconds jobTimeout)
    : ChannelPlugin(QStringLiteral("secure_storage"))
    , _service(std::move(service))
    , _jobTimeout(jobTimeout)
{ }

QCoro::Task<QVariant> SecureStoragePlugin::handle(QString method, QVariant arguments)
{
    if (method == QLatin1String("writeAll")) {
        const QVariant entries = argumentMap(arguments).value(QStringLiteral("entries"));
        if (entries.typeId() != QMetaType::QVariantList)
            throw engine::ChannelError::badArguments(
                QStringLiteral("The argument \"entries\" must be a list of keys with values"));
        QList<std::pair<QString, QString>> pairs;
        for (const QVariant &entry : entries.toList()) {
            const QVariantMap map = argumentMap(entry);
            pairs.append({ requireKey(map), requireString(map, QStringLiteral("value")) });
        }
        // One deadline for all of them: a keyring that took its time over the first
        // entry does not get it again for each of the others.
        const QDeadlineTimer deadline(_jobTimeout);
        for (const auto &[key, value] : std::as_const(pairs))
            co_await _write(key, value, deadline);
        co_return QVariant();
    }
    if (method == QLatin1String("read")) {
        const std::optional<QString> value = co_await _read(requireKey(argumentMap(arguments)));
        co_return value ? QVariant(*value) : QVariant();
    }
    if (method == QLatin1String("write")) {
        const QVariantMap map = argumentMap(arguments);
        const QString key = requireKey(map);
        co_await _write(key, requireString(map, QStringLiteral("value")), QDeadlineTimer(_jobTimeout));
        co_return QVariant();
    }
    if (method == QLatin1String("delete")) {
        co_await _delete(requireKey(argumentMap(arguments)));
        co_return QVariant();
    }
    if (method == QLatin1String("readAll")) {
        const QVariant keys = argumentMap(arguments).value(QStringLiteral("keys"));
        if (keys.typeId() != QMetaType::QStringList)
            throw engine::ChannelError::badArguments(
                QStringLiteral("The argument \"keys\" must be a list of texts"));
        QVariantMap found;
        for (const QString &key : keys.toStringList()) {
            if (key.isEmpty() || found.contains(key))
                continue;
            if (const std::optional<QString> value = co_await _read(key))
                found.insert(key, *value);
        }
        co_return QVariant(found);
    }
    throw unknownMethod(method);
}

QCoro::Task<std::optional<QString>> SecureStoragePlugin::_read(QString key)
{
    requireSessionBus();
    auto *job = new QKeychain::ReadPasswordJob(_service, this);
    job->setKey(storeKey(_service, key));
    const JobResult result = co_await runJob(job, _jobTimeout, _jobTimeout);
    if (!result.timedOut && result.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (result.timedOut || result.error != QKeychain::NoError)
        throwStoreError(result);
    co_return result.text;
}

QCoro::Task<> SecureStoragePlugin::_write(QString key, QString value, QDeadlineTimer deadline)
{
    requireSessionBus();
    const std::chrono::milliseconds left(std::max<qint64>(deadline.remainingTime(), 0));
    if (left.count() == 0)
        throwStoreError(
            { .error = QKeychain::OtherError,
              .errorString
              = QStringLiteral("it did not answer within %1 s").arg(double(_jobTimeout.count()) / 1000.0),
              .timedOut = true });
    auto *job = new QKeychain::WritePasswordJob(_service, this);
    job->setKey(storeKey(_service, key));
    job->setTextData(value);
    const JobResult result = co_await runJob(job, left, _jobTimeout);
    if (result.timedOut || result.error != QKeychain::NoError)
        throwStoreError(result);
}

QCoro::Task<> SecureStoragePlugin::_delete(QString key)
{
    requireSessionBus();
    auto *job = new QKeychain::DeletePasswordJob(_service, this);
    job->setKey(storeKey(_service, key));
    const JobResult result = co_await runJob(job, _jobTimeout, _jobTimeout);
    // Deleting what is not there leaves the store as asked.
    if (result.timedOut || (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound))
        throwStoreError(result);
}

} // namespace plugins

void registerSecureStoragePlugin(engine::PluginRegistrar &registrar)
{
    auto plugin = std::make_unique<plugins::SecureStoragePlugin>(QStringLiteral("kestova"));
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}
