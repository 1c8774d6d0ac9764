#pragma once

#include "classes/models/auth/address_model.h"
#include "classes/models/auth/auth_session.h"
#include "classes/models/auth/driver_application_form.h"
#include "classes/models/auth/user_profile.h"
#include "classes/models/delivery/driver_application_summary.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class ApiClient;

// The signed-in user's own account: sign-in (which also registers a new account), the
// profile, sign-out, the password, the delivery addresses and the own driver
// application. Failures are ApiException, but for updateProfile (see there).
class AuthApi : public QObject
{
    Q_OBJECT

public:
    explicit AuthApi(ApiClient &client, QObject *parent = nullptr);

    // Signs in, or registers when the server does not know the phone number. An answer
    // without an access token or without a user id is a failed sign-in: an ApiException
    // with the answer's message, or "Request failed".
    QCoro::Task<AuthSession> login(QString deviceId, QString deviceName, QString fullName, QString password,
                                   QString phoneNumber);
    // A profile without an id is an answer of the wrong shape (the map-format
    // ApiException): a session is never restored for nobody.
    QCoro::Task<UserProfile> me();
    // The answer is ignored. With `accessToken` it signs out a session whose tokens
    // were never stored: that token goes as the bearer token instead of the stored one,
    // and a 401 is neither refreshed nor reported.
    QCoro::Task<> logout(QString refreshToken, std::optional<QString> accessToken = std::nullopt);
    // A multipart PATCH on the client's HTTP transport: the three texts always, the
    // avatar file only with a path (sent under its own file name). Fails with HttpError,
    // and with the map-format ApiException when the answer is not a JSON object.
    QCoro::Task<UserProfile> updateProfile(std::optional<QString> avatarPath, QString email, QString fullName,
                                           QString preferredLanguage);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);

    QCoro::Task<QList<AddressModel>> getAddresses();
    QCoro::Task<AddressModel> createAddress(AddressModel address);
    // The id must not be empty (std::invalid_argument).
    QCoro::Task<AddressModel> updateAddress(AddressModel address);
    QCoro::Task<> deleteAddress(QString addressId);

    // None when the user has not applied.
    QCoro::Task<std::optional<DriverApplicationSummary>> getMyDriverApplication();
    QCoro::Task<DriverApplicationSummary> submitDriverApplication(DriverApplicationForm form);

    // The fixed failures of endpoints that this backend may not have yet (status 501).
    static const QString passwordChangeUnavailableMessage;
    static const QString driverApplicationsUnavailableMessage;

Q_SIGNALS:
    // The client's signal passed through: a 401 that a refresh could not cure.
    void onUnauthorized();

private:
    ApiClient &_client;
};
