#pragma once

#include "classes/models/order/order_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class GuardedAction;
class QToolButton;
class QVBoxLayout;

// One order in full for the administrator, read-only: the store and the number, the
// statuses, the customer and the notes, the delivery address, the lines, the money, and
// when there are any the shipment, the cash-on-delivery settlement and the refund
// requests; the status history last. The printer button hands the order's invoice to the
// print dialog in the page's language and waits for it: the button rests meanwhile and a
// failure is shown in the message bar. A change of language while it is open makes the
// sheet again in the new language (once a running print has ended).
// Parts: "adminOrderSheetMerchant", "adminOrderSheetNumber", "adminOrderSheetPrint",
// "adminOrderSheetStatus", "adminOrderSheetPaymentStatus", "adminOrderSheetDeliveryStatus",
// "adminOrderSheetPaymentMethod"; sections "adminOrderSheet" + "Customer", "Address",
// "Items", "Summary", "Shipment", "Cash", "Refunds", "Timeline" (each + "Section"), with
// their lines named in the .cpp.
class AdminOrderDetailSheet : public Screen
{
    Q_OBJECT

public:
    AdminOrderDetailSheet(OrderModel order, QString locale, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    void _buildHeader(QVBoxLayout *page);
    void _buildStatuses(QVBoxLayout *page);
    void _buildCustomer(QVBoxLayout *page);
    void _buildAddress(QVBoxLayout *page);
    void _buildItems(QVBoxLayout *page);
    void _buildSummary(QVBoxLayout *page);
    void _buildShipmentAndCash(QVBoxLayout *page);
    void _buildRefunds(QVBoxLayout *page);
    QString _money(qint64 minor) const;
    QCoro::Task<> _print();

    OrderModel _order;
    QString _locale;
    QToolButton *_printButton = nullptr;
    GuardedAction *_printing = nullptr;
};
