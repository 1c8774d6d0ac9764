#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

class GoldGradientCard;
class PageStates;
class QLabel;
class RecordList;
class WebSocketService;

// The customer's orders tab: a gold header with the active and completed counts, then
// one card per order in the orders provider's order (a tap opens the order page), with
// the cash-on-delivery handover confirmation where the order allows it. While the tab
// is open it follows the user's live socket ("ws/users/me/"): a status event patches
// the listed order it names (never an order that is not listed, never with an event
// older than the order's state), and a socket that cannot connect is replaced by a
// reload every 15 s. Leaving the tab closes the socket.
// Parts: "ordersList" (rows "ordersCard"), "ordersLoading", "ordersError", "ordersEmpty",
// the header's "ordersActiveCount" and "ordersCompletedCount".
class OrdersScreen : public Screen
{
    Q_OBJECT

public:
    explicit OrdersScreen(QWidget *parent = nullptr);

    // The live socket, once made (none without a stored access token).
    WebSocketService *socket() const { return _socket; }
    RecordList *list() const { return _list; }
    // What the live socket hands over: one pushed object.
    void handleLiveMessage(const QJsonObject &message);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _start();
    static QCoro::Task<> _fallbackReload(QPointer<OrdersScreen> self);
    QCoro::Task<> _confirmReceipt(QString orderId);
    void _openOrder(const QString &orderId);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    GoldGradientCard *_header = nullptr;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    QLabel *_activeValue = nullptr;
    QLabel *_activeLabel = nullptr;
    QLabel *_completedValue = nullptr;
    QLabel *_completedLabel = nullptr;
    WebSocketService *_socket = nullptr;
    QSet<QString> _confirming;
};
