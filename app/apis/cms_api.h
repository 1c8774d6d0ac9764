#pragma once

#include <QCoroTask>
#include <QJsonObject>

class ApiClient;

// The content settings on the server: read by everyone (also signed out), written by
// administrators.
class CmsApi
{
public:
    explicit CmsApi(ApiClient &client);

    // GET "cms/settings/" without the bearer token; the answer's map.
    QCoro::Task<QJsonObject> getSettings();
    // PATCH "admin/cms/settings/" with the map as body; the answer's map.
    QCoro::Task<QJsonObject> updateSettings(QJsonObject settings);

private:
    ApiClient &_client;
};
