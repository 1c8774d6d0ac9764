#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One delivery address of the signed-in user. An empty id is an address not yet saved.
struct AddressModel
{
    QString id;
    QString label;
    QString city;
    QString district;
    QString street;
    QString building;
    QString landmark;
    std::optional<QString> latitude; // the text form of the server's value
    std::optional<QString> longitude;
    bool isDefault = false;
    QString deliveryNotes;

    static AddressModel fromJson(const QJsonObject &json);

    // The body that creates or changes the address: every field but the id, latitude
    // and longitude as texts or null.
    QJsonObject toCreatePayload() const;

    // "City, District, Street, Building", leaving out the blank ones.
    QString singleLineSummary() const;

    friend bool operator==(const AddressModel &, const AddressModel &) = default;
};
