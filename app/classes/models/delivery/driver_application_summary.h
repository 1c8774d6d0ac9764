/*
 * Holds a driver application as plain data, with separate status strings for the application
 * itself, the merchant's decision and the administration's decision. A static factory builds it
 * from JSON, and the const predicates answer questions about it without changing it.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// An application to become a driver, with the sponsoring merchant's and the
// administration's decisions.
struct DriverApplicationSummary
{
    QString id;
    QString applicantName;
    QString applicantPhoneNumber;
    QString status = QStringLiteral("pending");
    QString approvalPath = QStringLiteral("platform");
    QString vehicleType;
    QString city;
    QString serviceArea;
    QString nationalId;
    QString driverLicenseNumber;
    QString vehiclePlateNumber;
    QString experienceNotes;
    QString preferredMerchantName;
    QString preferredMerchantPhone;
    // Starts as "not_required" while the other two statuses start as "pending", so a
    // default-constructed application has no merchant decision outstanding.
    QString merchantDecisionStatus = QStringLiteral("not_required");
    QString merchantDecisionNotes;
    QString adminDecisionStatus = QStringLiteral("pending");
    QString adminDecisionNotes;
    std::optional<QDateTime> submittedAt;
    std::optional<QDateTime> reviewedAt;

    static DriverApplicationSummary fromJson(const QJsonObject &json);

    bool isApproved() const;
    bool isRejected() const;
    bool isMerchantSponsored() const;
    bool canMerchantReview() const;
    bool canAdminReview() const;
};
