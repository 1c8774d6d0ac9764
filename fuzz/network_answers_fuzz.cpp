// Feeds arbitrary bytes to the readers of the server's answers: the error-body reader
// (which walks the body in the server's key order), the decoding of an answer under
// either kind of content type, and the extractions of lists, objects, envelopes and
// pages, and the cut of a list past its bound in the answer's bytes. ApiException and
// JsonReadError are the expected outcomes for an answer of the wrong shape; anything else
// that escapes, a crash, a hang or a leak is a finding, and so is a cut answer whose list
// does not hold exactly the records the bound keeps.
#include "services/network/api_exception.h"
#include "services/network/error_body.h"
#include "services/network/http_response.h"
#include "services/network/response_extraction.h"
#include "utils/helpers/json_read.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

volatile std::size_t sink = 0;

void consume(qsizetype size)
{
    sink = sink + static_cast<std::size_t>(size);
}

template<class Extract> void extract(Extract extraction)
{
    try {
        extraction();
    } catch (const ApiException &error) {
        consume(error.message().size());
    } catch (const JsonReadError &error) {
        consume(error.keyPath().size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    if (const std::optional<ErrorBody> body = ErrorBody::parse(bytes)) {
        consume(body->message.size());
        for (const FieldErrors::Entry &entry : body->fieldErrors.entries())
            consume(entry.first.size() + entry.second.size());
        if (const std::optional<QString> first = body->fieldErrors.firstMessage())
            consume(first->size());
    }

    for (const QByteArray &contentType :
         { QByteArrayLiteral("application/json; charset=utf-8"), QByteArrayLiteral("text/html") }) {
        const QJsonValue answer = HttpResponse::decode(bytes, contentType);
        extract([&] { consume(responseextraction::extractList(answer).size()); });
        extract([&] { consume(responseextraction::extractMap(answer).size()); });
        extract([&] { consume(responseextraction::extractEnvelopeMap(answer).size()); });
        extract([&] {
            const ApiListResult<QJsonObject> page = responseextraction::extractPage(answer);
            consume(page.items.size() + (page.next ? page.next->size() : 0));
        });
    }

    // A list within its bound (or no list found) leaves the bytes as they were; a longer one
    // is cut to exactly the bound, wherever the decoder finds it.
    for (const qsizetype most : { 0, 1, 3 }) {
        const responseextraction::BoundedAnswer bounded = responseextraction::boundList(bytes, most);
        if (bounded.listed <= most) {
            if (bounded.body != bytes)
                std::abort();
            continue;
        }
        if (bounded.body.size() >= bytes.size())
            std::abort();
        const QJsonValue answer = HttpResponse::decode(bounded.body, QByteArrayLiteral("application/json"));
        extract([&] {
            if (responseextraction::extractList(answer).size() != most)
                std::abort();
        });
        extract([&] {
            if (responseextraction::extractPage(answer).items.size() != most)
                std::abort();
        });
    }
    return 0;
}
