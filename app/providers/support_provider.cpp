#include "providers/support_provider.h"

#include "repositories/support_repository.h"
#include "utils/helpers/holder_frame.h"
#include "utils/helpers/list_patch.h"

SupportProvider::SupportProvider(SupportRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

QCoro::Task<> SupportProvider::loadTickets()
{
    HolderFrame frame(_busy);
    try {
        _tickets = co_await _repository.listTickets();
    } catch (...) {
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> SupportProvider::loadTicket(QString ticketId)
{
    HolderFrame frame(_busy);
    try {
        _currentTicket = co_await _repository.getTicket(ticketId);
    } catch (...) {
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportProvider::createTicket(std::optional<QString> attachmentPath, QString message,
                              std::optional<QString> orderId, QString subject)
{
    HolderFrame frame(_busy);
    std::optional<SupportTicketModel> ticket;
    try {
        ticket = co_await _repository.createTicket(attachmentPath, message, orderId, subject);
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
    if (ticket) {
        _tickets = listpatch::putFirst(_tickets, *ticket);
        _currentTicket = ticket;
    }
    co_return ticket;
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportProvider::replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message)
{
    HolderFrame frame(_busy);
    std::optional<SupportTicketModel> ticket;
    try {
        ticket = co_await _repository.replyToTicket(ticketId, attachmentPath, message);
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
    if (ticket) {
        _currentTicket = ticket;
        _tickets = listpatch::moveToFront(_tickets, ticketId, *ticket);
    }
    co_return ticket;
}
