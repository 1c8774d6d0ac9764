#pragma once

#include "classes/models/order/order_request_model.h"

#include <QString>
#include <QWidget>
#include <array>

class AppCard;
class NetworkImage;
class Pill;
class QBoxLayout;
class QLabel;

// One of the customer's order requests: the product (its picture when it has one) with
// the status pill, the details asked for under their fixed Arabic labels (the quantity
// always, the others when given), the notes and, once the store has replied, its reply
// (a closed request keeps it back).
// Parts: "orderRequestCard" + "Image", "Title", "Status", "Details" ("Detail0" .. "Detail5":
// size, length, quantity, pattern, colour, grade), "Notes", "Reply" ("ReplyText").
class OrderRequestCard : public QWidget
{
public:
    OrderRequestCard();

    void setRequest(const OrderRequestModel &request, const QString &language);

private:
    // The details a request may carry, in the order shown.
    enum Detail { sizeLine, lengthLine, quantityLine, patternLine, colorLine, gradeLine, detailCount };

    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildReply(QBoxLayout *column, QWidget *content);

    NetworkImage *_image = nullptr;
    QLabel *_title = nullptr;
    Pill *_status = nullptr;
    std::array<QLabel *, detailCount> _details {};
    QLabel *_notes = nullptr;
    AppCard *_reply = nullptr;
    QLabel *_replyText = nullptr;
};
