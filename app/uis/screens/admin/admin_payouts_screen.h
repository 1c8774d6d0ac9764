#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class PageStates;
class RecordList;

// The payouts section of the administration console: the stores' payout requests in the
// server's order, each with its amount, status, payout method, whether the store's payout
// settings were verified, the bank reference, the notes, the store's balances, who
// processed it and when it was asked for. "Update payout" opens the payout sheet, which
// moves the request to any status with a bank reference and notes. A first load that
// failed shows the error with a retry.
// Parts: "adminPayoutsLoading", "adminPayoutsError", "adminPayoutsEmpty", "adminPayoutsList"
// (rows "adminPayoutCard" with "adminPayoutCardMerchant", "...Amount", "...Reference",
// "...Notes", "...OnHold", "...Available", "...ProcessedBy", "...Created", "...Update").
class AdminPayoutsScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminPayoutsScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _openSheet(QString payoutId);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
};
