#pragma once

#include "classes/models/order/refund_request_model.h"
#include "utils/localization/app_localizations.h"

#include <QWidget>
#include <functional>

class AppCard;
class Pill;
class PrimaryButton;
class QLabel;
class QPushButton;
class RefundStatusChip;

// A customer's return request as the merchant decides it: what is returned (the line or
// the whole order) with the refund status, the reason, the details and the amount; on
// the returns list also the order's number, the customer and the time, and a button
// that opens the order. While the return waits ("requested") it offers reject
// (disabled while the store's work runs) and approve (a spinner while it runs); no
// confirmation is asked. Parts: "merchantReturnCardNumber", "merchantReturnCardStatus",
// "merchantReturnCardItem", "merchantReturnCardCustomer", "merchantReturnCardPhone",
// "merchantReturnCardReason", "merchantReturnCardDetails", "merchantReturnCardAmount",
// "merchantReturnCardCreated", "merchantReturnCardView", "merchantReturnCardReject",
// "merchantReturnCardApprove".
class MerchantRefundCard : public QWidget
{
    Q_OBJECT

public:
    struct Context
    {
        AppLocalizations texts;
        QString language;
        QString currency = QStringLiteral("IQD");
        bool busy = false;
        bool showOrderNumber = false;
        bool showCustomer = false;
        std::function<void()> onViewOrder = {}; // none: no view button
        std::function<void(QString)> onDecide = {}; // "approved" or "rejected"
    };

    explicit MerchantRefundCard(QWidget *parent = nullptr);

    void setRefund(const RefundRequestModel &refund, const Context &context);

private:
    AppCard *_card = nullptr;
    QLabel *_number = nullptr;
    RefundStatusChip *_status = nullptr;
    QLabel *_item = nullptr;
    QLabel *_customer = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_reason = nullptr;
    QLabel *_details = nullptr;
    QLabel *_amount = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_view = nullptr;
    QPushButton *_reject = nullptr;
    PrimaryButton *_approve = nullptr;
    std::function<void()> _onViewOrder;
    std::function<void(QString)> _onDecide;
};
