#include "apis/cms_api.h"

#include "services/network/api_client.h"

CmsApi::CmsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QJsonObject> CmsApi::getSettings()
{
    co_return co_await _client.getMap(QStringLiteral("cms/settings/"), true);
}

QCoro::Task<QJsonObject> CmsApi::updateSettings(QJsonObject settings)
{
    co_return co_await _client.patchMap(QStringLiteral("admin/cms/settings/"), settings);
}
