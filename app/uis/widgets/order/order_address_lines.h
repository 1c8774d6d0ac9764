#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The delivery address an order keeps (as it was when the order was placed), in the
// lines the order pages show. A field may come as text or as a number; anything else
// reads as empty.
struct OrderAddressLines
{
    QString label;
    QString place; // "city, district", the separator also when both are empty
    QString street; // "street building"
    QString landmark;
    QString deliveryNotes;
    // "latitude, longitude" when both are given.
    std::optional<QString> coordinates;
    // The label, city, district, street, building and landmark that are given, in that
    // order: the address on one line.
    QStringList parts;

    static OrderAddressLines read(const QJsonObject &snapshot);
    // One field as text: a text as sent, a number in full; empty for anything else.
    static QString field(const QJsonObject &snapshot, const QString &key);
};
