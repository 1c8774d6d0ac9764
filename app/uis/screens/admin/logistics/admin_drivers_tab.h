#pragma once

#include "uis/screens/admin/logistics/logistics_list_tab.h"

#include <QSet>

// The drivers tab of the logistics section: every driver the administration provider
// holds with its ratings, Edit, and Ban, Unban or Delete after a confirmation; Add opens
// the driver form. A driver's card waits while a ban, unban or delete of it runs.
// Parts: rows "adminDriverCard" ("...Edit", "...Ban", "...Unban", "...Delete"), the
// confirmation "adminDriverConfirm".
class AdminDriversTab : public LogisticsListTab
{
    Q_OBJECT

public:
    explicit AdminDriversTab(QWidget *parent = nullptr);

protected:
    bool _hasRows(const AdminProvider &admin) const override;
    PageStates::Empty _empty() override;
    void _fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &language) override;
    void _onAdd() override;

private:
    QCoro::Task<> _openDriver(std::optional<QString> driverId);
    // Ban, unban or delete a driver after the confirmation.
    QCoro::Task<> _driverAction(QString driverId, QString action);

    QSet<QString> _driversBusy; // drivers with a ban, unban or delete under way
};
