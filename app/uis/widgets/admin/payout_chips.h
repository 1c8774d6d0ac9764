#pragma once

#include <QWidget>

class AppLocalizations;
class Pill;
struct AdminPayoutModel;

// A payout request's three chips in a wrapping row: its status, its payout method and
// whether the store's payout settings were verified (the unverified one on a pale amber
// fill). The payouts list and the payout sheet both show them.
// Parts: "payoutChipsStatus", "payoutChipsMethod", "payoutChipsVerified".
class PayoutChips : public QWidget
{
    Q_OBJECT

public:
    explicit PayoutChips(QWidget *parent = nullptr);

    void setPayout(const AdminPayoutModel &payout, const AppLocalizations &texts);

private:
    Pill *_status = nullptr;
    Pill *_method = nullptr;
    Pill *_verified = nullptr;
};
