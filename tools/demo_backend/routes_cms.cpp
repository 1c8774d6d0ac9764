// The content settings of the home page: read by everyone, changed by administrators.

#include "demo_server.h"
#include "routes.h"
#include "views.h"

namespace demo {

namespace {

// Both the collection's name and the id of the one record in it, which is why find and update
// below pass it twice.
const QString settingsCollection = QStringLiteral("cms_settings");
const QStringList textKeys { QStringLiteral("banner_title"), QStringLiteral("banner_body"),
                             QStringLiteral("banner_tag"), QStringLiteral("announcement") };
const QString flagKey = QStringLiteral("is_announcement_enabled");

// Gives the settings in a complete form, whatever is stored: before the first save, or with a text
// missing or of another type, the text is empty and the flag false. Readers need no defaults of
// their own.
QJsonObject settingsJson(DemoServer &server)
{
    QJsonObject settings
        = server.store().find(settingsCollection, settingsCollection).value_or(QJsonObject {});
    settings.remove(QStringLiteral("id"));
    for (const QString &key : textKeys)
        if (!settings.value(key).isString())
            settings.insert(key, QString());
    settings.insert(flagKey, settings.value(flagKey).toBool());
    return settings;
}

Reply update(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    QJsonObject changes;
    QList<FieldError> errors;
    // Only keys present in the body change. Errors are collected over all fields and nothing is
    // saved if there is one.
    for (const QString &key : textKeys) {
        if (!body.contains(key))
            continue;
        // Null is accepted and clears the text, since it reads as an empty string. The 500 limit
        // is tested before trimming, so surrounding spaces count here.
        const QJsonValue value = body.value(key);
        if (!value.isString() && !value.isNull())
            errors.append({ key, QStringLiteral("Enter a text.") });
        else if (value.toString().size() > 500)
            errors.append({ key, QStringLiteral("Use at most 500 characters.") });
        else
            changes.insert(key, value.toString().trimmed());
    }
    if (body.contains(flagKey)) {
        if (!body.value(flagKey).isBool())
            errors.append({ flagKey, QStringLiteral("Must be true or false.") });
        else
            changes.insert(flagKey, body.value(flagKey));
    }
    if (!errors.isEmpty())
        return invalid(errors);
    // The first save finds no record to update, so it is inserted under the fixed id that
    // settingsJson looks for.
    if (!server.store().update(settingsCollection, settingsCollection, changes)) {
        changes.insert(QStringLiteral("id"), settingsCollection);
        server.store().insert(settingsCollection, changes);
    }
    return ok(settingsJson(server), 200, QStringLiteral("Settings saved."));
}

} // namespace

void registerCmsRoutes(DemoServer &server)
{
    server.route(QStringLiteral("GET"), QStringLiteral("cms/settings/"), Access::Public,
                 [&server](DemoRequest &) { return ok(settingsJson(server)); });
    server.route(QStringLiteral("PATCH"), QStringLiteral("admin/cms/settings/"), Access::Admin,
                 [&server](DemoRequest &request) { return update(server, request); });
}

} // namespace demo
