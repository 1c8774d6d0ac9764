#pragma once

#include "toolkit/design_tokens.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

class AppBar;
class PaymentsProvider;
class PrimaryButton;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class ToneIcon;
class ProgressSpinner;

// Hands one order to an outside payment application and waits for the outcome: asks
// the server for the payment address, opens it (http or https only) in the system's
// application, then polls the payment's status until it is final. It starts from
// "pending" whatever an earlier hand-off ended with, stops the polling when it closes,
// and shows a final status it does not know as an ended payment with a retry and the
// way back to the order, never as an endless wait.
// Parts: "paymentHandoffAwaiting", "paymentHandoffLoading", "paymentHandoffError" with
// "paymentHandoffErrorText" and "paymentHandoffRetry", "paymentHandoffIdle" with
// "paymentHandoffIdleRetry", "paymentHandoffCancel", "paymentHandoffSuccess" with
// "paymentHandoffViewOrder", "paymentHandoffFailed" with "paymentHandoffTryAgain",
// "paymentHandoffEnded" with "paymentHandoffEndedText", "paymentHandoffEndedRetry",
// "paymentHandoffBackToOrder".
class PaymentHandoffScreen : public Screen
{
    Q_OBJECT

public:
    PaymentHandoffScreen(QString orderId, QString gateway, QWidget *parent = nullptr);
    ~PaymentHandoffScreen() override;

    bool isLaunched() const { return _launched; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    // The look of a page where the payment did not go through.
    struct RetryLook
    {
        QString name;
        QString icon;
        Tone tone;
    };
    void _buildSecurePage();
    QWidget *_buildIdle(QWidget *cardContent);
    QWidget *_buildRetryPage(const RetryLook &look, QVBoxLayout **column, QLabel *&title, QLabel *&text,
                             PrimaryButton *&retry, const QString &retryName);
    QCoro::Task<> _initiate();
    void _openOrder();

    QString _orderId;
    QString _gateway;
    QPointer<PaymentsProvider> _payments;
    bool _launched = false;
    bool _initiating = false;
    AppBar *_secureBar = nullptr;
    AppBar *_failedBar = nullptr;
    QStackedLayout *_views = nullptr;
    QWidget *_secure = nullptr;
    QWidget *_awaiting = nullptr;
    QLabel *_awaitingTitle = nullptr;
    QLabel *_awaitingText = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_error = nullptr;
    QLabel *_errorTitle = nullptr;
    QLabel *_errorText = nullptr;
    PrimaryButton *_retry = nullptr;
    QWidget *_idle = nullptr;
    QLabel *_idleText = nullptr;
    PrimaryButton *_idleRetry = nullptr;
    QPushButton *_idleBack = nullptr;
    QPushButton *_cancel = nullptr;
    QWidget *_success = nullptr;
    QLabel *_successTitle = nullptr;
    PrimaryButton *_viewOrder = nullptr;
    QWidget *_failed = nullptr;
    QLabel *_failedTitle = nullptr;
    QLabel *_failedText = nullptr;
    PrimaryButton *_tryAgain = nullptr;
    QWidget *_ended = nullptr;
    QLabel *_endedTitle = nullptr;
    QLabel *_endedText = nullptr;
    PrimaryButton *_endedRetry = nullptr;
    QPushButton *_backToOrder = nullptr;
};
