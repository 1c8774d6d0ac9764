/*
 * Gives callers one entry point for two groups of logistics calls, those for drivers and those for
 * order companies. The methods keep no state between calls and return the API's task directly, so
 * errors reach whoever awaits it.
 */
#pragma once

#include "apis/logistics_api.h"

// Forwards every logistics call to LogisticsApi unchanged.
class LogisticsRepository
{
public:
    explicit LogisticsRepository(LogisticsApi &api)
        : _api(api)
    { }

    QCoro::Task<QList<DriverShipmentModel>> listDriverShipments() { return _api.listDriverShipments(); }
    QCoro::Task<DriverOverviewModel> getDriverOverview() { return _api.getDriverOverview(); }
    QCoro::Task<DriverOverviewModel> updateAvailability(QString status)
    {
        return _api.updateAvailability(std::move(status));
    }
    // The result may be empty, so test the optional before reading a shipment from it; the same
    // holds for updateShipmentStatus.
    QCoro::Task<std::optional<DriverShipmentModel>> acceptShipment(QString shipmentId)
    {
        return _api.acceptShipment(std::move(shipmentId));
    }
    QCoro::Task<std::optional<DriverShipmentModel>> updateShipmentStatus(ShipmentStatusChange change)
    {
        return _api.updateShipmentStatus(std::move(change));
    }
    QCoro::Task<QList<DriverShipmentModel>> listOrderCompanyShipments()
    {
        return _api.listOrderCompanyShipments();
    }
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listOrderCompanyDrivers()
    {
        return _api.listOrderCompanyDrivers();
    }
    // Five strings in a row, so the compiler cannot catch a swap. The password comes second and
    // serviceArea before vehicleType, unlike MerchantRepository::createManagedDriver, which takes
    // no password and has those last two the other way round.
    QCoro::Task<MerchantAssignableDriverSummary> createOrderCompanyDriver(QString fullName, QString password,
                                                                          QString phoneNumber,
                                                                          QString serviceArea,
                                                                          QString vehicleType)
    {
        return _api.createOrderCompanyDriver(std::move(fullName), std::move(password), std::move(phoneNumber),
                                             std::move(serviceArea), std::move(vehicleType));
    }
    // The three strings run shipment, driver, note; the fee is an integer that is forwarded
    // without conversion.
    QCoro::Task<DriverShipmentModel> assignOrderCompanyShipmentDriver(QString shipmentId, QString driverId,
                                                                      QString note, qint64 driverFeeMinor)
    {
        return _api.assignOrderCompanyShipmentDriver(std::move(shipmentId), std::move(driverId),
                                                     std::move(note), driverFeeMinor);
    }

private:
    LogisticsApi &_api;
};
