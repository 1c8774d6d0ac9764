/*
 * Turns account actions into requests on a shared ApiClient and reads the answers into models.
 * JSON calls go through the client's map and list helpers; the profile update and the sign-out
 * with a given token go straight to its HTTP transport, so form, headers and envelope are handled
 * here. Password change and driver applications share one rule that turns a missing endpoint into
 * a fixed failure. Only a reference to the client is kept, so the client must outlive this object
 * and any call still running.
 */
#include "apis/auth_api.h"

#include "apis/support/server_refusal.h"
#include "services/network/api_client.h"
#include "services/network/api_exception.h"
#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A failure without a status gives an empty optional, which equals none of the three numbers, so
// it counts as an ordinary failure and is rethrown by the callers.
bool isMissingEndpoint(const ApiException &error)
{
    const std::optional<int> status = error.statusCode();
    return status == 404 || status == 405 || status == 501;
}

// Callers see 501 whichever of the three statuses came in: a 404 from the server leaves here as
// 501 with the fixed message.
ApiException unavailable(const QString &message)
{
    return ApiException(message, 501).withTextKey(u"feature_not_available_yet"_s);
}

// Shared by update and delete, so an empty id is refused in both before a request is made, instead
// of producing "addresses//".
QString addressPath(const QString &id)
{
    return u"addresses/"_s + pathSegment(id) + u'/';
}

const QString driverApplicationPath = u"driver/applications/me/"_s;

} // namespace

// The adjacent pieces join into one literal before the _s suffix applies; a piece without the u
// prefix takes it from its neighbours.
const QString AuthApi::passwordChangeUnavailableMessage
    = u"Password change is not available on this backend yet. Implement POST /api/v1/auth/change-password/ "
      u"for "
      "authenticated users."_s;
const QString AuthApi::driverApplicationsUnavailableMessage
    = u"Driver applications are not available on this backend yet. Implement the driver application workflow "
      u"on "
      "production first."_s;

AuthApi::AuthApi(ApiClient &client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
    // Signal connected to signal: the client's report is emitted again from this object without a
    // slot in between.
    connect(&_client, &ApiClient::onUnauthorized, this, &AuthApi::onUnauthorized);
}

// All five parameters are QString, so the compiler catches no mix-up; their order differs from
// that of the body below.
QCoro::Task<AuthSession> AuthApi::login(QString deviceId, QString deviceName, QString fullName,
                                        QString password, QString phoneNumber)
{
    const QJsonObject body {
        { u"phone_number"_s, phoneNumber }, { u"password"_s, password },  { u"full_name"_s, fullName },
        { u"device_name"_s, deviceName },   { u"device_id"_s, deviceId },
    };
    const QJsonObject answer = co_await _client.postMap(u"auth/login/"_s, body, true);
    AuthSession session = AuthSession::fromJson(answer);
    // A success without a token or without a user is no session: storing it would sign
    // the user in to nothing.
    if (session.accessToken.isEmpty() || session.user.id.trimmed().isEmpty()) {
        // Trimming only decides whether the message is blank; a message with text is passed on
        // untrimmed.
        const QString message = JsonRead::text(answer, "message");
        throw ApiException(message.trimmed().isEmpty() ? u"Request failed"_s : message);
    }
    co_return session;
}

QCoro::Task<UserProfile> AuthApi::me()
{
    const QJsonObject answer = co_await _client.getMap(u"auth/me/"_s);
    UserProfile user = UserProfile::fromJson(answer);
    if (user.id.trimmed().isEmpty())
        throw ApiException::unexpectedMap();
    co_return user;
}

QCoro::Task<> AuthApi::logout(QString refreshToken, std::optional<QString> accessToken)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    const QJsonObject body { { u"refresh_token"_s, refreshToken } };
    // Without a given token the ordinary client call is enough; the rest of the method builds the
    // request by hand, because the bearer token has to be chosen here.
    if (!accessToken) {
        co_await _client.postMap(u"auth/logout/"_s, body);
        co_return;
    }
    HttpRequest request;
    request.method = "POST";
    request.path = u"auth/logout/"_s;
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.flags.skipAuth = true;
    request.flags.skipRefresh = true;
    QByteArray token = accessToken->toUtf8();
    // Control characters are dropped so that a line break inside the token cannot end the header
    // line: "ab\r\nc" becomes "abc". The cast matters where char is signed: the UTF-8 byte 0xC3
    // would be -61 there, below 0x20, and be removed, while as unsigned it is 195 and stays.
    token.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    request.setHeader("Authorization", "Bearer " + token);
    co_await _client.httpClient().send(std::move(request));
}

QCoro::Task<UserProfile> AuthApi::updateProfile(std::optional<QString> avatarPath, QString email,
                                                QString fullName, QString preferredLanguage)
{
    // The form is a local of the coroutine, so it stays alive in the frame until the awaited
    // upload has ended.
    MultipartForm form;
    form.addField(u"full_name"_s, fullName)
        .addField(u"email"_s, email)
        .addField(u"preferred_language"_s, preferredLanguage);
    // An empty path counts as no avatar, so the field is left out rather than sent without a file.
    if (avatarPath && !avatarPath->isEmpty())
        form.addFile(u"avatar"_s, *avatarPath);
    // A refusal carries the server's words and field errors, as every other request's.
    const HttpResponse answer
        = co_await withServerMessage(_client.httpClient().patchMultipart(u"profile/"_s, form));
    if (!answer.data.isObject())
        throw ApiException::unexpectedMap();
    // The transport returns the whole body, so the envelope is opened here before the profile is
    // read.
    co_return UserProfile::fromJson(JsonRead::envelopeData(answer.data.toObject()));
}

QCoro::Task<> AuthApi::changePassword(QString currentPassword, QString newPassword)
{
    const QJsonObject body {
        { u"current_password"_s, currentPassword },
        { u"new_password"_s, newPassword },
    };
    try {
        co_await _client.postMap(u"auth/change-password/"_s, body);
    } catch (const ApiException &error) {
        if (isMissingEndpoint(error))
            throw unavailable(passwordChangeUnavailableMessage);
        // A bare throw passes on the same exception object, with its status and message intact.
        throw;
    }
}

QCoro::Task<QList<AddressModel>> AuthApi::getAddresses()
{
    const QJsonArray list = co_await _client.getList(u"addresses/"_s);
    // Read as the "addresses" list of a record, so that an element that is not an
    // object fails the whole answer.
    co_return JsonRead::list<AddressModel>(QJsonObject { { u"addresses"_s, list } }, "addresses");
}

QCoro::Task<AddressModel> AuthApi::createAddress(AddressModel address)
{
    const QJsonObject answer = co_await _client.postMap(u"addresses/"_s, address.toCreatePayload());
    co_return AddressModel::fromJson(answer);
}

// Sends the same payload as createAddress, with the id only in the path. The path is built first,
// so a bad id fails before the request.
QCoro::Task<AddressModel> AuthApi::updateAddress(AddressModel address)
{
    const QString path = addressPath(address.id);
    const QJsonObject answer = co_await _client.patchMap(path, address.toCreatePayload());
    co_return AddressModel::fromJson(answer);
}

QCoro::Task<> AuthApi::deleteAddress(QString addressId)
{
    const QString path = addressPath(addressId);
    co_await _client.deleteRequest(path);
}

// A 404 here means that the endpoint is missing, not that the user has not applied; the latter is
// read from a successful answer.
QCoro::Task<std::optional<DriverApplicationSummary>> AuthApi::getMyDriverApplication()
{
    QJsonObject answer;
    try {
        answer = co_await _client.getMap(driverApplicationPath);
    } catch (const ApiException &error) {
        if (isMissingEndpoint(error))
            throw unavailable(driverApplicationsUnavailableMessage);
        throw;
    }
    // Only an explicit false settles it at once. A missing or non-boolean flag falls through to
    // the id check.
    const QJsonValue exists = answer.value(u"application_exists"_s);
    if (exists.isBool() && !exists.toBool())
        co_return std::nullopt;
    // Both a nested and a flat record are accepted: {"application": {"id": "7"}} and {"id": "7"}
    // lead to the same summary. With "application" null the outer object is tried, and without an
    // id there the result is none.
    const QJsonValue nested = answer.value(u"application"_s);
    const QJsonObject application = nested.isObject() ? nested.toObject() : answer;
    if (JsonRead::text(application, "id").isEmpty())
        co_return std::nullopt;
    co_return DriverApplicationSummary::fromJson(application);
}

// Posts to the path that getMyDriverApplication reads and accepts the same two answer shapes, but
// makes no check for an id.
QCoro::Task<DriverApplicationSummary> AuthApi::submitDriverApplication(DriverApplicationForm form)
{
    QJsonObject answer;
    try {
        answer = co_await _client.postMap(driverApplicationPath, form.toJson());
    } catch (const ApiException &error) {
        if (isMissingEndpoint(error))
            throw unavailable(driverApplicationsUnavailableMessage);
        throw;
    }
    const QJsonValue nested = answer.value(u"application"_s);
    co_return DriverApplicationSummary::fromJson(nested.isObject() ? nested.toObject() : answer);
}
