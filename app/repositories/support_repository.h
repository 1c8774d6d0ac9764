/*
 * Thin pass-through over a borrowed API: arguments are moved on, and the API's tasks are returned
 * without being awaited, so an exception in one reaches whoever awaits it.
 */
#pragma once

#include "apis/support_api.h"

// Forwards every support call to SupportApi unchanged.
class SupportRepository
{
public:
    explicit SupportRepository(SupportApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<SupportTicketModel>> listTickets() { return _api.listTickets(); }
    QCoro::Task<SupportTicketModel> getTicket(QString ticketId)
    {
        return _api.getTicket(std::move(ticketId));
    }
    QCoro::Task<std::optional<SupportTicketModel>> createTicket(std::optional<QString> attachmentPath,
                                                                QString message,
                                                                std::optional<QString> orderId,
                                                                QString subject)
    {
        // The path and the order id share one type, as do the message and the subject, so a
        // swapped pair would compile unnoticed.
        return _api.createTicket(std::move(attachmentPath), std::move(message), std::move(orderId),
                                 std::move(subject));
    }
    QCoro::Task<std::optional<SupportTicketModel>>
    replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message)
    {
        return _api.replyToTicket(std::move(ticketId), std::move(attachmentPath), std::move(message));
    }

private:
    // Not owned, so it must outlive this object.
    SupportApi &_api;
};
