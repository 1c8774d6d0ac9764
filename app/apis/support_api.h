#pragma once

#include "classes/models/support/support_ticket_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;
class MultipartForm;

// The signed-in user's support tickets on the server. Requests without a file are JSON
// requests (failures: ApiException); requests with a file are multipart uploads on the
// authenticated transport (failures: the transport's HttpError, or an ApiException with
// the server's message when the refusal's body gives one).
class SupportApi
{
public:
    explicit SupportApi(ApiClient &client);

    // GET "support/tickets/".
    QCoro::Task<QList<SupportTicketModel>> listTickets();
    // GET "support/tickets/<id>/".
    QCoro::Task<SupportTicketModel> getTicket(QString ticketId);
    // POST "support/tickets/" with "subject", "message" and, when given and not empty,
    // "order_id"; with an attachment path (not empty) as a multipart form with the file
    // part "attachment" last. An upload's answer carries the ticket in "data"; none when
    // it has no "data" (the ticket was opened, but the answer does not show it).
    QCoro::Task<std::optional<SupportTicketModel>> createTicket(std::optional<QString> attachmentPath,
                                                                QString message,
                                                                std::optional<QString> orderId,
                                                                QString subject);
    // POST "support/tickets/<id>/" with "message", and the file part "attachment" when an
    // attachment path (not empty) is given. As createTicket for the answer.
    QCoro::Task<std::optional<SupportTicketModel>>
    replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message);

private:
    // Sends the form on the authenticated transport and reads the ticket in "data".
    QCoro::Task<std::optional<SupportTicketModel>> _upload(QString path, QString attachmentPath,
                                                           MultipartForm form);

    ApiClient &_client;
};
