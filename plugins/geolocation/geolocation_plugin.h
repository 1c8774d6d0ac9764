#pragma once

#include "plugins/common/channel_plugin.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <functional>

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// "geolocation": whether a position source exists, the permission to use it, and
// one current position. Qt Positioning has no permission requests: where a source
// exists the permission is "granted", where none exists it is "denied".
class GeolocationPlugin : public ChannelPlugin
{
    Q_OBJECT

public:
    // Makes the system's position source; null when there is none.
    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    static constexpr int defaultTimeoutMs = 30000;

    explicit GeolocationPlugin(SourceFactory factory = {});

    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    QGeoPositionInfoSource *_source();
    QCoro::Task<QVariant> _currentPosition(int timeoutMs);

    SourceFactory _factory;
    QPointer<QGeoPositionInfoSource> _sourceObject;
};

} // namespace plugins

void registerGeolocationPlugin(engine::PluginRegistrar &registrar);
