// Sign-in (which also registers), token refresh, sign-out, the profile, the password,
// the address book and the user's own driver application.

#include "demo_server.h"
#include "login_throttle.h"
#include "routes.h"
#include "seed.h"
#include "views.h"

#include <QDateTime>
#include <QRegularExpression>
#include <memory>

namespace demo {

namespace {

const QString users = QStringLiteral("users");
const QString addresses = QStringLiteral("addresses");
const QString applications = QStringLiteral("driver_applications");
// Checked when a password is set, at registration and in changePassword. Signing in to an existing
// account does not check it, so raising it locks nobody out.
constexpr int minimumPasswordLength = 6;

// Accepts one spelling: +9647 and nine more digits, as in +9647701234567. Callers trim first,
// since the $ in the pattern would also let a final line break through.
bool isIraqiMobile(const QString &phone)
{
    static const QRegularExpression shape(QStringLiteral("^\\+9647\\d{9}$"));
    return shape.match(phone).hasMatch();
}

// The profile as sent: the picture, which the app shows as sent, as an absolute address.
QJsonObject profileJson(const DemoRequest &request, const QJsonObject &user)
{
    // views::user builds the base object; the insert then replaces whatever avatar it holds with
    // the absolute address made for this request.
    QJsonObject profile = views::user(user);
    profile.insert(QStringLiteral("avatar"), request.absoluteMedia(views::text(user, "avatar")));
    return profile;
}

// Each call issues a new pair of tokens, so call it once per sign-in and only after every check
// has passed.
QJsonObject sessionJson(DemoServer &server, const DemoRequest &request, const QJsonObject &user)
{
    const DemoServer::Tokens tokens = server.issueTokens(views::text(user, "id"));
    return QJsonObject { { QStringLiteral("access_token"), tokens.access },
                         { QStringLiteral("refresh_token"), tokens.refresh },
                         { QStringLiteral("token_type"), QStringLiteral("Bearer") },
                         { QStringLiteral("expires_in"), server.options().accessTtlSeconds },
                         { QStringLiteral("user"), profileJson(request, user) } };
}

// One endpoint serves both sign-in and registration: a known phone number must give its password,
// an unknown one becomes a new account. The throttle is passed in by reference because its counts
// must outlast a single request.
Reply login(DemoServer &server, DemoRequest &request, LoginThrottle &throttle)
{
    const QJsonObject body = request.body();
    const QString phone = textOf(body.value(QStringLiteral("phone_number"))).trimmed();
    // Not trimmed, unlike the phone number and the name: spaces are part of a password.
    // changePassword reads its fields the same way, and the two must agree.
    const QString password = textOf(body.value(QStringLiteral("password")));
    const QString fullName = textOf(body.value(QStringLiteral("full_name"))).trimmed();
    // Errors of both fields are gathered first, so one reply can name them together.
    QList<FieldError> errors;
    if (phone.isEmpty())
        errors.append({ QStringLiteral("phone_number"), QStringLiteral("This field is required.") });
    else if (!isIraqiMobile(phone))
        errors.append({ QStringLiteral("phone_number"),
                        QStringLiteral("Enter an Iraqi mobile number such as +9647701234567.") });
    if (password.isEmpty())
        errors.append({ QStringLiteral("password"), QStringLiteral("This field is required.") });
    if (!errors.isEmpty())
        return invalid(errors);

    // Plain equality is enough to keep one account per number, because isIraqiMobile has already
    // refused every other way of writing it.
    const std::optional<QJsonObject> existing = server.store().findFirst(
        users, [&](const QJsonObject &user) { return views::text(user, "phone_number") == phone; });
    if (existing) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString address = request.http.peerAddress;
        // Asked before the password is looked at, so during the wait even the right password is
        // refused. The wait depends on both the phone number and the address of the caller.
        if (const qint64 waitMs = throttle.wait(phone, address, now); waitMs > 0) {
            // Rounds up to whole seconds: 1 ms becomes 1 and 1500 ms becomes 2, while 2000 ms
            // stays 2. Rounding down could send 0 or invite a retry that is still too early.
            const qint64 seconds = (waitMs + 999) / 1000;
            return fail(429,
                        QStringLiteral("Too many wrong passwords for this phone number. Try again in %1 "
                                       "seconds.")
                            .arg(seconds))
                .withHeader("Retry-After", QByteArray::number(seconds));
        }
        // A wrong password is recorded with the same phone, address and time that the wait was
        // asked for, so the next call to wait can take it into account.
        if (!checkPassword(password, views::text(*existing, "password_hash"))) {
            throttle.fail(phone, address, now);
            return fail(
                400, QStringLiteral("Invalid phone number or password."),
                { { QStringLiteral("password"), QStringLiteral("Invalid phone number or password.") } });
        }
        // Reported before the suspension check, so the right password counts as a success even for
        // a suspended account.
        throttle.succeed(phone);
        // Only an explicit false suspends; a record without the field counts as active. Standing
        // after the password check, this tells of the suspension only to someone who knows the
        // password.
        if (existing->value(QStringLiteral("is_active")) == QJsonValue(false))
            return fail(403, QStringLiteral("This account has been suspended."));
        return ok(sessionJson(server, request, *existing), 200, QStringLiteral("Signed in."));
    }
    // From here on the number is unknown and an account is being created, so the rule for new
    // passwords applies.
    if (password.size() < minimumPasswordLength)
        return invalid({ { QStringLiteral("password"),
                           QStringLiteral("Use at least %1 characters.").arg(minimumPasswordLength) } });
    // Made before the record because it is needed twice: as the id and as the second argument of
    // hashPassword.
    const QString id = server.store().newId();
    // The name is optional here. Without one, is_profile_completed starts as false, and
    // updateProfile sets it once a name is given.
    const QJsonObject created
        = server.store().insert(users,
                                QJsonObject { { QStringLiteral("id"), id },
                                              { QStringLiteral("full_name"), fullName },
                                              { QStringLiteral("phone_number"), phone },
                                              { QStringLiteral("email"), QString() },
                                              { QStringLiteral("avatar"), QString() },
                                              { QStringLiteral("role"), QStringLiteral("customer") },
                                              { QStringLiteral("preferred_language"), QStringLiteral("ar") },
                                              { QStringLiteral("is_profile_completed"), !fullName.isEmpty() },
                                              { QStringLiteral("is_active"), true },
                                              { QStringLiteral("password_hash"), hashPassword(password, id) },
                                              { QStringLiteral("date_joined"), DemoServer::now() } });
    // Status 201 lets the client tell a new account from a sign-in, which answers 200 with the
    // same body.
    return ok(sessionJson(server, request, created), 201, QStringLiteral("Account created."));
}

// Trades a refresh token for a new pair. The reply carries a new refresh token as well, so the
// client must store both.
Reply refresh(DemoServer &server, DemoRequest &request)
{
    const QString token = textOf(request.body().value(QStringLiteral("refresh_token")));
    const std::optional<QString> userId = server.takeRefreshToken(token);
    // The user is read again at each refresh, so a deleted or suspended account cannot renew its
    // session. An unknown token, a missing user and a suspended one all get the same 401.
    const std::optional<QJsonObject> user = userId ? server.user(*userId) : std::nullopt;
    if (!user || user->value(QStringLiteral("is_active")) == QJsonValue(false))
        return detail(401, QStringLiteral("Token is invalid or expired"));
    const DemoServer::Tokens tokens = server.issueTokens(*userId);
    return ok(QJsonObject { { QStringLiteral("access_token"), tokens.access },
                            { QStringLiteral("refresh_token"), tokens.refresh } });
}

// The route's access is Optional, so request.user may be null. The refresh token from the body is
// revoked either way, and the reply is a success even when there was nothing to end.
Reply logout(DemoServer &server, DemoRequest &request)
{
    server.revokeRefreshToken(textOf(request.body().value(QStringLiteral("refresh_token"))));
    // The access token ends now too, not when its lifetime runs out.
    if (request.user)
        server.revokeAccessToken(request.accessToken());
    return ok(QJsonObject {}, 200, QStringLiteral("Signed out."));
}

// A partial update: fields missing from the request stay as they are. Errors are collected over
// all fields, and the user record is written only when there are none.
Reply updateProfile(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    // Refused values may land in here too; the return on errors before the update keeps them out
    // of the record.
    QJsonObject changes;
    QList<FieldError> errors;
    if (body.contains(QStringLiteral("full_name"))) {
        const QString name = textOf(body.value(QStringLiteral("full_name"))).trimmed();
        if (name.isEmpty())
            errors.append({ QStringLiteral("full_name"), QStringLiteral("This field may not be blank.") });
        else if (name.size() > 120)
            errors.append({ QStringLiteral("full_name"), QStringLiteral("Use at most 120 characters.") });
        changes.insert(QStringLiteral("full_name"), name);
    }
    if (body.contains(QStringLiteral("email"))) {
        static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        const QString value = textOf(body.value(QStringLiteral("email"))).trimmed();
        if (!value.isEmpty() && !email.match(value).hasMatch())
            errors.append({ QStringLiteral("email"), QStringLiteral("Enter a valid email address.") });
        changes.insert(QStringLiteral("email"), value);
    }
    if (body.contains(QStringLiteral("preferred_language"))) {
        // Compared as sent, without trimming, and an empty value is refused: unlike the email, the
        // language cannot be cleared.
        const QString language = textOf(body.value(QStringLiteral("preferred_language")));
        if (language != QStringLiteral("ar") && language != QStringLiteral("ckb")
            && language != QStringLiteral("en"))
            errors.append({ QStringLiteral("preferred_language"), QStringLiteral("Choose ar, ckb or en.") });
        changes.insert(QStringLiteral("preferred_language"), language);
    }
    if (const MultipartPart *avatar = request.file(QStringLiteral("avatar"))) {
        // Judged by its bytes: the name and the type the uploader gave prove nothing.
        if (pictureType(avatar->data).isEmpty())
            errors.append({ QStringLiteral("avatar"), QStringLiteral("Upload an image file.") });
        else
            // Shown to others beside the user's name, and loaded without a token.
            changes.insert(QStringLiteral("avatar"), server.storeUpload(*avatar, Audience::anyone()));
    }
    if (!errors.isEmpty())
        return invalid(errors);
    QJsonObject user = *request.user;
    // The name as it will be after the update: the new one when sent, else the stored one.
    // Changing only the email of an account without a name therefore leaves the profile
    // incomplete.
    const QString name = changes.contains(QStringLiteral("full_name"))
        ? changes.value(QStringLiteral("full_name")).toString()
        : views::text(user, "full_name");
    changes.insert(QStringLiteral("is_profile_completed"), !name.trimmed().isEmpty());
    // The copy taken above predates the changes, so it is replaced by the updated record before
    // the reply is built from it.
    user = *server.store().update(users, request.userId(), changes);
    return ok(profileJson(request, user), 200, QStringLiteral("Profile updated."));
}

// The checks run in order and stop at the first failure: both fields present, current password
// right, new one long enough, new one different. Nothing is written before the last has passed.
Reply changePassword(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    QList<FieldError> errors
        = requireFields(body, { QStringLiteral("current_password"), QStringLiteral("new_password") });
    if (!errors.isEmpty())
        return invalid(errors);
    const QString current = textOf(body.value(QStringLiteral("current_password")));
    const QString next = textOf(body.value(QStringLiteral("new_password")));
    // A wrong current password is answered as a field error, not a 401, since the session itself
    // is still valid.
    if (!checkPassword(current, views::text(*request.user, "password_hash")))
        return invalid(
            { { QStringLiteral("current_password"), QStringLiteral("The current password is wrong.") } });
    if (next.size() < minimumPasswordLength)
        return invalid({ { QStringLiteral("new_password"),
                           QStringLiteral("Use at least %1 characters.").arg(minimumPasswordLength) } });
    if (next == current)
        return invalid({ { QStringLiteral("new_password"),
                           QStringLiteral("The new password must differ from the current one.") } });
    // hashPassword gets a newly made id here, where login gives it the user's id. Both work
    // because checkPassword receives only the stored text, which must hold all it needs to verify.
    server.store().update(
        users, request.userId(),
        { { QStringLiteral("password_hash"), hashPassword(next, server.store().newId()) } });
    return ok(QJsonObject {}, 200, QStringLiteral("Password changed."));
}

// ---- addresses

QList<FieldError> checkAddress(const QJsonObject &body, bool creating)
{
    // When creating, label, city and street are required. In an update they are checked only if
    // sent, so a request may leave out the street but may not blank it.
    QList<FieldError> errors;
    for (const char *key : { "label", "city", "street" }) {
        const QString name = QLatin1String(key);
        if ((creating || body.contains(name)) && textOf(body.value(name)).trimmed().isEmpty())
            errors.append({ name, QStringLiteral("This field is required.") });
    }
    // Both coordinates are optional. A null passes too, and addressChanges then stores it, which
    // clears the coordinate.
    for (const auto &[key, limit] : { std::pair { "latitude", 90.0 }, std::pair { "longitude", 180.0 } }) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        // Accepts a number or text that reads as one, such as "33.3". A true or an object gives
        // empty text, fails to convert and is refused. The limits themselves are allowed: latitude
        // 90 passes and 91 does not.
        bool okay = value.isDouble();
        const double number = okay ? value.toDouble() : value.toString().toDouble(&okay);
        if (!okay || number < -limit || number > limit)
            errors.append({ QLatin1String(key), QStringLiteral("Enter a valid coordinate.") });
    }
    return errors;
}

// Copies only the keys named here, so a body cannot set the owner or the id of an address. Call
// checkAddress first: coordinates sent as text are converted without a test, and unreadable text
// would become 0.
QJsonObject addressChanges(const QJsonObject &body)
{
    QJsonObject changes;
    for (const char *key :
         { "label", "city", "district", "street", "building", "landmark", "delivery_notes" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // A coordinate missing from the body is undefined, which matches none of the three cases, so
    // the stored one is kept.
    for (const char *key : { "latitude", "longitude" }) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isDouble())
            changes.insert(QLatin1String(key), value);
        else if (value.isString())
            changes.insert(QLatin1String(key), value.toString().toDouble());
        else if (value.isNull())
            changes.insert(QLatin1String(key), QJsonValue::Null);
    }
    // True and the text "true" switch the flag on; anything else that is sent, such as 1 or "yes",
    // switches it off. When the key is missing the flag is left alone.
    if (body.contains(QStringLiteral("is_default")))
        changes.insert(QStringLiteral("is_default"),
                       body.value(QStringLiteral("is_default")) == QJsonValue(true)
                           || body.value(QStringLiteral("is_default")) == QJsonValue(QStringLiteral("true")));
    return changes;
}

// The order of this list matters to settleDefault, which falls back to its first entry.
QList<QJsonObject> addressesOf(DemoServer &server, const QString &userId)
{
    return server.store().where(
        addresses, [&](const QJsonObject &address) { return views::text(address, "user_id") == userId; });
}

// Keeps exactly one default address: `preferred` when given, else the first.
void settleDefault(DemoServer &server, const QString &userId, const QString &preferred)
{
    const QList<QJsonObject> mine = addressesOf(server, userId);
    QString chosen = preferred;
    // Without a preferred id the present default is kept; if several addresses carry the flag, the
    // first of them wins.
    if (chosen.isEmpty())
        for (const QJsonObject &address : mine)
            if (address.value(QStringLiteral("is_default")).toBool() && chosen.isEmpty())
                chosen = views::text(address, "id");
    // Nothing is flagged, for example after the default was deleted, so the first address takes
    // over. With no addresses at all, chosen stays empty and the loop below has nothing to do.
    if (chosen.isEmpty() && !mine.isEmpty())
        chosen = views::text(mine.first(), "id");
    // Every address is written, not just the chosen one, because this is also what takes the flag
    // off the former default.
    for (const QJsonObject &address : mine)
        server.store().update(addresses, views::text(address, "id"),
                              { { QStringLiteral("is_default"), views::text(address, "id") == chosen } });
}

Reply listAddresses(DemoServer &server, DemoRequest &request)
{
    QJsonArray list;
    for (const QJsonObject &address : addressesOf(server, request.userId()))
        list.append(views::address(address));
    return ok(list);
}

Reply createAddress(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    if (const QList<FieldError> errors = checkAddress(body, true); !errors.isEmpty())
        return invalid(errors);
    QJsonObject record = addressChanges(body);
    // Set after the body's fields are copied, from the session and not from the request, so an
    // address belongs to whoever is signed in.
    record.insert(QStringLiteral("user_id"), request.userId());
    // The inserted record is taken back because it carries the id, which the object passed in did
    // not have.
    record = server.store().insert(addresses, record);
    const QString id = views::text(record, "id");
    // An address not marked as default passes an empty id, so an earlier default stays. A user's
    // first address becomes the default even when not asked for.
    settleDefault(server, request.userId(),
                  record.value(QStringLiteral("is_default")).toBool() ? id : QString());
    // Read again because settleDefault may have changed the flag after record was returned.
    return ok(views::address(*server.store().find(addresses, id)), 201);
}

// Finds the address of the route's id and checks its owner. Someone else's address gives the same
// empty result as a missing one, so callers answer 404 to both and do not reveal that it exists.
std::optional<QJsonObject> ownAddress(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> address
        = server.store().find(addresses, request.param(QStringLiteral("id")));
    if (!address || views::text(*address, "user_id") != request.userId())
        return std::nullopt;
    return address;
}

// Ownership is settled before the body is checked, so a foreign id gets a 404 whatever was sent
// with it.
Reply updateAddress(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> address = ownAddress(server, request);
    if (!address)
        return notFound(QStringLiteral("Address not found."));
    const QJsonObject body = request.body();
    if (const QList<FieldError> errors = checkAddress(body, false); !errors.isEmpty())
        return invalid(errors);
    const QString id = views::text(*address, "id");
    const QJsonObject changes = addressChanges(body);
    server.store().update(addresses, id, changes);
    const bool makeDefault = changes.value(QStringLiteral("is_default")).toBool();
    // Runs on every update, because switching off the flag of the default would leave none. The
    // first address then gets it, which may be the very one just changed.
    settleDefault(server, request.userId(), makeDefault ? id : QString());
    return ok(views::address(*server.store().find(addresses, id)));
}

Reply deleteAddress(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> address = ownAddress(server, request);
    if (!address)
        return notFound(QStringLiteral("Address not found."));
    // The removal must come before settleDefault, which would otherwise still count this address
    // and could keep it as the default. If it was the default, the first remaining one takes over.
    server.store().remove(addresses, views::text(*address, "id"));
    settleDefault(server, request.userId(), {});
    return Reply::empty(204);
}

// ---- the user's own driver application

// The store an applicant names: by its support phone number, else by its name in any of
// its languages (store names are unique).
std::optional<QJsonObject> sponsoringStore(DemoServer &server, const QString &name, const QString &phone)
{
    const QString stores = QStringLiteral("stores");
    // The phone number is tried first and decides when it matches. A number that no store has is
    // not an error yet; the name gets its turn.
    if (!phone.isEmpty())
        if (std::optional<QJsonObject> store = server.store().findFirst(
                stores, [&](const QJsonObject &s) { return views::text(s, "support_phone") == phone; }))
            return store;
    // An empty name must stop here, or it would equal the blank name of any store that lacks one
    // of the three languages.
    if (name.isEmpty())
        return std::nullopt;
    // Whole names are compared, ignoring case; a part of a name does not match. The stored name is
    // trimmed here, the given one by the caller.
    return server.store().findFirst(stores, [&](const QJsonObject &s) {
        for (const char *key : { "store_name_ar", "store_name_ku", "store_name_en" })
            if (name.compare(views::text(s, key).trimmed(), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    });
}

Reply myDriverApplication(DemoServer &server, DemoRequest &request)
{
    const std::optional<QJsonObject> application = server.store().findFirst(
        applications, [&](const QJsonObject &a) { return views::text(a, "user_id") == request.userId(); });
    // Having no application is a normal answer and not a 404, so the client reads the flag instead
    // of handling an error.
    if (!application)
        return ok(QJsonObject { { QStringLiteral("application_exists"), false } });
    return ok(QJsonObject { { QStringLiteral("application_exists"), true },
                            { QStringLiteral("application"), *application } });
}

// Creates an application on one of two paths. With "merchant" a sponsoring store decides and must
// be found now; with "platform", or no path, the application goes straight to the admins.
Reply submitDriverApplication(DemoServer &server, DemoRequest &request)
{
    const bool exists = server.store()
                            .findFirst(applications,
                                       [&](const QJsonObject &a) {
                                           // Rejected applications do not count, so a rejected
                                           // applicant may apply again while one in any other
                                           // state blocks a second.
                                           return views::text(a, "user_id") == request.userId()
                                               && views::text(a, "status") != QStringLiteral("rejected");
                                       })
                            .has_value();
    if (exists)
        return fail(400, QStringLiteral("You already have a driver application."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body,
                                             { QStringLiteral("full_name"), QStringLiteral("vehicle_type"),
                                               QStringLiteral("city"), QStringLiteral("national_id") });
    const QString path = textOf(body.value(QStringLiteral("approval_path"))).trimmed();
    if (!path.isEmpty() && path != QStringLiteral("platform") && path != QStringLiteral("merchant"))
        errors.append({ QStringLiteral("approval_path"), QStringLiteral("Choose platform or merchant.") });
    const bool viaMerchant = path == QStringLiteral("merchant");
    const QString sponsorName = textOf(body.value(QStringLiteral("preferred_merchant_name"))).trimmed();
    const QString sponsorPhone = textOf(body.value(QStringLiteral("preferred_merchant_phone"))).trimmed();
    QString sponsorId;
    // Either the name or the phone number is enough; only when both are empty is there nothing to
    // search for.
    if (viaMerchant && sponsorName.isEmpty() && sponsorPhone.isEmpty()) {
        errors.append({ QStringLiteral("preferred_merchant_name"),
                        QStringLiteral("Name the store that sponsors you.") });
    } else if (viaMerchant) {
        // The sponsor is found once, now, and kept by its id: a store that later takes a
        // similar name never sees this application.
        const std::optional<QJsonObject> sponsor = sponsoringStore(server, sponsorName, sponsorPhone);
        if (sponsor)
            sponsorId = views::text(*sponsor, "id");
        else
            errors.append({ QStringLiteral("preferred_merchant_name"),
                            QStringLiteral("No store goes by that name or phone number.") });
    }
    if (!errors.isEmpty())
        return invalid(errors);
    // The path sets three fields together. Through a merchant, status is pending_merchant_review
    // and the merchant's decision is pending; otherwise they are pending_admin_review and
    // not_required. The admin's decision starts as pending on both. The phone number comes from
    // the account, not from the body.
    QJsonObject record {
        { QStringLiteral("user_id"), request.userId() },
        { QStringLiteral("applicant_name"), textOf(body.value(QStringLiteral("full_name"))).trimmed() },
        { QStringLiteral("applicant_phone_number"), views::text(*request.user, "phone_number") },
        { QStringLiteral("approval_path"),
          viaMerchant ? QStringLiteral("merchant") : QStringLiteral("platform") },
        { QStringLiteral("status"),
          viaMerchant ? QStringLiteral("pending_merchant_review") : QStringLiteral("pending_admin_review") },
        { QStringLiteral("merchant_decision_status"),
          viaMerchant ? QStringLiteral("pending") : QStringLiteral("not_required") },
        { QStringLiteral("merchant_decision_notes"), QString() },
        { QStringLiteral("admin_decision_status"), QStringLiteral("pending") },
        { QStringLiteral("admin_decision_notes"), QString() },
        { QStringLiteral("submitted_at"), DemoServer::now() },
        { QStringLiteral("reviewed_at"), QJsonValue::Null },
        { QStringLiteral("preferred_merchant_id"), sponsorId }
    };
    // Each key is written even when the body lacks it, so all applications have the same fields.
    // The sponsor's name and phone are kept as typed, beside the id found above.
    for (const char *key : { "vehicle_type", "city", "service_area", "national_id", "driver_license_number",
                             "vehicle_plate_number", "experience_notes", "preferred_merchant_name",
                             "preferred_merchant_phone" })
        record.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // Put in front because a rejected application of the same user may still exist, and
    // myDriverApplication shows the first one it finds.
    record = server.store().prepend(applications, record);
    // Sent after saving, since the message carries the id that the stored record received.
    views::notifyAdmins(server, QStringLiteral("admin_new_driver_application"),
                        { { QStringLiteral("application_id"), record.value(QStringLiteral("id")) } });
    return ok(QJsonObject { { QStringLiteral("application"), record } }, 201,
              QStringLiteral("Application submitted."));
}

} // namespace

void registerAuthRoutes(DemoServer &server)
{
    // Turns a function taking server and request into the one-argument handler that route expects.
    // login does not fit, as it takes the throttle too, and gets its own lambda.
    auto bind = [&server](Reply (*handler)(DemoServer &, DemoRequest &)) {
        return [&server, handler](DemoRequest &request) { return handler(server, request); };
    };
    // One throttle for all sign-ins. The handler shares its ownership, which keeps the counts
    // alive after this function returns.
    auto throttle = std::make_shared<LoginThrottle>();
    server.route(QStringLiteral("POST"), QStringLiteral("auth/login/"), Access::Public,
                 [&server, throttle](DemoRequest &request) { return login(server, request, *throttle); });
    server.route(QStringLiteral("POST"), QStringLiteral("auth/refresh/"), Access::Public, bind(refresh));
    // Optional, so a client whose access token is no longer accepted can still hand in its refresh
    // token.
    server.route(QStringLiteral("POST"), QStringLiteral("auth/logout/"), Access::Optional, bind(logout));
    server.route(QStringLiteral("GET"), QStringLiteral("auth/me/"), Access::User,
                 [](DemoRequest &request) { return ok(profileJson(request, *request.user)); });
    server.route(QStringLiteral("PATCH"), QStringLiteral("profile/"), Access::User, bind(updateProfile));
    server.route(QStringLiteral("POST"), QStringLiteral("auth/change-password/"), Access::User,
                 bind(changePassword));
    server.route(QStringLiteral("GET"), QStringLiteral("addresses/"), Access::User, bind(listAddresses));
    server.route(QStringLiteral("POST"), QStringLiteral("addresses/"), Access::User, bind(createAddress));
    server.route(QStringLiteral("PATCH"), QStringLiteral("addresses/{id}/"), Access::User,
                 bind(updateAddress));
    server.route(QStringLiteral("DELETE"), QStringLiteral("addresses/{id}/"), Access::User,
                 bind(deleteAddress));
    server.route(QStringLiteral("GET"), QStringLiteral("driver/applications/me/"), Access::User,
                 bind(myDriverApplication));
    server.route(QStringLiteral("POST"), QStringLiteral("driver/applications/me/"), Access::User,
                 bind(submitDriverApplication));
}

} // namespace demo
