#pragma once

#include "classes/models/order/order_request_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ApiClient;

// The customer's price-quote requests for products that are requested, not bought.
class OrderRequestApi
{
public:
    explicit OrderRequestApi(ApiClient &client);

    // GET "order-requests/".
    QCoro::Task<QList<OrderRequestModel>> listMyOrderRequests();
    // POST "order-requests/" with "product_id" and "quantity" (a number) always, and each of
    // "size", "length" (a text), "pattern", "color", "grade", "notes" only when not empty
    // (not trimmed here: the form trims).
    QCoro::Task<OrderRequestModel> submitOrderRequest(QString productId, int quantity, QString size,
                                                      QString length, QString pattern, QString color,
                                                      QString grade, QString notes);

private:
    ApiClient &_client;
};
