#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppBar;
class PageStates;
class RecordList;

// The price-quote requests the customer has sent, newest first as the server keeps them
// (one sent since then on top): each with its product, the details asked for, its status
// and, once the store has replied, the store's reply. Read-only; F5 or the list's
// refresh loads it again. A first load that fails shows the failure with a retry, never
// "no requests". The price-quote pages speak Arabic in every language.
// Parts: "myOrderRequestsList" (rows "orderRequestCard" with "orderRequestCardImage",
// "orderRequestCardTitle", "orderRequestCardStatus", "orderRequestCardDetails",
// "orderRequestCardNotes", "orderRequestCardReply"), "myOrderRequestsLoading",
// "myOrderRequestsError", "myOrderRequestsEmpty".
class MyOrderRequestsScreen : public Screen
{
    Q_OBJECT

public:
    explicit MyOrderRequestsScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
};
