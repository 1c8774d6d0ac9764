#pragma once

#include "classes/models/support/support_ticket_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class SupportRepository;

// The user's support tickets and the ticket on the detail screen. Loads keep what was
// shown when they fail, and the failure's text (ticketsError(), ticketError(), cleared
// when the load starts again or succeeds); opening a ticket and replying raise their failure and change
// nothing then. A ticket opened or replied to goes to the top of the list.
// reset() (when the signed-in user changes) gives no tickets, none current, not busy,
// no load asked for, no error.
class SupportProvider : public ProviderBase
{
    Q_OBJECT

public:
    SupportProvider(SupportRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    const QList<SupportTicketModel> &tickets() const { return _tickets; }
    const std::optional<SupportTicketModel> &currentTicket() const { return _currentTicket; }
    bool isBusy() const { return _busy.value(); }
    // Whether the list's load was asked for since the user signed in.
    bool hasStartedTickets() const { return _ticketsStarted; }
    const std::optional<QString> &ticketsError() const { return _ticketsError; }
    // The last loadTicket()'s failure, and whether the server said it has no such ticket.
    const std::optional<QString> &ticketError() const { return _ticketError; }
    bool isTicketMissing() const { return _ticketMissing; }

    QCoro::Task<> loadTickets();
    QCoro::Task<> loadTicket(QString ticketId);
    // The new ticket, first in the list and current. None when an upload's answer did
    // not show the ticket: the server has it, the list and the current ticket stay.
    QCoro::Task<std::optional<SupportTicketModel>> createTicket(std::optional<QString> attachmentPath,
                                                                QString message,
                                                                std::optional<QString> orderId,
                                                                QString subject);
    // The updated ticket, current and moved to the top of the list (added there when the
    // list lacks it). None as for createTicket.
    QCoro::Task<std::optional<SupportTicketModel>>
    replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message);

private:
    void _clearUserState() override;
    // The ticket's request, noting an answer of "not found".
    QCoro::Task<SupportTicketModel> _noteMissing(QCoro::Task<SupportTicketModel> request);

    SupportRepository &_repository;
    QList<SupportTicketModel> _tickets;
    std::optional<SupportTicketModel> _currentTicket;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    bool _ticketsStarted = false;
    std::optional<QString> _ticketsError;
    std::optional<QString> _ticketError;
    bool _ticketMissing = false;
};
