/*
 * Turns a transport failure into the server's own explanation when its response body gives one,
 * and otherwise lets the original error through.
 */
#include "apis/support/server_refusal.h"

#include "services/network/error_body.h"
#include "services/network/http_error.h"

std::optional<ApiException> serverRefusal(const HttpError &error)
{
    if (error.kind() != HttpError::Kind::badResponse || !error.response())
        return std::nullopt;
    std::optional<ErrorBody> body = ErrorBody::parse(error.response()->body);
    if (!body)
        return std::nullopt;
    // ErrorBody falls back to "Request failed" when the object says nothing.
    const bool saysWhy = body->message != QLatin1String("Request failed") || !body->fieldErrors.isEmpty();
    // The fallback text alone explains nothing, but with field errors beside it the refusal still
    // counts.
    if (!saysWhy || body->message.isEmpty())
        return std::nullopt;
    return ApiException(body->message, error.statusCode(), false, std::move(body->fieldErrors));
}

QCoro::Task<HttpResponse> withServerMessage(QCoro::Task<HttpResponse> request)
{
    std::optional<ApiException> refusal;
    try {
        // Awaited inside the try because the request's exception surfaces at the await; returning
        // the task unawaited would bypass the catch.
        co_return co_await std::move(request);
    } catch (const HttpError &error) {
        refusal = serverRefusal(error);
        if (!refusal)
            throw;
    }
    throw *refusal;
}
