/*
 * Carries delivery work to the server for two sides, drivers and order companies, and reads the
 * answers into models. The driver's accept and status calls may be answered without a shipment, so
 * they return an optional, and none tells the caller to keep the record it has. A status change
 * goes as JSON, or as a multipart form when there is a proof photo; both are filled from the same
 * collected fields.
 */
#include "apis/logistics_api.h"

#include "apis/support/json_body.h"
#include "apis/support/server_refusal.h"
#include "apis/support/upload_file.h"
#include "services/network/api_client.h"
#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

namespace {

// The action is a plain literal from this code and is added as it stands; only the id goes through
// pathSegment. Shipment "7" with "accept" gives "driver/shipments/7/accept/".
QString driverShipmentPath(const QString &shipmentId, const char *action)
{
    return u"driver/shipments/"_s + pathSegment(shipmentId) + u'/' + QLatin1String(action) + u'/';
}

// A text the driver typed: sent trimmed, and only when something is left.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The optional is spelled out because nullopt and QString have no common type for the
    // conditional operator.
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// A JSON answer that carries no shipment (an acknowledgement without the record) must
// not stand in for the held one.
std::optional<DriverShipmentModel> shipmentOrNone(const QJsonObject &answer)
{
    // The test is made on the id after reading, so an answer such as {"detail": "ok"} yields none.
    DriverShipmentModel shipment = DriverShipmentModel::fromJson(answer);
    if (shipment.id.isEmpty())
        return std::nullopt;
    return shipment;
}

} // namespace

LogisticsApi::LogisticsApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<DriverShipmentModel>> LogisticsApi::listDriverShipments()
{
    co_return readEach<DriverShipmentModel>(co_await _client.getList(u"driver/shipments/"_s));
}

QCoro::Task<DriverOverviewModel> LogisticsApi::getDriverOverview()
{
    co_return DriverOverviewModel::fromJson(co_await _client.getMap(u"driver/overview/"_s));
}

// The answer is taken as the profile alone and wrapped into an overview, so that the reader of
// getDriverOverview can be reused.
QCoro::Task<DriverOverviewModel> LogisticsApi::updateAvailability(QString status)
{
    QJsonObject profile
        = co_await _client.patchMap(u"driver/availability/"_s, JsonBody().always("status", status).object());
    // Without a status in the answer the driver is where they asked to be: the reader's
    // default ("available") would show an offline driver online.
    if (JsonRead::text(profile, "status").isEmpty())
        profile.insert(u"status"_s, status);
    // The zeros only fill the shape of an overview and are not the driver's figures. A caller that
    // holds a full overview must take no sums or counts from this one.
    const QJsonObject overview {
        { u"profile"_s, profile },
        { u"completed_delivery_fees_minor"_s, 0 },
        { u"pending_payout_minor"_s, 0 },
        { u"active_delivery_fees_minor"_s, 0 },
        { u"completed_deliveries_count"_s, 0 },
        { u"open_assignments_count"_s, 0 },
    };
    co_return DriverOverviewModel::fromJson(overview);
}

QCoro::Task<std::optional<DriverShipmentModel>> LogisticsApi::acceptShipment(QString shipmentId)
{
    co_return shipmentOrNone(co_await _client.patchMap(driverShipmentPath(shipmentId, "accept")));
}

QCoro::Task<std::optional<DriverShipmentModel>>
LogisticsApi::updateShipmentStatus(ShipmentStatusChange change)
{
    // Built before the fields and the photo are handled, so a bad shipment id fails first.
    const QString path = driverShipmentPath(change.shipmentId, "status");
    JsonBody body;
    // Typed texts are trimmed and left out when blank: " left at door " goes as "left at door",
    // and a note of spaces is not sent. Counts, the cash flag and coordinates use whenGiven
    // instead, since blankness means nothing for them.
    body.always("status", change.status)
        .whenNotEmpty("note", trimmedOrNone(change.note))
        .whenNotEmpty("pickup_code", trimmedOrNone(change.pickupCode))
        .whenGiven("verified_item_count", change.verifiedItemCount)
        .whenNotEmpty("receiver_name", trimmedOrNone(change.receiverName))
        .whenGiven("cod_cash_collected", change.codCashCollected)
        .whenNotEmpty("exception_code", trimmedOrNone(change.exceptionCode))
        .whenGiven("latitude", change.latitude)
        .whenGiven("longitude", change.longitude);
    // An empty photo path counts as no photo and takes the JSON route.
    if (!change.proofPhotoPath || change.proofPhotoPath->isEmpty())
        co_return shipmentOrNone(co_await _client.patchMap(path, body.object()));
    co_return co_await _uploadStatus(path, *change.proofPhotoPath, body);
}

// Copies the fields chosen by updateShipmentStatus into the form, so a rule about which field is
// sent needs changing only there. Parameters are held by value, which keeps them alive across the
// upload.
QCoro::Task<std::optional<DriverShipmentModel>> LogisticsApi::_uploadStatus(QString path, QString photoPath,
                                                                            JsonBody fields)
{
    MultipartForm form;
    fields.addTo(form);
    // The method and path given here describe the request sent on the next line; change them
    // together.
    uploadfile::addForTransport(form, u"proof_photo"_s, photoPath, _client.httpClient(), "PATCH", path);
    // The upload bypasses the client's map helpers, so the server's wording of a refusal has to be
    // added here.
    const HttpResponse answer = co_await withServerMessage(_client.httpClient().patchMultipart(path, form));
    co_return uploadfile::dataRecord<DriverShipmentModel>(answer);
}

QCoro::Task<QList<DriverShipmentModel>> LogisticsApi::listOrderCompanyShipments()
{
    co_return readEach<DriverShipmentModel>(co_await _client.getList(u"order-company/shipments/"_s));
}

QCoro::Task<QList<MerchantAssignableDriverSummary>> LogisticsApi::listOrderCompanyDrivers()
{
    co_return readEach<MerchantAssignableDriverSummary>(
        co_await _client.getList(u"order-company/drivers/"_s));
}

// Five QString parameters in a row, so a swapped pair compiles silently; check callers against
// this order, which is not the order of the body.
QCoro::Task<MerchantAssignableDriverSummary>
LogisticsApi::createOrderCompanyDriver(QString fullName, QString password, QString phoneNumber,
                                       QString serviceArea, QString vehicleType)
{
    const QJsonObject body = JsonBody()
                                 .always("full_name", fullName)
                                 .always("phone_number", phoneNumber)
                                 .always("password", password)
                                 .always("vehicle_type", vehicleType)
                                 .always("service_area", serviceArea)
                                 .object();
    co_return MerchantAssignableDriverSummary::fromJson(
        co_await _client.postMap(u"order-company/drivers/"_s, body));
}

QCoro::Task<DriverShipmentModel> LogisticsApi::assignOrderCompanyShipmentDriver(QString shipmentId,
                                                                                QString driverId,
                                                                                QString note,
                                                                                qint64 driverFeeMinor)
{
    const QString path = u"order-company/shipments/"_s + pathSegment(shipmentId) + u"/assign-driver/"_s;
    // Unlike the driver's status note, this note is sent untrimmed and also when empty, and a fee
    // of 0 is sent as 0.
    const QJsonObject body = JsonBody()
                                 .always("driver_id", driverId)
                                 .always("note", note)
                                 .always("driver_fee_minor", driverFeeMinor)
                                 .object();
    co_return DriverShipmentModel::fromJson(co_await _client.patchMap(path, body));
}
