/*
 * Holds one review as plain values, with a reader from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// One product review.
struct ReviewModel
{
    QString id;
    QString customerName;
    qint64 rating = 0;
    QString comment;

    static ReviewModel fromJson(const QJsonObject &json);
};
