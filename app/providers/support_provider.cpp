#include "providers/support_provider.h"

#include "repositories/support_repository.h"
#include "utils/helpers/list_patch.h"

SupportProvider::SupportProvider(SupportRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

QCoro::Task<> SupportProvider::loadTickets()
{
    return _load(_busy, &_tickets, OnFailure::drop, [this] { return _repository.listTickets(); });
}

QCoro::Task<> SupportProvider::loadTicket(QString ticketId)
{
    return _load(_busy, &_currentTicket, OnFailure::drop,
                 [this, ticketId = std::move(ticketId)] { return _repository.getTicket(ticketId); });
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportProvider::createTicket(std::optional<QString> attachmentPath, QString message,
                              std::optional<QString> orderId, QString subject)
{
    Operation operation(*this, _busy);
    std::optional<SupportTicketModel> ticket;
    try {
        ticket = co_await _repository.createTicket(attachmentPath, message, orderId, subject);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    if (operation.stale())
        co_return ticket;
    if (ticket) {
        _tickets = listpatch::putFirst(_tickets, *ticket);
        _changed(&_tickets);
        _currentTicket = ticket;
    }
    co_return ticket;
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportProvider::replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message)
{
    Operation operation(*this, _busy);
    std::optional<SupportTicketModel> ticket;
    try {
        ticket = co_await _repository.replyToTicket(ticketId, attachmentPath, message);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    if (operation.stale())
        co_return ticket;
    if (ticket) {
        _currentTicket = ticket;
        _tickets = listpatch::moveToFront(_tickets, ticketId, *ticket);
        _changed(&_tickets);
    }
    co_return ticket;
}

void SupportProvider::_clearUserState()
{
    _tickets.clear();
    _currentTicket.reset();
    _busy.set(false);
}
