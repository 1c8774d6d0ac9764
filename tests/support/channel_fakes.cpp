/*
 * Plays the platform side of five channels for tests, without touching the system. install()
 * registers a handler with a messenger; each call then runs through _call(), which records it,
 * settles whether it fails, waits out the latency unless the fake is synchronous, and finally
 * throws a ChannelError or passes the call to the handle() of the concrete fake. Tests steer the
 * fakes through the state they keep, such as stored values, queued answers and planned failures,
 * and read back what was recorded. ChannelFakes puts all five on one messenger.
 */
#include "channel_fakes.h"

#include <QCoroTimer>
#include <QPointer>
#include <QUrl>

namespace testsupport {

using engine::ChannelError;

namespace {

// The co_return is never reached, but it makes this a coroutine: the error is then kept in the
// task and thrown where the caller awaits it, not at the call itself.
QCoro::Task<QVariant> failedCall(QString code, QString message)
{
    throw ChannelError(std::move(code), message);
    co_return QVariant();
}

const QString unavailable = QStringLiteral("unavailable");

} // namespace

// ---------------------------------------------------------------- base

FakeChannel::FakeChannel(QString name)
    : _name(std::move(name))
    , _self(std::make_shared<FakeChannel *>(this))
{ }

// Installed handlers share the cell and may outlive the fake. Emptying it here tells them that the
// fake is gone.
FakeChannel::~FakeChannel()
{
    *_self = nullptr;
}

void FakeChannel::install(engine::Messenger &messenger)
{
    // Not a coroutine: the captured cell is read before the lambda returns.
    messenger.setHandler(_name, [cell = _self](QString method, QVariant arguments) {
        if (FakeChannel *fake = *cell)
            return fake->_call(std::move(method), std::move(arguments));
        return failedCall(unavailable, QStringLiteral("The fake platform service is gone."));
    });
}

// Matches the name exactly, so an empty name does not mean all calls here as it does in
// callCount().
QList<ChannelCall> FakeChannel::calls(const QString &method) const
{
    QList<ChannelCall> found;
    for (const ChannelCall &call : _calls)
        if (call.method == method)
            found.append(call);
    return found;
}

int FakeChannel::callCount(const QString &method) const
{
    if (method.isEmpty())
        return int(_calls.size());
    return int(calls(method).size());
}

// Plans one failure, used up by the first call that matches. An empty method matches any call, and
// an empty message is replaced by the code.
void FakeChannel::failNext(const QString &code, const QString &message, const QString &method)
{
    _failures.push_back(Failure { method, code, message.isEmpty() ? code : message });
}

// Stays in force until stopFailing(), and a later failAll() replaces it.
void FakeChannel::failAll(const QString &code, const QString &message)
{
    _failAll = Failure { {}, code, message.isEmpty() ? code : message };
}

// Calls already waiting out their latency still fail, because _call() took its own copy of the
// failure.
void FakeChannel::stopFailing()
{
    _failAll.reset();
    _failures.clear();
}

namespace {
// One count for all fakes together. It lives outside the objects so that a call can still lower it
// after its fake was destroyed.
int inFlight = 0;
} // namespace

// Synchronous calls are not counted, since they never wait.
int FakeChannel::callsInFlight()
{
    return inFlight;
}

// The parameters are taken by value because the coroutine can outlive the caller's variables while
// it sleeps.
QCoro::Task<QVariant> FakeChannel::_call(QString method, QVariant arguments)
{
    QPointer<FakeChannel> self(this);
    // Anything that is not a map becomes an empty one, so a required key is then reported as
    // missing by handle().
    const QVariantMap map = arguments.toMap();
    // Recorded before the failure is settled, so failed calls appear in calls() too.
    _calls.append(ChannelCall { method, map });

    // Whether this call fails is decided when it is made.
    std::optional<Failure> failure = _failAll;
    // A standing failure goes first and leaves the planned ones in place for later.
    if (!failure) {
        // The oldest match wins, not simply the oldest entry: with failures planned for "write"
        // and then for any method, a "read" takes the second and the first keeps waiting for a
        // "write".
        for (auto it = _failures.begin(); it != _failures.end(); ++it) {
            if (it->method.isEmpty() || it->method == method) {
                failure = *it;
                _failures.erase(it);
                break;
            }
        }
    }

    if (!_synchronous) {
        ++inFlight;
        co_await QCoro::sleepFor(_latency);
        --inFlight;
        // The fake may have been destroyed during the sleep, so no member may be used before this
        // check.
        if (!self)
            throw ChannelError(unavailable, QStringLiteral("The fake platform service is gone."));
    }
    if (failure)
        throw ChannelError(failure->code, failure->message);
    co_return handle(method, map);
}

// Compares the type without converting: a number or a missing key is refused, while an empty text
// passes.
QString FakeChannel::requireString(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        throw ChannelError(ChannelError::invalidArguments, QStringLiteral("\"%1\" must be a text").arg(key));
    return value.toString();
}

// Throws in every case, which is why the handlers can end with it and return nothing afterwards.
void FakeChannel::unknownMethod(const QString &channel, const QString &method)
{
    throw ChannelError(ChannelError::unknownMethod,
                       QStringLiteral("The channel \"%1\" has no method \"%2\"").arg(channel, method));
}

// ---------------------------------------------------------------- secure_storage

FakeSecureStorage::FakeSecureStorage()
    : FakeChannel(QStringLiteral("secure_storage"))
{ }

QVariant FakeSecureStorage::handle(const QString &method, const QVariantMap &arguments)
{
    if (method == u"read") {
        const QString key = requireString(arguments, QStringLiteral("key"));
        // An absent key gives an invalid QVariant, which differs from a stored empty text.
        return _values.contains(key) ? QVariant(_values.value(key)) : QVariant();
    }
    if (method == u"write") {
        const QString key = requireString(arguments, QStringLiteral("key"));
        _values.insert(key, requireString(arguments, QStringLiteral("value")));
        return {};
    }
    if (method == u"writeAll") {
        const QVariant entries = arguments.value(QStringLiteral("entries"));
        if (entries.typeId() != QMetaType::QVariantList)
            throw ChannelError(ChannelError::invalidArguments, QStringLiteral("\"entries\" must be a list"));
        // Entries are stored one at a time, so those before a malformed entry are already kept
        // when it throws.
        for (const QVariant &entry : entries.toList()) {
            const QVariantMap map = entry.toMap();
            _values.insert(requireString(map, QStringLiteral("key")),
                           requireString(map, QStringLiteral("value")));
        }
        return {};
    }
    if (method == u"delete") {
        _values.remove(requireString(arguments, QStringLiteral("key")));
        return {};
    }
    if (method == u"readAll") {
        const QVariant keys = arguments.value(QStringLiteral("keys"));
        // Both list types are accepted, as the keys may come as a QStringList or as a list of
        // variants; toStringList() reads either.
        if (keys.typeId() != QMetaType::QStringList && keys.typeId() != QMetaType::QVariantList)
            throw ChannelError(ChannelError::invalidArguments,
                               QStringLiteral("\"keys\" must be a list of texts"));
        QVariantMap found;
        for (const QString &key : keys.toStringList())
            if (_values.contains(key))
                found.insert(key, _values.value(key));
        return found;
    }
    unknownMethod(channelName(), method);
}

// ---------------------------------------------------------------- file_selector

FakeFileSelector::FakeFileSelector()
    : FakeChannel(QStringLiteral("file_selector"))
{ }

QVariant FakeFileSelector::handle(const QString &method, const QVariantMap &arguments)
{
    if (method == u"pickFile")
        requireString(arguments, QStringLiteral("filter"));
    else if (method != u"pickImage" && method != u"pickVideo")
        unknownMethod(channelName(), method);
    // The method and its arguments are checked first, so a refused call uses up no answer. An
    // empty queue gives the same result as a queued answer without a path.
    if (_answers.empty())
        return {};
    const std::optional<QString> answer = _answers.front();
    _answers.pop_front();
    return answer ? QVariant(*answer) : QVariant();
}

// ---------------------------------------------------------------- geolocation

FakeGeolocation::FakeGeolocation()
    : FakeChannel(QStringLiteral("geolocation"))
{ }

void FakeGeolocation::setPosition(const Position &position)
{
    _position = position;
    _positionError.reset();
}

// The stored position stays, but the error hides it until setPosition() clears the error.
void FakeGeolocation::setPositionError(const QString &code, const QString &message)
{
    _positionError = std::pair(code, message.isEmpty() ? code : message);
}

QVariant FakeGeolocation::handle(const QString &method, const QVariantMap &)
{
    if (method == u"isServiceEnabled")
        return _enabled;
    if (method == u"checkPermission")
        return _permission;
    if (method == u"requestPermission") {
        // The outcome is kept, so a later checkPermission reports it as well.
        _permission = _requestResult;
        return _permission;
    }
    // Neither the permission nor the enabled flag is consulted here; a test that wants this call
    // to fail sets a position error.
    if (method == u"getCurrentPosition") {
        if (_positionError)
            throw ChannelError(_positionError->first, _positionError->second);
        return QVariantMap { { QStringLiteral("latitude"), _position.latitude },
                             { QStringLiteral("longitude"), _position.longitude },
                             { QStringLiteral("accuracy"), _position.accuracy },
                             { QStringLiteral("timestamp"), _position.timestamp } };
    }
    unknownMethod(channelName(), method);
}

// ---------------------------------------------------------------- printing

FakePrinting::FakePrinting()
    : FakeChannel(QStringLiteral("printing"))
{ }

QVariant FakePrinting::handle(const QString &method, const QVariantMap &arguments)
{
    if (method != u"printPdf")
        unknownMethod(channelName(), method);
    const QString name = requireString(arguments, QStringLiteral("name"));
    const QVariant bytes = arguments.value(QStringLiteral("bytes"));
    if (bytes.typeId() != QMetaType::QByteArray)
        throw ChannelError(ChannelError::invalidArguments, QStringLiteral("\"bytes\" must be bytes"));
    // Reached only when both arguments have the right type, so a refused call leaves no job
    // behind.
    _jobs.append(Job { name, bytes.toByteArray() });
    return _result;
}

// ---------------------------------------------------------------- url_launcher

FakeUrlLauncher::FakeUrlLauncher()
    : FakeChannel(QStringLiteral("url_launcher"))
{ }

bool FakeUrlLauncher::isAllowed(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"tel")
        return !parsed.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

QVariant FakeUrlLauncher::handle(const QString &method, const QVariantMap &arguments)
{
    if (method != u"canLaunch" && method != u"launch")
        unknownMethod(channelName(), method);
    const QString url = requireString(arguments, QStringLiteral("url"));
    if (method == u"canLaunch")
        return _canLaunch && isAllowed(url);
    // A refused address and a launch set to fail both answer false and are not recorded.
    // _canLaunch plays no part here.
    if (!isAllowed(url) || !_launchResult)
        return false;
    _launched.append(url);
    return true;
}

// ---------------------------------------------------------------- all five

ChannelFakes::ChannelFakes()
{
    install(messenger);
}

// The handlers go to the given messenger, and the member messenger gets none from this
// constructor.
ChannelFakes::ChannelFakes(engine::Messenger &other)
{
    install(other);
}

void ChannelFakes::install(engine::Messenger &target)
{
    secureStorage.install(target);
    fileSelector.install(target);
    geolocation.install(target);
    printing.install(target);
    urlLauncher.install(target);
}

} // namespace testsupport
