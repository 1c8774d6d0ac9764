/*
 * Keeps one process-wide address with the values derived from it, built on first use by current().
 * Every getter reads that record, and _use() is the one place that replaces it, called when a
 * Scope begins and when it ends. Scopes therefore have to end in the reverse order of their
 * making.
 */
#include "utils/config/app_config.h"

#include "build_config.h"

using namespace Qt::StringLiterals;

namespace {

struct Address
{
    QUrl base;
    QUrl origin;
    QString mediaOrigin;
    int generation = 0;
};

void fill(Address &address, const QUrl &apiBaseUrl)
{
    address.base = apiBaseUrl.isEmpty() ? QUrl(QString::fromUtf8(buildconfig::apiBaseUrl)) : apiBaseUrl;
    address.origin = address.base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    address.mediaOrigin = AppConfig::resolveMediaUrl(u"/"_s, address.origin);
    address.mediaOrigin.chop(1);
}

Address &current()
{
    static Address address = [] {
        Address built;
        fill(built, QUrl());
        return built;
    }();
    return address;
}

} // namespace

QString AppConfig::apiBaseUrl()
{
    return current().base.toString();
}

QUrl AppConfig::apiBaseUri()
{
    return current().base;
}

QUrl AppConfig::apiOriginUri()
{
    return current().origin;
}

const QString &AppConfig::mediaOrigin()
{
    return current().mediaOrigin;
}

int AppConfig::generation()
{
    return current().generation;
}

QString AppConfig::resolveMediaUrl(const QString &text)
{
    return resolveMediaUrl(text, current().origin);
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

void AppConfig::_use(const QUrl &apiBaseUrl)
{
    Address &address = current();
    const int generation = address.generation;
    fill(address, apiBaseUrl);
    // Counts on even when the earlier address returns: 0 before a first Scope, 1 inside it, 2
    // after it, so nothing cached inside passes as current.
    address.generation = generation + 1;
}

AppConfig::Scope::Scope(const QUrl &apiBaseUrl)
    : _previous(current().base)
{
    _use(apiBaseUrl);
}

AppConfig::Scope::~Scope()
{
    _use(_previous);
}
