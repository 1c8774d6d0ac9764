#pragma once

#include <QJsonObject>
#include <QString>

// The merchant's identity documents. The document addresses are kept exactly as sent.
struct MerchantKycSummary
{
    QString legalName;
    QString nationalIdOrBusinessId;
    QString documentFront;
    QString documentBack;
    QString businessLicense;
    // the reviewer's remarks
    QString reviewNotes;

    static MerchantKycSummary fromJson(const QJsonObject &json);

    bool operator==(const MerchantKycSummary &) const = default;
};
