#pragma once

#include <QJsonObject>
#include <QString>

// What only a sponge product has.
struct SpongeDetails
{
    // in centimetres; 200 when the server sends none or 0
    qint64 defaultLengthCm = 200;
    QString grade;

    static SpongeDetails fromJson(const QJsonObject &json);

    bool operator==(const SpongeDetails &) const = default;
};
