#pragma once

#include <QString>
#include <QUrl>

// The backend's address for the run. It starts as the address the program was built
// with; the root view puts the address of its setup in place (Scope) before it makes
// anything that talks to the backend, so the REST client, the WebSocket, the media
// addresses of every record and the privacy page all follow one value. Read and set on
// the UI thread.
class AppConfig
{
public:
    AppConfig() = delete;

    // The API base of the run: the backend's origin followed by "/api/v1/".
    static QString apiBaseUrl();
    static QUrl apiBaseUri();
    // The backend's origin: apiBaseUri with an empty path and neither query nor fragment.
    static QUrl apiOriginUri();
    // The origin as a resolved media address begins with it, without the trailing "/"
    // ("http://127.0.0.1:8737"): the record readers join plain paths to it directly.
    static const QString &mediaOrigin();
    // Changes whenever the address does, so caches of resolved addresses can tell.
    static int generation();

    // A media path of the server as an absolute address: "" for an empty or blank text;
    // a full address (one with a scheme) as it is; any other text as a path on the
    // API server's origin ("uploads/x.png" and "/uploads/x.png" give the same address).
    static QString resolveMediaUrl(const QString &text);
    // The same against a given origin.
    static QString resolveMediaUrl(const QString &text, const QUrl &origin);

    // Makes `apiBaseUrl` the address of the run for as long as it lives (an empty one:
    // the address the program was built with) and puts the earlier address back after.
    class Scope
    {
    public:
        explicit Scope(const QUrl &apiBaseUrl);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QUrl _previous;
    };

private:
    static void _use(const QUrl &apiBaseUrl);
};
