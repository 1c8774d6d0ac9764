#pragma once

// A picture the fake server gives only with the session's access token, as the real
// server serves delivery proofs, ticket attachments and identity documents.

#include "support/fake_backend.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace testsupport {

// Answers GET `path` with a small PNG when the request carries "Bearer <token>" (the
// token AppHarness::signInAs stores), and 401 without it; the answer is marked private.
inline void servePrivatePicture(FakeBackend &backend, const QString &path,
                                const QByteArray &token = QByteArrayLiteral("access-token"))
{
    QImage image(QSize(32, 18), QImage::Format_ARGB32);
    image.fill(QColor(0x1f, 0x6f, 0xb2));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    backend.on(QStringLiteral("GET"), path, [png, token](const RecordedRequest &request) {
        if (request.header("Authorization") != "Bearer " + token)
            return Reply::error(401, QStringLiteral("Authentication credentials were not provided."));
        return Reply::bytes(png, "image/png").withHeader("Cache-Control", "private, no-store");
    });
}

// Whether the server answered GET `path` to a request that carried "Bearer <token>".
inline bool servedWithToken(const FakeBackend &backend, const QString &path,
                            const QByteArray &token = QByteArrayLiteral("access-token"))
{
    for (const RecordedRequest &request : backend.requests()) {
        if (request.path == path && request.header("Authorization") == "Bearer " + token)
            return true;
    }
    return false;
}

} // namespace testsupport
