#pragma once

#include "classes/models/admin/admin_merchant_model.h"
#include "utils/localization/app_localizations.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class AppCard;
class MerchantStatusBadge;
class Pill;
class QBoxLayout;
class QLabel;
class QPushButton;

// One store in the administrator's list: its name and status, owner and phones, identity
// review, payout and balance, the three permissions (green when granted; a tap opens the
// review), the review notes and the two decisions. Approval is offered only to a store not
// yet approved, and stays disabled while its approval runs.
// Parts: "adminMerchantCard" + "Name", "Status", "Owner", "Support", "Phone", "Kyc",
// "Payout", "Balance", "CanAddProduct", "CanChat", "CanSellOnDebt", "Notes", "Review",
// "Approve".
class AdminMerchantCard : public QWidget
{
public:
    // What the card shows beyond the store itself, and what its buttons do.
    struct Context
    {
        AppLocalizations texts;
        QString language;
        bool approving = false;
        std::function<void()> onOpen;
        std::function<void()> onReview;
        std::function<void()> onApprove;
    };

    AdminMerchantCard();

    void setMerchant(const AdminMerchantModel &merchant, const Context &context);

private:
    void _buildFacts(QBoxLayout *column, QWidget *content);
    void _buildCapabilities(QBoxLayout *column, QWidget *content);
    void _buildActions(QBoxLayout *column, QWidget *content);

    AppCard *_card = nullptr;
    QLabel *_name = nullptr;
    MerchantStatusBadge *_status = nullptr;
    QLabel *_owner = nullptr;
    QLabel *_support = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_kyc = nullptr;
    QLabel *_payout = nullptr;
    QLabel *_balance = nullptr;
    QList<Pill *> _capabilities;
    QLabel *_notes = nullptr;
    QPushButton *_review = nullptr;
    QPushButton *_approve = nullptr;
    std::function<void()> _onReview;
    std::function<void()> _onApprove;
};
