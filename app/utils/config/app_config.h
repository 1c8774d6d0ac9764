#pragma once

#include <QString>
#include <QUrl>

// The backend's fixed address, chosen when the program is built.
class AppConfig
{
public:
    AppConfig() = delete;

    // The backend's origin followed by "/api/v1/".
    static QString apiBaseUrl();
    static QUrl apiBaseUri();
    // The backend's origin: apiBaseUri with an empty path and neither query nor fragment.
    static QUrl apiOriginUri();

    // A media path of the server as an absolute address: "" for an empty or blank text;
    // a full address (one with a scheme) as it is; any other text as a path on the
    // API server's origin ("uploads/x.png" and "/uploads/x.png" give the same address).
    static QString resolveMediaUrl(const QString &text);
    // The same against a given origin.
    static QString resolveMediaUrl(const QString &text, const QUrl &origin);
};
