/*
 * Passes the settings through as plain JSON objects, so no key is checked, renamed or dropped here
 * in either direction.
 */
#include "apis/cms_api.h"

#include "services/network/api_client.h"

using namespace Qt::StringLiterals;

CmsApi::CmsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QJsonObject> CmsApi::getSettings()
{
    co_return co_await _client.getMap(u"cms/settings/"_s, true);
}

QCoro::Task<QJsonObject> CmsApi::updateSettings(QJsonObject settings)
{
    co_return co_await _client.patchMap(u"admin/cms/settings/"_s, settings);
}
