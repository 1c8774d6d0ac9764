#pragma once

#include "classes/enums/status_vocabulary.h"

#include <QJsonObject>
#include <QString>

// A brand of the catalogue; a platform brand has no merchant.
struct AdminBrandModel
{
    QString id;
    QString merchantId;
    QString merchantName;
    QString name;
    QString status;

    static AdminBrandModel fromJson(const QJsonObject &json);

    bool isActive() const { return accountstatus::isActive(status); }
};
