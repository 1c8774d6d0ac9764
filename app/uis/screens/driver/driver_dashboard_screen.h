#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>

class AppLocalizations;
struct DriverOverviewModel;
class AppCard;
class PageStates;
class Pill;
class QLabel;
class QVBoxLayout;
class RefreshableScrollPage;
class ToggleSwitch;

// The driver's overview: availability with its switch and the service area on the gold
// header, eight figures (fees, payout, today's and the week's earnings, open, completed
// and failed deliveries, cash collected), the three most urgent shipments of the queue
// and the recent earnings. Loads the overview and then the shipments after its first
// frame and on refresh (F5); a failed load keeps what is shown. While a load runs with
// no shipment held, the whole page is the loading block.
// Parts: "driverDashboard" (the page), "driverDashboardLoading", "driverAvailabilityText",
// "driverAvailabilitySwitch", "driverServiceArea", "driverMetric_<label key>" (value
// "metricValue", label "metricLabel"), "driverQueueRow<i>" ("queueRowCode",
// "queueRowAddress", "queueRowStatus"), "driverQueueEmpty", "driverCodTotal",
// "driverEarningRow<i>" ("earningRowCode", "earningRowLine", "earningRowFee"),
// "driverEarningsEmpty".
class DriverDashboardScreen : public Screen
{
    Q_OBJECT

public:
    explicit DriverDashboardScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    struct Metric
    {
        QString key;
        QLabel *value = nullptr;
        QLabel *label = nullptr;
    };
    struct QueueRow
    {
        QWidget *row = nullptr;
        QLabel *code = nullptr;
        QLabel *address = nullptr;
        Pill *status = nullptr;
    };
    struct EarningRow
    {
        QWidget *row = nullptr;
        QLabel *code = nullptr;
        QLabel *line = nullptr;
        QLabel *fee = nullptr;
    };

    QCoro::Task<> _load();
    QCoro::Task<> _setAvailability(bool online);
    QWidget *_buildHeader();
    QWidget *_buildMetrics();
    QWidget *_buildQueue();
    QWidget *_buildEarnings();
    void _showEarnings(const DriverOverviewModel &overview, const AppLocalizations &texts);
    EarningRow _makeEarningRow(int index);

    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QLabel *_title = nullptr;
    QLabel *_availability = nullptr;
    ToggleSwitch *_switch = nullptr;
    QLabel *_serviceArea = nullptr;
    QList<Metric> _metrics;
    QLabel *_queueTitle = nullptr;
    QList<QueueRow> _queueRows;
    QLabel *_queueEmpty = nullptr;
    QLabel *_earningsTitle = nullptr;
    QLabel *_codTotal = nullptr;
    QLabel *_cashInHand = nullptr;
    QVBoxLayout *_earningsColumn = nullptr;
    QList<EarningRow> _earningRows;
    QLabel *_earningsEmpty = nullptr;
};
