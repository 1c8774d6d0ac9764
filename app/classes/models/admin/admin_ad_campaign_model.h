/*
 * Holds one campaign as plain values together with its review predicates. A default-constructed
 * record counts as pending, is inactive and has a fee of zero.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A merchant's advertising campaign awaiting or past review.
struct AdminAdCampaignModel
{
    QString id;
    QString merchantName;
    QString merchantOwnerName;
    QString duration;
    QString title;
    QString body;
    // Kept as sent, not resolved.
    QString image;
    QString approvalStatus = QStringLiteral("pending");
    QString reviewNotes;
    qint64 feeMinor = 0;
    bool isActive = false;
    // Either date may be absent, so check each one before reading its value.
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;

    static AdminAdCampaignModel fromJson(const QJsonObject &json);

    bool isPending() const;
    bool isApproved() const;
    bool isRejected() const;
};
