#pragma once

#include "classes/models/order/order_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class GuardedAction;
class QToolButton;

// One order in full for the administrator, read-only: the store and the number, the
// statuses, the customer and the notes, the delivery address, the lines, the money, and
// when there are any the shipment, the cash-on-delivery settlement and the refund
// requests; the status history last. The printer button hands the order's invoice to the
// print dialog in the page's language and waits for it: the button rests meanwhile and a
// failure is shown in the message bar.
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

    // A coordinate of the address as text: a number or a text as sent; none when absent
    // or null.
    static std::optional<QString> coordinateText(const QJsonValue &value);

protected:
    void build() override;

private:
    QCoro::Task<> _print();

    OrderModel _order;
    QString _locale;
    QToolButton *_printButton = nullptr;
    GuardedAction *_printing = nullptr;
};
