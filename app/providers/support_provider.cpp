#include "providers/support_provider.h"

#include "repositories/support_repository.h"
#include "providers/base/provider_frame.h"
#include "utils/helpers/list_patch.h"

#include <QSignalBlocker>

SupportProvider::SupportProvider(SupportRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

QCoro::Task<> SupportProvider::loadTickets()
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        QList<SupportTicketModel> tickets = co_await _repository.listTickets();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _tickets = std::move(tickets);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> SupportProvider::loadTicket(QString ticketId)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        SupportTicketModel ticket = co_await _repository.getTicket(ticketId);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _currentTicket = std::move(ticket);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportProvider::createTicket(std::optional<QString> attachmentPath, QString message,
                              std::optional<QString> orderId, QString subject)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    std::optional<SupportTicketModel> ticket;
    try {
        ticket = co_await _repository.createTicket(attachmentPath, message, orderId, subject);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
    if (frame.handOverIfStale(session, _session))
        co_return ticket;
    if (ticket) {
        _tickets = listpatch::putFirst(_tickets, *ticket);
        _currentTicket = ticket;
    }
    co_return ticket;
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportProvider::replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    std::optional<SupportTicketModel> ticket;
    try {
        ticket = co_await _repository.replyToTicket(ticketId, attachmentPath, message);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
    if (frame.handOverIfStale(session, _session))
        co_return ticket;
    if (ticket) {
        _currentTicket = ticket;
        _tickets = listpatch::moveToFront(_tickets, ticketId, *ticket);
    }
    co_return ticket;
}

void SupportProvider::reset()
{
    ++_session;
    {
        const QSignalBlocker quiet(this);
        _tickets.clear();
        _currentTicket.reset();
        _busy.set(false);
    }
    notifyListeners();
}
