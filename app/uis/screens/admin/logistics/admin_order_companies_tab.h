#pragma once

#include "uis/screens/admin/logistics/logistics_list_tab.h"

// The delivery companies tab of the logistics section: every company the administration
// provider holds, each with Edit; Add opens the company form.
// Parts: rows "adminOrderCompanyCard" ("...Edit").
class AdminOrderCompaniesTab : public LogisticsListTab
{
    Q_OBJECT

public:
    explicit AdminOrderCompaniesTab(QWidget *parent = nullptr);

protected:
    bool _hasRows(const AdminProvider &admin) const override;
    PageStates::Empty _empty() override;
    void _fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &language) override;
    void _onAdd() override;

private:
    QCoro::Task<> _openCompany(std::optional<QString> companyId);
};
