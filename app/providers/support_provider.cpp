/*
 * Loads go through the inherited _load(), which is given the flags, the target member and a
 * function that makes the request. Creating and replying run an Operation of their own and write
 * the list and the current ticket after the server's answer, unless the operation has gone stale
 * by then.
 */
#include "providers/support_provider.h"

#include "repositories/support_repository.h"
#include "services/network/api_exception.h"
#include "utils/helpers/list_patch.h"

SupportProvider::SupportProvider(SupportRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

QCoro::Task<> SupportProvider::loadTickets()
{
    _ticketsStarted = true;
    return _load(Flags(_busy, _ticketsError), &_tickets, OnFailure::record,
                 [this] { return _repository.listTickets(); });
}

QCoro::Task<> SupportProvider::loadTicket(QString ticketId)
{
    _ticketMissing = false;
    // The function owns the ticket id, because loadTicket() hands back the task and its own
    // parameter is gone once it returns.
    return _load(
        Flags(_busy, _ticketError), &_currentTicket, OnFailure::record,
        [this, ticketId = std::move(ticketId)] { return _noteMissing(_repository.getTicket(ticketId)); });
}

// Takes the request by value so that the task lives in this coroutine's frame while it is awaited.
QCoro::Task<SupportTicketModel> SupportProvider::_noteMissing(QCoro::Task<SupportTicketModel> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const ApiException &error) {
        // A 404 sets the flag and another status, such as 500, leaves it false; the rethrow lets
        // the load record the failure's text too.
        _ticketMissing = error.statusCode() == 404;
        throw;
    }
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
    // A stale operation still hands its ticket to the caller, but leaves the list and the current
    // ticket alone.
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
    _ticketsStarted = false;
    _ticketsError.reset();
    _ticketError.reset();
    _ticketMissing = false;
}
