#pragma once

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
};
