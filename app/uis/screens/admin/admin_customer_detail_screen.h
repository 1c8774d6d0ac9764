#pragma once

#include "classes/models/admin/activity_log_model.h"
#include "classes/models/admin/admin_customer_detail_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppBar;
class NetworkImage;
class PageStates;
class Pill;
class QLabel;
class QVBoxLayout;
class RefreshableScrollPage;
class StatTile;

// The administrator's read-only page of one customer account, reached by its id: the
// name, phone, e-mail, picture and active state, three figures (orders, money spent,
// reviews), the debts to stores, the saved addresses, the orders and the activity log.
// The detail and the activity are asked for together; a failed detail shows a message
// chosen by the failure's status and network flag, with a retry; a failed activity
// alone shows the page with "No activity yet". An activity entry without a time says
// "Not available".
// Parts: "adminCustomerDetailAppBar", "adminCustomerDetailLoading", "adminCustomerDetailError",
// "adminCustomerDetailEmpty" (not found), "adminCustomerDetailPage", "...Name", "...Phone",
// "...Email", "...Avatar", "...State", "...Orders", "...Spent", "...Reviews", "...DebtsTitle",
// "...Debts" (rows "...Debt"), "...AddressesTitle", "...Addresses" (rows "...Address"),
// "...OrdersTitle", "...OrderList" (rows "...Order"), "...ActivityTitle", "...Activity" (rows
// "...ActivityEntry"), "...NoActivity".
class AdminCustomerDetailScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminCustomerDetailScreen(QString customerId, QWidget *parent = nullptr);

    const QString &customerId() const { return _id; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    void _buildHeader(QVBoxLayout *page, QWidget *host);
    void _buildFigures(QVBoxLayout *page, QWidget *host);
    void _fillLists(const QString &language);

    QString _id;
    std::optional<AdminCustomerDetailModel> _detail;
    QList<ActivityLogModel> _activity;
    bool _loading = true;
    std::optional<QString> _errorKey;
    // What the lists were last filled for.
    quint64 _generation = 0;
    QString _filledFor;

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    NetworkImage *_avatar = nullptr;
    QLabel *_name = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_email = nullptr;
    Pill *_state = nullptr;
    StatTile *_orders = nullptr;
    StatTile *_spent = nullptr;
    StatTile *_reviews = nullptr;
    QLabel *_debtsTitle = nullptr;
    QWidget *_debts = nullptr;
    QWidget *_debtsCard = nullptr;
    QWidget *_addressesCard = nullptr;
    QLabel *_addressesTitle = nullptr;
    QWidget *_addresses = nullptr;
    QLabel *_ordersTitle = nullptr;
    QWidget *_orderList = nullptr;
    QLabel *_activityTitle = nullptr;
    QWidget *_activityCard = nullptr;
    QWidget *_activityRows = nullptr;
    QLabel *_noActivity = nullptr;
};
