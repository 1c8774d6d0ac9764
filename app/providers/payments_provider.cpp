/*
 * A timer tick sends a status request unless one is still out, and the answer either leaves the
 * timer running or sets the status, ends the polling and notifies. The timer callback and the
 * suspended request share _generation, which tells a current answer from an outdated one, and
 * _statusRequestOut.
 */
#include "providers/payments_provider.h"

#include "providers/base/provider_frame.h"
#include "repositories/payments_repository.h"
#include "utils/helpers/detach.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

PaymentsProvider::PaymentsProvider(PaymentsRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
    , _pollTimer(new QTimer(this))
{
    connect(_pollTimer, &QTimer::timeout, this, &PaymentsProvider::_onTick);
}

bool PaymentsProvider::isPolling() const
{
    return _pollTimer->isActive();
}

QCoro::Task<std::optional<PaymentInitiationResult>> PaymentsProvider::initiatePayment(QString orderId,
                                                                                      QString gateway)
{
    ProviderFrame frame(_busy, _errorMessage);
    std::optional<PaymentInitiationResult> result;
    try {
        result = co_await _repository.initiatePayment(orderId, gateway);
    } catch (...) {
        frame.fail(OnFailure::record);
    }
    co_return result;
}

void PaymentsProvider::startPollingStatus(QString orderId)
{
    if (_disposed)
        return;
    _status = u"pending"_s;
    // Stopping first advances the generation, so an answer still out for the earlier order cannot
    // set the status of this one.
    _stopPolling();
    _pollingOrderId = std::move(orderId);
    _pollTimer->start(_pollingInterval);
}

void PaymentsProvider::stopPolling()
{
    _stopPolling();
}

void PaymentsProvider::resetStatus()
{
    _stopPolling();
    _status = u"pending"_s;
}

void PaymentsProvider::onUserChanged()
{
    _stopPolling();
}

void PaymentsProvider::dispose()
{
    _stopPolling();
    _disposed = true;
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

void PaymentsProvider::_stopPolling()
{
    _pollTimer->stop();
    ++_generation;
    // A dropped request returns before it would clear this flag, and a flag left up would make the
    // next polling skip its ticks.
    _statusRequestOut = false;
}

void PaymentsProvider::_onTick()
{
    // Status requests never pile up behind a slow server.
    if (_statusRequestOut)
        return;
    detach(_checkStatus(_pollingOrderId, _generation), "checking a payment's status");
}

QCoro::Task<> PaymentsProvider::_checkStatus(QString orderId, quint64 generation)
{
    // The provider may be destroyed while the request is out, so self must be tested before a
    // member is read.
    QPointer<PaymentsProvider> self(this);
    _statusRequestOut = true;
    std::optional<QString> answer;
    try {
        answer = co_await _repository.checkPaymentStatus(orderId);
    } catch (...) {
        // A failed status request is ignored; the next tick asks again.
    }
    // A request sent under generation 3 is dropped once a stop has made it 4; the flag may by then
    // belong to a newer request.
    if (!self || generation != _generation)
        co_return;
    _statusRequestOut = false;
    if (!answer || *answer == u"pending")
        co_return;
    _status = *answer;
    _stopPolling();
    notifyListeners();
}
