/*
 * Answers position queries from one lazily made Qt position source. handle() picks the method and
 * checks the timeout; _currentPosition() then connects to the source, asks for an update and
 * suspends on a Completion until a position, an error or the end of the source wakes it. The
 * outcome sits in two optionals, from which it builds a result map or throws a ChannelError.
 */
#include "geolocation_plugin.h"

#include "engine/plugin_registrar.h"

#include <QGeoPositionInfo>

class QWidget;

namespace plugins {

GeolocationPlugin::GeolocationPlugin(SourceFactory factory)
    : ChannelPlugin(QStringLiteral("geolocation"))
    , _factory(factory ? std::move(factory) : SourceFactory([](QObject *parent) {
        return QGeoPositionInfoSource::createDefaultSource(parent);
    }))
{ }

QGeoPositionInfoSource *GeolocationPlugin::_source()
{
    // Made at first use and kept; asked again while there is none.
    if (!_sourceObject)
        _sourceObject = _factory(this);
    // The plugin goes to the factory as parent, so the default source is deleted with it. Should
    // the source go earlier, the QPointer is null and the next call makes a new one.
    return _sourceObject;
}

QCoro::Task<QVariant> GeolocationPlugin::handle(QString method, QVariant arguments)
{
    if (method == QLatin1String("isServiceEnabled")) {
        QGeoPositionInfoSource *source = _source();
        // A source alone is not enough: one that reports no positioning methods counts as
        // disabled.
        co_return QVariant(
            source && source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods);
    }
    if (method == QLatin1String("checkPermission") || method == QLatin1String("requestPermission"))
        co_return QVariant(_source() ? QStringLiteral("granted") : QStringLiteral("denied"));
    if (method == QLatin1String("getCurrentPosition")) {
        const QVariant timeout = argumentMap(arguments).value(QStringLiteral("timeoutMs"));
        int timeoutMs = defaultTimeoutMs;
        if (timeout.isValid() && !timeout.isNull()) {
            bool ok = false;
            timeoutMs = timeout.toInt(&ok);
            // toInt() would also read the text "5000" as 5000, so texts are refused by their type.
            // The number 5000 passes; 0 and -1 do not.
            if (!ok || timeoutMs <= 0 || timeout.typeId() == QMetaType::QString)
                throw engine::ChannelError::badArguments(
                    QStringLiteral("The argument \"timeoutMs\" must be a positive number of milliseconds"));
        }
        co_return co_await _currentPosition(timeoutMs);
    }
    throw unknownMethod(method);
}

QCoro::Task<QVariant> GeolocationPlugin::_currentPosition(int timeoutMs)
{
    QPointer<QGeoPositionInfoSource> source = _source();
    if (!source)
        throw engine::ChannelError(QStringLiteral("unavailable"),
                                   QStringLiteral("No position source is available on this system"));

    Completion done;
    std::optional<QGeoPositionInfo> position;
    std::optional<QGeoPositionInfoSource::Error> error;
    // An invalid position does not end the wait; a later one, an error or the timeout still can.
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, &done,
                     [&position, &done](const QGeoPositionInfo &info) {
                         if (!info.isValid())
                             return;
                         position = info;
                         done.complete();
                     });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, &done,
                     [&error, &done](QGeoPositionInfoSource::Error code) {
                         error = code;
                         done.complete();
                     });
    // If the source is destroyed before it answers, both optionals stay empty and the switch below
    // reaches "unavailable" through ClosedError.
    QObject::connect(source, &QObject::destroyed, &done, [&done] { done.complete(); });
    // Asked for only after the connections are made, because a source may report an error from
    // inside this call.
    source->requestUpdate(timeoutMs);
    co_await done.wait();

    if (position) {
        QVariantMap result;
        result.insert(QStringLiteral("latitude"), position->coordinate().latitude());
        result.insert(QStringLiteral("longitude"), position->coordinate().longitude());
        // 0.0 stands for an accuracy the source did not give, not for an exact position.
        result.insert(QStringLiteral("accuracy"),
                      position->hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                          ? position->attribute(QGeoPositionInfo::HorizontalAccuracy)
                          : 0.0);
        result.insert(QStringLiteral("timestamp"), position->timestamp());
        co_return QVariant(result);
    }
    switch (error.value_or(QGeoPositionInfoSource::ClosedError)) {
    case QGeoPositionInfoSource::UpdateTimeoutError:
        throw engine::ChannelError(QStringLiteral("timeout"),
                                   QStringLiteral("No position was found within %1 ms").arg(timeoutMs));
    case QGeoPositionInfoSource::AccessError:
        throw engine::ChannelError(QStringLiteral("denied"),
                                   QStringLiteral("This program may not use the position source"));
    default:
        throw engine::ChannelError(QStringLiteral("unavailable"),
                                   QStringLiteral("The position source is not available"));
    }
}

} // namespace plugins

void registerGeolocationPlugin(engine::PluginRegistrar &registrar)
{
    auto plugin = std::make_unique<plugins::GeolocationPlugin>();
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}

// The entry the host resolves when it loads this library at the first position call.
extern "C" Q_DECL_EXPORT plugins::ChannelPlugin *kestova_make_geolocation_plugin(QWidget * /*dialogParent*/)
{
    // Returned without a parent and not attached to a messenger, so both are left to the caller.
    return new plugins::GeolocationPlugin();
}
