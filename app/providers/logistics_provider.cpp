/*
 * Serves two roles from one repository: a driver's shipments and overview, and an order company's
 * shipments and drivers. Loads go through _load() or an Operation, which carry the shared busy
 * flag and the error to fill; changes wait for the server's answer and patch it into the held
 * list. After each wait the code checks stale(), so an answer meant for an earlier user does not
 * reach the next one's state. The queue, open and completed lists are not stored but filtered from
 * _shipments at each call.
 */
#include "providers/logistics_provider.h"

#include "repositories/logistics_repository.h"
#include "utils/helpers/list_patch.h"

#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The three statuses that statusRank() ranks 0 to 2. A status added here needs a rank there as
// well, or it sorts behind the others with rank 3.
const QSet<QString> queuedStatuses { u"assigned"_s, u"accepted"_s, u"ready_for_pickup"_s };

constexpr double centreLatitude = 33.3152;
constexpr double centreLongitude = 44.3661;

// Lower is more urgent. assignmentQueue() filters by queuedStatuses first, so rank 3 arises only
// when priorityScore() is called directly for another shipment.
qint64 statusRank(const QString &status)
{
    if (status == u"ready_for_pickup")
        return 0;
    if (status == u"assigned")
        return 1;
    if (status == u"accepted")
        return 2;
    return 3;
}

template<class Predicate>
QList<DriverShipmentModel> shipmentsWhere(const QList<DriverShipmentModel> &list, Predicate keep)
{
    QList<DriverShipmentModel> result;
    for (const DriverShipmentModel &shipment : list) {
        if (keep(shipment))
            result.append(shipment);
    }
    return result;
}

} // namespace

// An empty clock is replaced here because calling an empty std::function throws; assignmentQueue()
// can then call _clock without a check.
LogisticsProvider::LogisticsProvider(LogisticsRepository &repository, PerUserProviders &perUser, Clock clock,
                                     QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
    , _clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{ }

bool LogisticsProvider::isOnline() const
{
    return _overview.status == u"available";
}

// Adds the two coordinate differences instead of taking a straight line. At latitude 33.3652 and
// longitude 44.3961 the differences are 0.05 and 0.03, so the result is 8. A shipment without
// coordinates counts as 9.99 degrees away and so sorts behind nearby ones of the same rank.
qint64 LogisticsProvider::baghdadDistance(const DriverShipmentModel &shipment)
{
    const std::optional<double> latitude = shipment.latitude();
    const std::optional<double> longitude = shipment.longitude();
    if (!latitude || !longitude)
        return 999;
    // std::llround rounds halves away from zero.
    return std::llround((std::abs(*latitude - centreLatitude) + std::abs(*longitude - centreLongitude))
                        * 100);
}

qint64 LogisticsProvider::priorityScore(const DriverShipmentModel &shipment, const QDateTime &now)
{
    // Integer division truncates toward zero: a creation time in the future gives a
    // negative age.
    const qint64 ageMinutes = shipment.createdAt ? shipment.createdAt->msecsTo(now) / 60000 : 999999;
    // A ready_for_pickup shipment at distance 8, created 45 minutes ago, scores 0 + 8000 + 45 =
    // 8045; an accepted one at the centre starts at 2,000,000. The parts are not capped: an age of
    // 1500 minutes weighs as much as one and a half steps of distance.
    return statusRank(shipment.currentStatus) * 1000000 + baghdadDistance(shipment) * 1000 + ageMinutes;
}

QList<DriverShipmentModel> LogisticsProvider::assignmentQueue() const
{
    // Read once, so that all shipments are scored against the same moment.
    const QDateTime now = _clock();
    QList<QPair<qint64, DriverShipmentModel>> scored;
    for (const DriverShipmentModel &shipment : _shipments) {
        if (queuedStatuses.contains(shipment.currentStatus))
            scored.append({ priorityScore(shipment, now), shipment });
    }
    // Stable, so shipments with equal scores keep their loaded order and do not swap places
    // between calls.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    QList<DriverShipmentModel> queue;
    queue.reserve(scored.size());
    for (const auto &entry : scored)
        queue.append(entry.second);
    return queue;
}

QList<DriverShipmentModel> LogisticsProvider::openShipments() const
{
    return shipmentsWhere(_shipments, [](const DriverShipmentModel &shipment) {
        return !queuedStatuses.contains(shipment.currentStatus) && !shipment.isFinished();
    });
}

QList<DriverShipmentModel> LogisticsProvider::completedShipments() const
{
    return shipmentsWhere(_shipments,
                          [](const DriverShipmentModel &shipment) { return shipment.isFinished(); });
}

QCoro::Task<> LogisticsProvider::loadShipments()
{
    // Set when the load is asked for, not when it succeeds: hasStartedShipments() stays true after
    // a failed load, until the user state is cleared.
    _shipmentsStarted = true;
    return _load(Flags(_busy, _shipmentsError), &_shipments, OnFailure::record,
                 [this] { return _repository.listDriverShipments(); });
}

QCoro::Task<> LogisticsProvider::loadOverview()
{
    return _load(Flags(_busy, _overviewError), &_overview, OnFailure::record,
                 [this] { return _repository.getDriverOverview(); });
}

QCoro::Task<> LogisticsProvider::loadDriverWork()
{
    // No flag of its own: each load raises the busy flag while it runs.
    Operation session(*this);
    co_await loadOverview();
    // loadOverview() records its failure instead of raising it, so the shipments are asked for
    // even when the overview could not be read.
    if (session.stale())
        co_return;
    co_await loadShipments();
}

QCoro::Task<> LogisticsProvider::setAvailability(bool online)
{
    Operation operation(*this, _busy);
    DriverOverviewModel answered;
    try {
        answered = co_await _repository.updateAvailability(online ? u"available"_s : u"offline"_s);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    if (operation.stale())
        co_return;
    // The answer's figures are zeros: only the profile texts come from it.
    DriverOverviewModel next = _overview;
    // The status is taken as answered, so isOnline() follows the server and not the requested
    // value. The texts below are taken only when filled: an answer with an empty phone keeps the
    // phone already held.
    next.status = answered.status;
    if (!answered.vehicleType.isEmpty())
        next.vehicleType = answered.vehicleType;
    if (!answered.phone.isEmpty())
        next.phone = answered.phone;
    if (!answered.serviceArea.isEmpty())
        next.serviceArea = answered.serviceArea;
    _overview = next;
}

QCoro::Task<> LogisticsProvider::acceptShipment(QString shipmentId)
{
    Operation operation(*this, _busy);
    std::optional<DriverShipmentModel> accepted;
    try {
        accepted = co_await _repository.acceptShipment(shipmentId);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    if (operation.stale())
        co_return;
    // An answer without a shipment leaves the list alone; the overview is still read again.
    if (accepted)
        _replaceShipment(*accepted);
    // A failed reload keeps the previous figures.
    co_await operation.reloadAfterChange(
        &_overview, [this] { return _repository.getDriverOverview(); }, OnFailure::drop);
}

QCoro::Task<> LogisticsProvider::updateShipmentStatus(ShipmentStatusChange change)
{
    Operation operation(*this, _busy);
    std::optional<DriverShipmentModel> changed;
    try {
        changed = co_await _repository.updateShipmentStatus(change);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    if (operation.stale())
        co_return;
    if (changed)
        _replaceShipment(*changed);
    co_await operation.reloadAfterChange(
        &_overview, [this] { return _repository.getDriverOverview(); }, OnFailure::drop);
}

QCoro::Task<> LogisticsProvider::loadOrderCompanyWorkspace()
{
    _companyStarted = true;
    // Cleared by hand because the operation below carries only the shipments' error.
    _companyDriversError.reset();
    Operation operation(*this, { _busy, _companyShipmentsError });
    try {
        // Both lists or neither.
        QList<DriverShipmentModel> shipments
            = co_await operation.answer(_repository.listOrderCompanyShipments());
        QList<MerchantAssignableDriverSummary> drivers
            = co_await operation.answer(_repository.listOrderCompanyDrivers());
        // Reached only when both requests have answered, so a failure of the second leaves both
        // lists as they were.
        _companyShipments = std::move(shipments);
        _companyDrivers = std::move(drivers);
    } catch (...) {
        // The operation records the failure for the shipments; the drivers' text is written here.
        // It is skipped for a stale operation, whose failure belongs to the earlier user.
        if (!operation.stale())
            _companyDriversError = _failureText(std::current_exception());
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> LogisticsProvider::loadOrderCompanyShipments()
{
    _companyStarted = true;
    return _load(Flags(_busy, _companyShipmentsError), &_companyShipments, OnFailure::recordAndPass,
                 [this] { return _repository.listOrderCompanyShipments(); });
}

QCoro::Task<> LogisticsProvider::loadOrderCompanyDrivers()
{
    _companyStarted = true;
    return _load(Flags(_busy, _companyDriversError), &_companyDrivers, OnFailure::recordAndPass,
                 [this] { return _repository.listOrderCompanyDrivers(); });
}

QCoro::Task<> LogisticsProvider::createOrderCompanyDriver(QString fullName, QString password,
                                                          QString phoneNumber, QString serviceArea,
                                                          QString vehicleType)
{
    Operation operation(*this, _busy);
    try {
        const MerchantAssignableDriverSummary driver = co_await _repository.createOrderCompanyDriver(
            fullName, password, phoneNumber, serviceArea, vehicleType);
        if (operation.stale())
            co_return;
        _companyDrivers = listpatch::putFirst(_companyDrivers, driver);
        _changed(&_companyDrivers);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
}

QCoro::Task<> LogisticsProvider::assignOrderCompanyShipmentDriver(QString shipmentId, QString driverId,
                                                                  QString note, qint64 driverFeeMinor)
{
    Operation operation(*this, _busy);
    try {
        const DriverShipmentModel shipment = co_await _repository.assignOrderCompanyShipmentDriver(
            shipmentId, driverId, note, driverFeeMinor);
        if (operation.stale())
            co_return;
        _replaceCompanyShipment(shipment);
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
}

// Replaces the held shipment with the same id, or puts an unknown one first. It notifies by
// itself, so the list shows the change while the caller still waits for the overview.
void LogisticsProvider::_replaceShipment(const DriverShipmentModel &shipment)
{
    _shipments = listpatch::replaceOrPutFirst(_shipments, shipment);
    _changed(&_shipments);
    notifyListeners();
}

void LogisticsProvider::_replaceCompanyShipment(const DriverShipmentModel &shipment)
{
    _companyShipments = listpatch::replaceOrPutFirst(_companyShipments, shipment);
    _changed(&_companyShipments);
    notifyListeners();
}

// Returns to the state before any load. The two started marks go back to false with the lists, so
// hasStartedShipments() and hasStartedCompany() speak only for the current user.
void LogisticsProvider::_clearUserState()
{
    _shipments.clear();
    _companyShipments.clear();
    _companyDrivers.clear();
    _overview = DriverOverviewModel();
    _busy.set(false);
    _shipmentsStarted = false;
    _companyStarted = false;
    _shipmentsError.reset();
    _overviewError.reset();
    _companyShipmentsError.reset();
    _companyDriversError.reset();
}
