#pragma once

#include "uis/screens/admin/logistics/logistics_list_tab.h"

// The delivery zones tab of the logistics section: every zone the administration provider
// holds with its fees and days, each with Edit; Add opens the zone form.
// Parts: rows "adminZoneCard" ("...Edit").
class AdminZonesTab : public LogisticsListTab
{
    Q_OBJECT

public:
    explicit AdminZonesTab(QWidget *parent = nullptr);

protected:
    bool _hasRows(const AdminProvider &admin) const override;
    PageStates::Empty _empty() override;
    void _fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &language) override;
    void _onAdd() override;

private:
    QCoro::Task<> _openZone(std::optional<QString> zoneId);
};
