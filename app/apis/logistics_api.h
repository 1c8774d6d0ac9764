#pragma once

#include "classes/models/delivery/driver_overview_model.h"
#include "classes/models/delivery/driver_shipment_model.h"
#include "classes/models/delivery/shipment_status_change.h"
#include "classes/models/merchant/merchant_assignable_driver_summary.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;
class JsonBody;

// The driver's and the order company's requests. Failures are ApiException, but for a
// status change with a photo, which goes as a multipart form on the authenticated
// transport (its HttpError, or an ApiException with the server's message when the
// refusal says why).
class LogisticsApi
{
public:
    explicit LogisticsApi(ApiClient &client);

    // GET "driver/shipments/".
    QCoro::Task<QList<DriverShipmentModel>> listDriverShipments();
    // GET "driver/overview/".
    QCoro::Task<DriverOverviewModel> getDriverOverview();
    // PATCH "driver/availability/" with "status". The answer is the driver's profile; the
    // result carries its status, vehicle type, phone and service area with zero figures.
    // An answer that does not say the status takes the requested one.
    QCoro::Task<DriverOverviewModel> updateAvailability(QString status);
    // PATCH "driver/shipments/<id>/accept/" without a body. None when the answer does not
    // carry the shipment (no record with an id).
    QCoro::Task<std::optional<DriverShipmentModel>> acceptShipment(QString shipmentId);
    // PATCH "driver/shipments/<id>/status/": JSON, or a multipart form with the file part
    // "proof_photo" last when a photo path (not empty) is given. None when the answer does
    // not carry the shipment (a form's answer without "data", a JSON answer without id).
    QCoro::Task<std::optional<DriverShipmentModel>> updateShipmentStatus(ShipmentStatusChange change);
    // GET "order-company/shipments/".
    QCoro::Task<QList<DriverShipmentModel>> listOrderCompanyShipments();
    // GET "order-company/drivers/".
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listOrderCompanyDrivers();
    // POST "order-company/drivers/" with every key.
    QCoro::Task<MerchantAssignableDriverSummary> createOrderCompanyDriver(QString fullName, QString password,
                                                                          QString phoneNumber,
                                                                          QString serviceArea,
                                                                          QString vehicleType);
    // PATCH "order-company/shipments/<id>/assign-driver/" with every key.
    QCoro::Task<DriverShipmentModel> assignOrderCompanyShipmentDriver(QString shipmentId, QString driverId,
                                                                      QString note, qint64 driverFeeMinor);

private:
    QCoro::Task<std::optional<DriverShipmentModel>> _uploadStatus(QString path, QString photoPath,
                                                                  JsonBody fields);

    ApiClient &_client;
};
