#pragma once

#include "classes/models/merchant/merchant_assignable_driver_summary.h"
#include "classes/models/merchant/merchant_order_company_summary.h"
#include "classes/models/order/order_model.h"
#include "utils/localization/app_localizations.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppTextField;
class QBoxLayout;

// The sheet that gives an order to a carrier: the payout, then the store's drivers (the
// store itself first when it delivers) and its delivery companies. A tap on one closes
// the sheet with the choice once the payout reads as a whole number of 0 or more; else
// the payout field says what is wrong. Its answer: "driverId" or "orderCompanyId", and
// "fee". The payout is prefilled in whole dinars: the shipment's payout, else the order's
// delivery fee when that is in dinars too.
// Parts: "merchantAssignSheet" + "Title", "Fee", "Hint", "None", "Drivers", "Companies";
// rows "merchantAssignDriver", "merchantAssignCompany".
class MerchantAssignmentSheet : public QWidget
{
public:
    MerchantAssignmentSheet(const OrderModel &order, const QList<MerchantAssignableDriverSummary> &drivers,
                            const QList<MerchantOrderCompanySummary> &companies,
                            const AppLocalizations &texts, const QString &language);

private:
    void _buildFee(QBoxLayout *column, const OrderModel &order, const QString &language);
    void _buildDrivers(QBoxLayout *column, const QList<MerchantAssignableDriverSummary> &drivers);
    void _buildCompanies(QBoxLayout *column, const QList<MerchantOrderCompanySummary> &companies);
    void _choose(const QString &driverId, const QString &companyId);

    AppLocalizations _texts;
    AppTextField *_fee = nullptr;
};
