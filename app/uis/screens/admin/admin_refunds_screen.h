#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QSet>

class PageStates;
class RecordList;

// The refunds section of the administration console: every refund request of the
// platform, newest as the server orders them, each with its reason, status, customer and
// store, amount, details and time, and three decisions: approve, reject, mark processed.
// A decision is sent at once; the card's buttons wait while it runs, a refusal is shown
// and changes nothing. A first load that failed shows the error with a retry.
// Parts: "adminRefundsLoading", "adminRefundsError", "adminRefundsEmpty", "adminRefundsList"
// (rows "adminRefundCard" with "adminRefundCardApprove", "...Reject", "...Processed").
class AdminRefundsScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminRefundsScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _setRefundStatus(QString refundId, QString status);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    // The refunds whose decision runs now.
    QSet<QString> _running;
};
