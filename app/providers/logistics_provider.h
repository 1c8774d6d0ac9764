#pragma once

#include "apis/logistics_api.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class LogisticsRepository;

// The driver's shipments, work queue and overview, and the order company's shipments
// and drivers. One busy flag serves both roles. A failed load keeps what was loaded
// before and its text (shipmentsError(), overviewError(), companyShipmentsError(),
// companyDriversError(); cleared when the load starts again or succeeds); the order
// company's loads also pass the failure on, as every other operation does.
// reset() (when the signed-in user changes) gives no lists, the empty overview, not busy,
// no load asked for, no error.
class LogisticsProvider : public ProviderBase
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives "now" for the work queue's ages (the system clock when none).
    LogisticsProvider(LogisticsRepository &repository, PerUserProviders &perUser, Clock clock = {},
                      QObject *parent = nullptr);

    const QList<DriverShipmentModel> &shipments() const { return _shipments; }
    const QList<DriverShipmentModel> &companyShipments() const { return _companyShipments; }
    const QList<MerchantAssignableDriverSummary> &companyDrivers() const { return _companyDrivers; }
    const DriverOverviewModel &overview() const { return _overview; }
    bool isBusy() const { return _busy.value(); }
    // Whether the driver's shipments, or the order company's lists, were asked for since
    // the user signed in.
    bool hasStartedShipments() const { return _shipmentsStarted; }
    bool hasStartedCompany() const { return _companyStarted; }
    const std::optional<QString> &shipmentsError() const { return _shipmentsError; }
    const std::optional<QString> &overviewError() const { return _overviewError; }
    // The workspace's load records its failure in both.
    const std::optional<QString> &companyShipmentsError() const { return _companyShipmentsError; }
    const std::optional<QString> &companyDriversError() const { return _companyDriversError; }

    // The overview says "available" (before any load too).
    bool isOnline() const;
    // Assigned, accepted and ready-for-pickup shipments, most urgent first (lowest score).
    QList<DriverShipmentModel> assignmentQueue() const;
    // Work under way: every shipment neither queued nor finished, in loaded order.
    QList<DriverShipmentModel> openShipments() const;
    // Delivered, failed, canceled and completed shipments, in loaded order.
    QList<DriverShipmentModel> completedShipments() const;

    // The queue's sort key: status rank x 1,000,000 + distance x 1,000 + age in minutes.
    static qint64 priorityScore(const DriverShipmentModel &shipment, const QDateTime &now);
    // Rough closeness to the centre of Baghdad in hundredths of a degree; 999 without
    // coordinates.
    static qint64 baghdadDistance(const DriverShipmentModel &shipment);

    QCoro::Task<> loadShipments();
    QCoro::Task<> loadOverview();
    // What the driver's pages show: the overview, then the shipments; the shipments are
    // not asked for when the signed-in user changed meanwhile.
    QCoro::Task<> loadDriverWork();
    QCoro::Task<> setAvailability(bool online);
    // The accepted shipment is patched in, then the overview reloaded; a failed reload
    // leaves the previous overview and does not undo the success.
    QCoro::Task<> acceptShipment(QString shipmentId);
    // As acceptShipment, for a status change.
    QCoro::Task<> updateShipmentStatus(ShipmentStatusChange change);
    QCoro::Task<> loadOrderCompanyWorkspace();
    QCoro::Task<> loadOrderCompanyShipments();
    QCoro::Task<> loadOrderCompanyDrivers();
    QCoro::Task<> createOrderCompanyDriver(QString fullName, QString password, QString phoneNumber,
                                           QString serviceArea, QString vehicleType);
    QCoro::Task<> assignOrderCompanyShipmentDriver(QString shipmentId, QString driverId, QString note,
                                                   qint64 driverFeeMinor);

private:
    void _clearUserState() override;
    void _replaceShipment(const DriverShipmentModel &shipment);
    void _replaceCompanyShipment(const DriverShipmentModel &shipment);

    LogisticsRepository &_repository;
    Clock _clock;
    QList<DriverShipmentModel> _shipments;
    QList<DriverShipmentModel> _companyShipments;
    QList<MerchantAssignableDriverSummary> _companyDrivers;
    DriverOverviewModel _overview;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    bool _shipmentsStarted = false;
    bool _companyStarted = false;
    std::optional<QString> _shipmentsError;
    std::optional<QString> _overviewError;
    std::optional<QString> _companyShipmentsError;
    std::optional<QString> _companyDriversError;
};
