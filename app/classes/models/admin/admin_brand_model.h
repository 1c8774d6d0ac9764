#pragma once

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
};
