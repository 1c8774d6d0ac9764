#include "services/platform/url_launcher.h"

#include "engine/method_channel.h"

#include <QVariantMap>

namespace {
const QString channelName = QStringLiteral("url_launcher");
}

UrlLauncher::UrlLauncher(engine::Messenger &messenger)
    : _messenger(&messenger)
{ }

bool UrlLauncher::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    return scheme == u"tel";
}

QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url) const
{
    if (!isAllowed(url))
        co_return false;
    const QVariantMap arguments { { QStringLiteral("url"), url.toString(QUrl::FullyEncoded) } };
    const engine::MethodChannel channel(*_messenger, channelName);
    const QVariant answer = co_await channel.invokeMethod(QStringLiteral("canLaunch"), arguments);
    co_return answer.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url) const
{
    if (!isAllowed(url))
        co_return false;
    const QVariantMap arguments { { QStringLiteral("url"), url.toString(QUrl::FullyEncoded) } };
    const engine::MethodChannel channel(*_messenger, channelName);
    const QVariant answer = co_await channel.invokeMethod(QStringLiteral("launch"), arguments);
    co_return answer.toBool();
}
