#pragma once

#include "classes/models/order/order_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <optional>

class AppBar;
class AppCard;
class ErrorBox;
class FlowLayout;
class GoldGradientCard;
class GuardedAction;
class OrderEventTimeline;
class OrderSectionCard;
class OrderStatusChip;
class PageStates;
class PrimaryButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RefreshableScrollPage;
class StatTile;
class WebSocketService;

// The customer's page of one order: status and total, the store, the figures, the
// shipment and driver, the address, the notes, the lines with their review and return
// actions, the money, the return requests and the status history, then the after-sales
// actions (confirm a cash-on-delivery handover, return the whole order, rate the
// driver, get support). It keeps its own copy of the order, loaded when it opens, on F5
// and after each action, and follows the order's live socket ("ws/orders/<id>/") while
// open, with a reload every 15 s when the socket cannot connect.
//
// A failed reload keeps the order on screen with the error and a retry; the not-found
// page is for an order the server does not have (404) and a failed first load shows
// its error and a retry.
// Parts: "orderDetailLoading", "orderDetailError", "orderDetailEmpty" (not found, with
// "orderDetailEmptyAction" to try again), "orderDetailReloadError" with
// "orderDetailReloadRetry", and the sections named in build().
class OrderDetailScreen : public Screen
{
    Q_OBJECT

public:
    explicit OrderDetailScreen(QString orderId, QWidget *parent = nullptr);

    const QString &orderId() const { return _orderId; }
    const std::optional<OrderModel> &order() const { return _order; }
    WebSocketService *socket() const { return _socket; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _start();
    QCoro::Task<> _loadOrder();
    static QCoro::Task<> _fallbackReload(QPointer<OrderDetailScreen> self);
    void _onMessage(const QJsonObject &message);
    QCoro::Task<> _catchUp();
    QCoro::Task<> _confirmReceipt();
    QCoro::Task<> _openReturn(bool fromLine);
    QCoro::Task<> _openReview(OrderItemModel item);
    QCoro::Task<> _rateDriver();
    void _openSupport();

    QWidget *_buildReloadBox(QWidget *content);
    QWidget *_buildHeader(QWidget *content);
    QWidget *_buildStore(QWidget *content);
    QHBoxLayout *_buildFigures(QWidget *content);
    void _buildCards(QVBoxLayout *column, QWidget *content);
    QWidget *_buildSummary(QWidget *content);
    QVBoxLayout *_buildActions(QWidget *content);
    void _showOrder(const OrderModel &order, const QString &language);
    void _showHeader(const OrderModel &order, const QString &language);
    void _showTracking(const OrderModel &order);
    void _showAddress(const OrderModel &order);
    void _showActions(const OrderModel &order);
    void _fillLines(const OrderModel &order, const QString &language);
    void _addLineActions(const OrderModel &order, const OrderItemModel &item, QWidget *row,
                         QVBoxLayout *column);
    void _fillRefunds(const OrderModel &order);

    QString _orderId;
    std::optional<OrderModel> _order;
    bool _loadStarted = false;
    int _loadsRunning = 0;
    // The last load's failure while an order is shown (kept on screen with a retry).
    QString _reloadError;
    // The first load failed: its text (not found is told apart by `_notFound`).
    QString _loadError;
    bool _notFound = false;
    // What the lines and the return requests were last built from.
    std::optional<OrderModel> _linesFor;
    QString _linesLanguage;

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QWidget *_reloadBox = nullptr;
    ErrorBox *_reloadErrorText = nullptr;
    QPushButton *_reloadRetry = nullptr;

    GoldGradientCard *_header = nullptr;
    QLabel *_number = nullptr;
    OrderStatusChip *_status = nullptr;
    QLabel *_total = nullptr;
    QLabel *_created = nullptr;
    QLabel *_paymentMethodPill = nullptr;
    QLabel *_deliveryPill = nullptr;
    QLabel *_paymentStatusPill = nullptr;

    QLabel *_storeName = nullptr;
    QLabel *_storeStatus = nullptr;
    QLabel *_storeShipment = nullptr;
    bool _catchingUp = false; // a reload after a live step is under way
    bool _catchUpAgain = false; // another step came while it was
    QLabel *_storeCash = nullptr;

    StatTile *_itemsTile = nullptr;
    StatTile *_feeTile = nullptr;

    OrderSectionCard *_trackingCard = nullptr;
    QLabel *_trackingNumber = nullptr;
    QLabel *_trackingDriver = nullptr;
    QLabel *_trackingRating = nullptr;
    QLabel *_trackingStatus = nullptr;
    QLabel *_yourRating = nullptr;
    QLabel *_yourComment = nullptr;

    OrderSectionCard *_addressCard = nullptr;
    QLabel *_addressLine = nullptr;
    QLabel *_addressNotes = nullptr;

    OrderSectionCard *_notesCard = nullptr;
    QLabel *_notes = nullptr;

    QLabel *_itemsHeading = nullptr;
    QVBoxLayout *_lines = nullptr;

    QLabel *_subtotalLabel = nullptr;
    QLabel *_subtotal = nullptr;
    QWidget *_discountRow = nullptr;
    QLabel *_discountLabel = nullptr;
    QLabel *_discount = nullptr;
    QLabel *_feeLabel = nullptr;
    QLabel *_fee = nullptr;
    QLabel *_grandTotalLabel = nullptr;
    QLabel *_grandTotal = nullptr;

    QWidget *_refundsSection = nullptr;
    QLabel *_refundsHeading = nullptr;
    QVBoxLayout *_refunds = nullptr;

    QWidget *_historySection = nullptr;
    QLabel *_historyHeading = nullptr;
    OrderEventTimeline *_timeline = nullptr;

    PrimaryButton *_confirm = nullptr;
    GuardedAction *_confirming = nullptr;
    QPushButton *_returnOrder = nullptr;
    QPushButton *_rate = nullptr;
    QPushButton *_support = nullptr;

    WebSocketService *_socket = nullptr;
};
