#pragma once

#include "services/network/api_exception.h"
#include "services/network/http_response.h"

#include <QCoroTask>
#include <optional>

class HttpError;

// Requests sent straight on ApiClient::httpClient() (uploads, the order placement) fail
// with the transport's HttpError, whose text names only the status and the address. When
// the server refused with a JSON body that says why, the screens must show the server's
// words instead:
//
//     const HttpResponse answer = co_await withServerMessage(
//         _client.httpClient().postJson(QStringLiteral("checkout/create-order/"), body));
//
// A non-2xx answer whose body is a JSON object with a "message" (or field errors) fails
// with an ApiException carrying that message, the status and the field errors (the same
// reading as ApiClient's request operations); every other failure passes on unchanged.

// The ApiException for such a refusal, or none when the error has no answer or its body
// says nothing.
std::optional<ApiException> serverRefusal(const HttpError &error);

QCoro::Task<HttpResponse> withServerMessage(QCoro::Task<HttpResponse> request);
