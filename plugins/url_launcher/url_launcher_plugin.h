#pragma once

#include "plugins/common/channel_plugin.h"

#include <QUrl>
#include <functional>
#include <optional>

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// "url_launcher": opens web pages and phone numbers in the system's applications.
// Only http and https addresses with a host and "tel:" numbers of digits with an
// optional leading "+" are ever opened; everything else is refused.
class UrlLauncherPlugin : public ChannelPlugin
{
    Q_OBJECT

public:
    // Hands a checked address to the system; true when it was handed over.
    using Opener = std::function<bool(const QUrl &url)>;

    explicit UrlLauncherPlugin(Opener opener = {});

    // The address to open, or none when it is refused.
    static std::optional<QUrl> launchableUrl(const QString &text);

    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    Opener _opener;
};

} // namespace plugins

void registerUrlLauncherPlugin(engine::PluginRegistrar &registrar);
