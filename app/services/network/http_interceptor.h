#pragma once

#include "services/network/http_error.h"
#include "services/network/http_request.h"
#include "services/network/http_response.h"

#include <QCoroTask>

// The two steps an HttpClient runs around every exchange: ApiClient's headers and its
// refresh-and-repeat on 401.
class HttpInterceptor
{
public:
    virtual ~HttpInterceptor() = default;

    // Runs before every send, also before the repeat after a refresh; gives the request
    // to send.
    virtual QCoro::Task<HttpRequest> onRequest(HttpRequest request) = 0;
    // Runs on every failed exchange (never on one sent with sendWithoutErrorStep):
    // gives an answer that cures the failure, or throws the failure to pass on.
    virtual QCoro::Task<HttpResponse> onError(HttpRequest request, HttpError error) = 0;
};
