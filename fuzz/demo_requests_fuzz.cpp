// Feeds arbitrary bytes to the demo backend's request reading, as a connection's buffer:
// requests are read from the start one after another (as keep-alive and pipelining
// bring them), each body decoded (as JSON or as a multipart form) as it is read. No bytes may crash it,
// hang it or read past the buffer; a malformed request only ends the reading.
#include "support/http_parsing.h"

#include <cstddef>
#include <cstdint>

namespace {

volatile std::size_t requestSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray buffer(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // A small body limit, so that the limit itself is reached too.
    constexpr qsizetype maxBody = 64 * 1024;
    for (int requests = 0; requests < 64 && !buffer.isEmpty(); ++requests) {
        testsupport::http::ParsedRequest parsed;
        const testsupport::http::ParseStatus status
            = testsupport::http::parseRequest(buffer, parsed, maxBody);
        if (status != testsupport::http::ParseStatus::Complete)
            break;
        if (parsed.consumed <= 0 || parsed.consumed > buffer.size())
            __builtin_trap(); // a request that takes nothing, or more than there is
        requestSink = requestSink + std::size_t(parsed.request.parts.size())
            + std::size_t(parsed.request.body.size());
        buffer.remove(0, parsed.consumed);
    }
    return 0;
}
