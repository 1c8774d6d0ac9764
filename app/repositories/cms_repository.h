#pragma once

#include "apis/cms_api.h"

// Forwards every content settings call to CmsApi unchanged.
class CmsRepository
{
public:
    explicit CmsRepository(CmsApi &api)
        : _api(api)
    { }

    QCoro::Task<QJsonObject> getSettings() { return _api.getSettings(); }
    QCoro::Task<QJsonObject> updateSettings(QJsonObject settings)
    {
        return _api.updateSettings(std::move(settings));
    }

private:
    CmsApi &_api;
};
