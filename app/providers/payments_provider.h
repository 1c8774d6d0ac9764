#pragma once

#include "classes/models/order/payment_initiation_result.h"
#include "providers/base/busy_flag.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

class PaymentsRepository;
class QTimer;

// The payment hand-off: starting a payment at a gateway (its failure's text is kept and
// no result given) and polling the payment's status every 4 seconds until the server
// says anything but "pending".
//
// One polling at a time: a new start replaces the running one, and an answer that
// belongs to a replaced or stopped polling is dropped. A tick is skipped while the
// previous status request is still out. The root view stops the polling when the
// signed-in user changes (onUserChanged) and at the end of the run (dispose).
class PaymentsProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultPollingInterval { 4000 };

    explicit PaymentsProvider(PaymentsRepository &repository, QObject *parent = nullptr);

    // True only while a payment is being started.
    bool isBusy() const { return _busy.value(); }
    // The text of the last failed payment start; cleared when the next one starts.
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    // The status last reported by the polling, as the server wrote it ("pending",
    // "success", "failed" ...); "pending" from each start of a polling.
    const QString &status() const { return _status; }
    bool isPolling() const;

    // The payment page to open, or none when the start failed (never raises).
    QCoro::Task<std::optional<PaymentInitiationResult>> initiatePayment(QString orderId, QString gateway);
    // Resets the status to "pending" without notifying and asks the order's status one
    // interval from now, then every interval.
    void startPollingStatus(QString orderId);
    // Stops the polling: an answer still out is dropped and no further check starts. The
    // status stays as it is.
    void stopPolling();
    // Forgets an earlier hand-off's outcome: the status becomes "pending" again (no
    // notification) and any polling stops, so a new hand-off page starts clean.
    void resetStatus();
    // Stops the polling, so that no status of one account's payment reaches the next.
    void onUserChanged();
    // Stops the polling for good and disconnects every listener.
    void dispose();

    // The polling period (4 s); tests shorten it.
    std::chrono::milliseconds pollingInterval() const { return _pollingInterval; }
    void setPollingInterval(std::chrono::milliseconds interval) { _pollingInterval = interval; }

private:
    void _stopPolling();
    void _onTick();
    QCoro::Task<> _checkStatus(QString orderId, quint64 generation);

    PaymentsRepository &_repository;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    std::optional<QString> _errorMessage;
    QString _status = QStringLiteral("pending");
    QTimer *_pollTimer;
    std::chrono::milliseconds _pollingInterval = defaultPollingInterval;
    QString _pollingOrderId;
    // Each start and each stop of a polling takes the next generation; a status answer
    // counts only for the generation that asked it.
    quint64 _generation = 0;
    bool _statusRequestOut = false;
    bool _disposed = false;
};
