#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QSet>

class FilteredListHeader;
class PageStates;
class RecordList;
struct AdminMerchantModel;

// The merchants section of the administration console: the stores the server lists,
// filtered into the review queue, approved, flagged or all, under a header card that
// counts the queue. A card shows the owner, the phones, the identity review, the payout
// method, the balance and the three permissions; "Approve" approves the account and its
// identity review at once (its button waits while the request runs, a refusal is shown),
// "Review KYC" and the permission chips open the moderation sheet, and a tap on the card
// opens the merchant's page. A first load that failed shows the error with a retry.
// Parts: "adminMerchantsLoading", "adminMerchantsError", "adminMerchantsEmpty",
// "adminMerchantsList" (rows "adminMerchantCard"), "adminMerchantsCount",
// "adminMerchantsFilter" (segments "segment_<filter>"), "adminMerchantsFilterEmpty".
class AdminMerchantsScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminMerchantsScreen(QWidget *parent = nullptr);

    const QString &filter() const { return _filter; }
    // Whether `merchant` is listed under `filter` ("pending", "approved", "flagged", "all";
    // anything else counts as "pending").
    static bool passes(const AdminMerchantModel &merchant, const QString &filter);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _approve(QString merchantId, QString kycReviewStatus);
    QCoro::Task<> _review(QString merchantId);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    FilteredListHeader *_header = nullptr;
    QString _filter = QStringLiteral("pending");
    // The merchants whose approval runs now: their buttons wait for it.
    QSet<QString> _approving;
};
