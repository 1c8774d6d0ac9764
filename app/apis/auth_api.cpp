#include "apis/auth_api.h"

#include "apis/support/server_refusal.h"

#include "services/network/api_client.h"
#include "services/network/api_exception.h"
#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool isMissingEndpoint(const ApiException &error)
{
    const std::optional<int> status = error.statusCode();
    return status == 404 || status == 405 || status == 501;
}

ApiException unavailable(const QString &message)
{
    return ApiException(message, 501).withTextKey(QStringLiteral("feature_not_available_yet"));
}

QString addressPath(const QString &id)
{
    return QStringLiteral("addresses/") + pathSegment(id) + u'/';
}

const QString driverApplicationPath = QStringLiteral("driver/applications/me/");

} // namespace

const QString AuthApi::passwordChangeUnavailableMessage = QStringLiteral(
    "Password change is not available on this backend yet. Implement POST /api/v1/auth/change-password/ for "
    "authenticated users.");
const QString AuthApi::driverApplicationsUnavailableMessage = QStringLiteral(
    "Driver applications are not available on this backend yet. Implement the driver application workflow on "
    "production first.");

AuthApi::AuthApi(ApiClient &client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
    connect(&_client, &ApiClient::onUnauthorized, this, &AuthApi::onUnauthorized);
}

QCoro::Task<AuthSession> AuthApi::login(QString deviceId, QString deviceName, QString fullName,
                                        QString password, QString phoneNumber)
{
    const QJsonObject body {
        { QStringLiteral("phone_number"), phoneNumber }, { QStringLiteral("password"), password },
        { QStringLiteral("full_name"), fullName },       { QStringLiteral("device_name"), deviceName },
        { QStringLiteral("device_id"), deviceId },
    };
    const QJsonObject answer = co_await _client.postMap(QStringLiteral("auth/login/"), body, true);
    AuthSession session = AuthSession::fromJson(answer);
    // A success without a token or without a user is no session: storing it would sign
    // the user in to nothing.
    if (session.accessToken.isEmpty() || session.user.id.trimmed().isEmpty()) {
        const QString message = JsonRead::text(answer, "message");
        throw ApiException(message.trimmed().isEmpty() ? QStringLiteral("Request failed") : message);
    }
    co_return session;
}

QCoro::Task<UserProfile> AuthApi::me()
{
    const QJsonObject answer = co_await _client.getMap(QStringLiteral("auth/me/"));
    UserProfile user = UserProfile::fromJson(answer);
    if (user.id.trimmed().isEmpty())
        throw ApiException::unexpectedMap();
    co_return user;
}

QCoro::Task<> AuthApi::logout(QString refreshToken, std::optional<QString> accessToken)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    const QJsonObject body { { QStringLiteral("refresh_token"), refreshToken } };
    if (!accessToken) {
        co_await _client.postMap(QStringLiteral("auth/logout/"), body);
        co_return;
    }
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("auth/logout/");
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.flags.skipAuth = true;
    request.flags.skipRefresh = true;
    QByteArray token = accessToken->toUtf8();
    token.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    request.setHeader("Authorization", "Bearer " + token);
    co_await _client.httpClient().send(std::move(request));
}

QCoro::Task<UserProfile> AuthApi::updateProfile(std::optional<QString> avatarPath, QString email,
                                                QString fullName, QString preferredLanguage)
{
    MultipartForm form;
    form.addField(QStringLiteral("full_name"), fullName)
        .addField(QStringLiteral("email"), email)
        .addField(QStringLiteral("preferred_language"), preferredLanguage);
    if (avatarPath && !avatarPath->isEmpty())
        form.addFile(QStringLiteral("avatar"), *avatarPath);
    // A refusal carries the server's words and field errors, as every other request's.
    const HttpResponse answer
        = co_await withServerMessage(_client.httpClient().patchMultipart(QStringLiteral("profile/"), form));
    if (!answer.data.isObject())
        throw ApiException::unexpectedMap();
    co_return UserProfile::fromJson(JsonRead::envelopeData(answer.data.toObject()));
}

QCoro::Task<> AuthApi::changePassword(QString currentPassword, QString newPassword)
{
    const QJsonObject body {
        { QStringLiteral("current_password"), currentPassword },
        { QStringLiteral("new_password"), newPassword },
    };
    try {
        co_await _client.postMap(QStringLiteral("auth/change-password/"), body);
    } catch (const ApiException &error) {
        if (isMissingEndpoint(error))
            throw unavailable(passwordChangeUnavailableMessage);
        throw;
    }
}

QCoro::Task<QList<AddressModel>> AuthApi::getAddresses()
{
    const QJsonArray list = co_await _client.getList(QStringLiteral("addresses/"));
    // Read as the "addresses" list of a record, so that an element that is not an
    // object fails the whole answer.
    co_return JsonRead::list<AddressModel>(QJsonObject { { QStringLiteral("addresses"), list } },
                                           "addresses");
}

QCoro::Task<AddressModel> AuthApi::createAddress(AddressModel address)
{
    const QJsonObject answer
        = co_await _client.postMap(QStringLiteral("addresses/"), address.toCreatePayload());
    co_return AddressModel::fromJson(answer);
}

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
    const QJsonValue exists = answer.value(QStringLiteral("application_exists"));
    if (exists.isBool() && !exists.toBool())
        co_return std::nullopt;
    const QJsonValue nested = answer.value(QStringLiteral("application"));
    const QJsonObject application = nested.isObject() ? nested.toObject() : answer;
    if (JsonRead::text(application, "id").isEmpty())
        co_return std::nullopt;
    co_return DriverApplicationSummary::fromJson(application);
}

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
    const QJsonValue nested = answer.value(QStringLiteral("application"));
    co_return DriverApplicationSummary::fromJson(nested.isObject() ? nested.toObject() : answer);
}
