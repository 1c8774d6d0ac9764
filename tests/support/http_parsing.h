#pragma once

#include "fake_backend.h"

#include <QByteArray>
#include <QByteArrayView>

// The HTTP/1.1 request reading of FakeBackend, kept apart so that it can be
// tested on its own with bytes that no well-behaved client sends.
namespace testsupport::http {

inline constexpr qsizetype maxHeadSize = 64 * 1024;
inline constexpr qsizetype maxBodySize = 256 * 1024 * 1024;

enum class ParseStatus {
    Incomplete, // more bytes are needed
    Complete, // one request was read
    Malformed, // answer 400 and close
    HeadTooLarge, // answer 431 and close
    BodyTooLarge, // answer 413 and close
};

struct ParsedRequest
{
    RecordedRequest request;
    qsizetype consumed = 0; // bytes of the buffer this request took
    bool headComplete = false; // set even when the body is still incomplete
    bool expectsContinue = false;
    bool wantsClose = false; // "Connection: close", or HTTP/1.0 without keep-alive
    bool isUpgrade = false; // a WebSocket upgrade
};

// Reads one request from the start of `buffer`; a body over `maxBody` bytes is too large.
ParseStatus parseRequest(const QByteArray &buffer, ParsedRequest &out, qsizetype maxBody = maxBodySize);

// Fills json and parts from the body and headers (done once the request is complete).
void decodeBody(RecordedRequest &request);

// Multipart bodies: the parts between the boundaries, or none when it is not one.
QList<MultipartPart> parseMultipart(const QByteArray &body, const QByteArray &boundary);

// The value of a parameter of a header value such as `form-data; name="a"` (quotes and
// backslash escapes removed); nullopt when absent.
std::optional<QByteArray> headerParameter(QByteArrayView value, QByteArrayView name);

QByteArray findHeader(const HeaderList &headers, QByteArrayView name);

QByteArray reasonPhrase(int status);

} // namespace testsupport::http
