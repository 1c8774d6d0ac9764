#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QHash>

class AppBar;
class AppCard;
class GuardedAction;
class OrderEventTimeline;
class OrderSectionCard;
class OrderStatusChip;
class PageStates;
class PrimaryButton;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RefreshableScrollPage;
struct OrderModel;

// The merchant's page for one order of the store, read from the merchant provider's
// orders (a change made elsewhere shows here at once): the number, status, total and
// time; the customer with the payment, delivery, payment-status and cash-collection
// lines; the pickup hand-off with the tracking code, the assignee and the payout, and
// the button that assigns the delivery to an own driver or a delivery company; the
// address, the notes and the lines; the next step on the ladder with a note, or the
// notice that the driver finishes the delivery; the cash confirmation; the return
// requests with their decisions; the workflow history. The app bar prints the invoice.
// Loads the order after its first frame; F5 loads it again. A first load that failed
// shows the error with a retry.
// Parts: "merchantOrderPrint", "merchantOrderLoading", "merchantOrderError",
// "merchantOrderNotFound", "merchantOrderPage", "merchantOrderNumber", "merchantOrderStatus",
// "merchantOrderTotal", "merchantOrderCreated", "merchantOrderCustomerCard",
// "merchantOrderCustomerName", "merchantOrderCustomerPhone", "merchantOrderDetail_<key>",
// "merchantOrderPickupCard" (lines "merchantOrderPickup_<key>", button "merchantOrderAssign"),
// "merchantOrderAddressCard", "merchantOrderNotesCard", "merchantOrderItemsCard" (rows
// "merchantOrderItem"), "merchantOrderStep", "merchantOrderLock", "merchantOrderCash",
// "merchantOrderReturnsCard", "merchantOrderHistoryCard".
class MerchantOrderDetailScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantOrderDetailScreen(QString orderId, QWidget *parent = nullptr);

    const QString &orderId() const { return _orderId; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _print();
    QCoro::Task<> _promptStatusUpdate(QString nextStatus);
    QCoro::Task<> _promptCashConfirmation();
    QCoro::Task<> _promptDriverAssignment();
    QCoro::Task<> _updateRefundStatus(QString refundId, QString status);
    QWidget *_buildHeaderCard(QWidget *host);
    QWidget *_buildCustomerCard(QWidget *host);
    QWidget *_buildPickupCard(QWidget *host);
    void _buildAddressAndNotes(QVBoxLayout *page, QWidget *host);
    void _buildActions(QVBoxLayout *page, QWidget *host);
    void _showOrder(const OrderModel &order, bool busy);
    void _showPickup(const OrderModel &order, bool busy);
    void _showAddress(const OrderModel &order);
    void _showSteps(const OrderModel &order, bool busy);
    void _showReturns(const OrderModel &order, bool busy);

    QString _orderId;
    AppBar *_appBar = nullptr;
    QToolButton *_printButton = nullptr;
    GuardedAction *_printing = nullptr;
    PageStates *_states = nullptr;
    QLabel *_notFound = nullptr;
    QWidget *_notFoundPage = nullptr;
    RefreshableScrollPage *_page = nullptr;

    QLabel *_number = nullptr;
    OrderStatusChip *_status = nullptr;
    QLabel *_total = nullptr;
    QLabel *_created = nullptr;

    OrderSectionCard *_customerCard = nullptr;
    QLabel *_customerName = nullptr;
    QLabel *_customerPhone = nullptr;
    QHash<QString, QLabel *> _details;
    QHash<QString, QWidget *> _detailRows;

    OrderSectionCard *_pickupCard = nullptr;
    QLabel *_pickupText = nullptr;
    QHash<QString, QLabel *> _pickupLines;
    QPushButton *_assign = nullptr;

    OrderSectionCard *_addressCard = nullptr;
    QLabel *_addressLabel = nullptr;
    QLabel *_addressPlace = nullptr;
    QLabel *_addressStreet = nullptr;
    QLabel *_addressLandmark = nullptr;
    QLabel *_addressNotes = nullptr;
    QWidget *_addressSeparator = nullptr;
    QLabel *_addressCoordinates = nullptr;

    OrderSectionCard *_notesCard = nullptr;
    QLabel *_notes = nullptr;

    QVBoxLayout *_itemsColumn = nullptr;

    PrimaryButton *_step = nullptr;
    AppCard *_lock = nullptr;
    QLabel *_lockText = nullptr;
    QPushButton *_cash = nullptr;

    OrderSectionCard *_returnsCard = nullptr;
    QVBoxLayout *_returnsColumn = nullptr;

    OrderSectionCard *_historyCard = nullptr;
    OrderEventTimeline *_timeline = nullptr;

    bool _loadStarted = false;
    std::optional<QString> _loadError;
    // The change of the order that runs now (a step, the cash, an assignment, a return
    // decision): its buttons wait for it.
    bool _changing = false;
};
