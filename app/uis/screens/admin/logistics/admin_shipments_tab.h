#pragma once

#include "uis/screens/admin/logistics/logistics_list_tab.h"

class QWidget;

// The shipments tab of the logistics section: the shipments the administration provider
// holds, the most urgent first, under three counts (all, needing recovery, cash to
// settle); each card's Manage opens the shipment's sheet.
// Parts: "adminShipmentsSummary" ("...Total", "...Recovery", "...Cod"), rows
// "adminShipmentCard".
class AdminShipmentsTab : public LogisticsListTab
{
    Q_OBJECT

public:
    explicit AdminShipmentsTab(QWidget *parent = nullptr);

protected:
    void build() override;
    bool _hasRows(const AdminProvider &admin) const override;
    PageStates::Empty _empty() override;
    void _fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &language) override;

private:
    QCoro::Task<> _openShipment(QString shipmentId);

    QWidget *_summary = nullptr;
};
