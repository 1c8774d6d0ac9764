#include "utils/config/app_config.h"

#include "build_config.h"

QString AppConfig::apiBaseUrl()
{
    return QString::fromUtf8(buildconfig::apiBaseUrl);
}

QUrl AppConfig::apiBaseUri()
{
    return QUrl(apiBaseUrl());
}

QUrl AppConfig::apiOriginUri()
{
    return apiBaseUri().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString AppConfig::resolveMediaUrl(const QString &text)
{
    return resolveMediaUrl(text, apiOriginUri());
}

QString AppConfig::resolveMediaUrl(const QString &text, const QUrl &origin)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QUrl parsed(trimmed);
    if (parsed.isValid() && !parsed.scheme().isEmpty())
        return parsed.toString(QUrl::FullyEncoded);
    const QString path = trimmed.startsWith(QLatin1Char('/')) ? trimmed : QLatin1Char('/') + trimmed;
    return origin.resolved(QUrl(path)).toString(QUrl::FullyEncoded);
}
