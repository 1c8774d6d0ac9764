#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One order line. Its "product_snapshot" is not kept but must be an object when sent.
struct OrderItemModel
{
    QString id;
    std::optional<QString> productSlug;
    QString titleSnapshot;
    // the variant as ordered; pages show its "option_summary"
    QJsonObject variantSnapshot;
    qint64 unitPriceMinor = 0;
    qint64 quantity = 0;
    qint64 lineTotalMinor = 0;
    bool canReview = false;
    // empty when the line has no review
    QString reviewId;
    std::optional<qint64> reviewRating;
    QString reviewComment;

    static OrderItemModel fromJson(const QJsonObject &json);

    bool operator==(const OrderItemModel &) const = default;
};
