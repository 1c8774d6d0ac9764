#pragma once

#include "classes/enums/status_vocabulary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A merchant account as the administration manages it.
struct AdminMerchantModel
{
    QString id;
    QString ownerId;
    QString ownerName;
    QString ownerPhoneNumber;
    QString storeNameAr;
    QString storeNameKu;
    QString storeNameEn;
    QString slug;
    QString status;
    qint64 commissionRateBps = 0;
    QString supportPhone;
    bool pickupEnabled = false;
    bool deliveryEnabled = false;
    bool canAddProduct = true;
    bool canChatWithCustomer = true;
    bool canSellOnDebt = false;
    qint64 walletAvailableMinor = 0;
    qint64 walletPendingMinor = 0;
    QString kycLegalName;
    QString kycReviewStatus;
    QString kycReviewNotes;
    QString kycDocumentFront;
    QString kycDocumentBack;
    QString kycBusinessLicense;
    QString payoutMethod;
    bool payoutVerified = false;
    std::optional<QDateTime> createdAt;

    static AdminMerchantModel fromJson(const QJsonObject &json);

    // The first non-empty store name (Arabic, Kurdish, English), else the slug,
    // whatever the display language.
    QString displayName() const;

    bool isPending() const { return reviewstatus::isPending(status); }
    bool isApproved() const { return reviewstatus::isApproved(status); }
    bool isBanned() const { return accountstatus::isBanned(status); }
    // The identity review the quick approval sends: approved where the store sent its
    // documents, none otherwise (the store is approved, its identity review is left).
    QString quickApprovalKycStatus() const
    {
        return kycReviewStatus.isEmpty() ? QString() : QStringLiteral("approved");
    }
    bool isKycApproved() const { return reviewstatus::isApproved(kycReviewStatus); }
    bool isKycRejected() const { return reviewstatus::isRejected(kycReviewStatus); }
    // Refused, suspended or banned, or its identity papers were refused.
    bool isFlagged() const
    {
        return reviewstatus::isRejected(status) || accountstatus::isSuspended(status) || isBanned()
            || isKycRejected();
    }
    // The store or its identity papers wait for a review (papers not sent count too).
    bool isAwaitingReview() const
    {
        return isPending() || reviewstatus::isPending(kycReviewStatus) || kycReviewStatus.isEmpty();
    }
};
