/*
 * Decides which addresses may leave the program and passes the accepted ones to an opener, which
 * is QDesktopServices unless another is given. Both channel methods use the same check, so
 * "canLaunch" and "launch" agree on what is refused.
 */
#include "url_launcher_plugin.h"

#include "engine/plugin_registrar.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace plugins {

// An empty opener is replaced here, so handle() can call _opener without a check.
UrlLauncherPlugin::UrlLauncherPlugin(Opener opener)
    : ChannelPlugin(QStringLiteral("url_launcher"))
    , _opener(opener ? std::move(opener)
                     : Opener([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{ }

std::optional<QUrl> UrlLauncherPlugin::launchableUrl(const QString &text)
{
    static const QRegularExpression phoneNumber(QStringLiteral("^\\+?[0-9]+$"));
    static const QString telPrefix = QStringLiteral("tel:");
    if (text.startsWith(telPrefix, Qt::CaseInsensitive)) {
        const QString number = text.mid(telPrefix.size());
        if (!phoneNumber.match(number).hasMatch())
            return std::nullopt;
        // Rebuilt from the checked digits alone.
        return QUrl(telPrefix + number);
    }

    // StrictMode makes a malformed address invalid where the tolerant parser would repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<QVariant> UrlLauncherPlugin::handle(QString method, QVariant arguments)
{
    const bool canLaunch = method == QLatin1String("canLaunch");
    if (!canLaunch && method != QLatin1String("launch"))
        throw unknownMethod(method);

    const QString text = requireString(argumentMap(arguments), QStringLiteral("url"));
    const std::optional<QUrl> url = launchableUrl(text);
    // "canLaunch" answers from the check alone and never reaches the opener; a refused address
    // makes "launch" answer false instead of throwing.
    if (canLaunch || !url)
        co_return QVariant(url.has_value());
    co_return QVariant(_opener(*url));
}

} // namespace plugins

void registerUrlLauncherPlugin(engine::PluginRegistrar &registrar)
{
    auto plugin = std::make_unique<plugins::UrlLauncherPlugin>();
    // Must come before the move below, which leaves plugin null.
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}
