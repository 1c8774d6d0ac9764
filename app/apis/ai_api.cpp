/*
 * Sends a chat message, an image or both to the assistant and returns the reply's JSON object.
 * sendMessage checks its input first, then picks a multipart or a JSON request. Whatever fails
 * from there on is caught once and turned by convertFailure into an ApiException fit for the user,
 * with HTTP failures handled in _fromTransport.
 */
#include "apis/ai_api.h"

#include "apis/support/json_body.h"
#include "apis/support/server_refusal.h"
#include "apis/support/upload_file.h"
#include "services/network/api_client.h"
#include "services/network/http_error.h"
#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"

#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

const QString chatPath = u"ai/chat/"_s;

// A member that is there and not null.
bool isGiven(const QJsonObject &object, const char *key)
{
    // A missing key reads as undefined, which is distinct from null, so both are tested. An empty
    // text still counts as given.
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QString dailyLimitText()
{
    return u"لقد وصلت إلى الحد اليومي من الطلبات (10). يرجى المحاولة غداً."_s;
}

} // namespace

AiApi::AiApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QJsonObject> AiApi::sendMessage(std::optional<QString> imagePath, QString message)
{
    const QString trimmed = message.trimmed();
    const bool hasImage = imagePath && !imagePath->isEmpty();
    // Blanks alone do not count as a message: "  " without an image is refused, but with an image
    // it is sent and the "message" key is left out. Errors raised before the try block reach the
    // caller unconverted.
    if (trimmed.isEmpty() && !hasImage)
        throw ApiException(u"Please type or select an image"_s).withTextKey(u"ai_empty_message"_s);
    if (hasImage) {
        // Throws std::filesystem::filesystem_error when the size cannot be read.
        const std::uintmax_t size
            = std::filesystem::file_size(std::filesystem::path(imagePath->toStdU16String()));
        // A file of exactly maxImageBytes is still accepted.
        if (size > std::uintmax_t(maxImageBytes))
            throw ApiException(u"Image is too large (max 5MB)"_s).withTextKey(u"image_too_large_5mb"_s);
    }

    std::exception_ptr failure;
    try {
        HttpResponse answer;
        if (hasImage) {
            MultipartForm form;
            JsonBody().whenNotEmpty("message", trimmed).addTo(form);
            uploadfile::addTo(form, u"image"_s, *imagePath);
            answer = co_await _client.httpClient().postMultipart(chatPath, form);
        } else {
            const QJsonObject body = JsonBody().always("message", trimmed).object();
            answer = co_await _client.httpClient().postJson(chatPath, body);
        }
        if (!answer.data.isObject())
            throw ApiException(u"Unexpected response format"_s).withTextKey(u"something_went_wrong"_s);
        co_return answer.data.toObject();
    } catch (...) {
        failure = std::current_exception();
    }
    throw convertFailure(failure);
}

ApiException AiApi::convertFailure(const std::exception_ptr &failure)
{
    // `failure` must not be null, as rethrowing a null exception_ptr is undefined. The specific
    // handlers come before std::exception, which would otherwise take whatever derives from it.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        return error;
    } catch (const HttpError &error) {
        return _fromTransport(error);
    } catch (const std::exception &error) {
        return ApiException(QString::fromUtf8(error.what())).withTextKey(u"something_went_wrong"_s);
    } catch (...) {
        return ApiException(u"Connection failed, try again"_s).withTextKey(u"ai_connection_failed"_s);
    }
}

ApiException AiApi::_fromTransport(const HttpError &error)
{
    const std::optional<int> status = error.statusCode();
    const QJsonObject body = error.response() ? error.response()->data.toObject() : QJsonObject();

    // The nested "data" message wins over the top-level one, and the fixed daily text is used when
    // neither yields anything.
    if (status == 429) {
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        if (isGiven(data, "message"))
            return ApiException(JsonRead::textForm(data.value(QLatin1String("message"))), 429);
        const QString message = JsonRead::textForm(body.value(QLatin1String("message")));
        if (message.isEmpty())
            return ApiException(dailyLimitText(), 429).withTextKey(u"ai_daily_limit"_s);
        return ApiException(message, 429);
    }
    if (status == 401)
        return ApiException(u"Authentication credentials were not provided."_s, 401)
            .withTextKey(u"ai_sign_in_required"_s);

    QString message;
    // The transport's own text names the method and the address: the log keeps it, the
    // user reads that the connection failed.
    bool technical = false;
    // A "message" that is present but empty skips the refusal lookup and ends in the connection
    // text below.
    if (isGiven(body, "message"))
        message = JsonRead::textForm(body.value(QLatin1String("message")));
    else if (const std::optional<ApiException> refusal = serverRefusal(error))
        message = refusal->message(); // "detail" or a field's message
    else {
        message = error.toString();
        technical = true;
    }
    if (message.isEmpty()) {
        message = u"Connection failed, try again"_s;
        technical = true;
    }
    ApiException converted(message, status, error.isConnectivityFailure());
    return technical ? converted.withTextKey(u"ai_connection_failed"_s) : converted;
}
