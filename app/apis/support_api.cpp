/*
 * Sends ticket requests by one of two routes, chosen by whether an attachment path is present.
 * Without one, the fields go as JSON through the client and the answer itself is read as the
 * ticket. With one, the same fields move into a multipart form and _upload() adds the file, sends
 * it and reads the ticket from inside the answer.
 */
#include "apis/support_api.h"

#include "apis/support/json_body.h"
#include "apis/support/server_refusal.h"
#include "apis/support/upload_file.h"
#include "services/network/api_client.h"
#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

namespace {

const QString ticketsPath = u"support/tickets/"_s;

QString ticketPath(const QString &ticketId)
{
    return ticketsPath + pathSegment(ticketId) + u'/';
}

bool hasAttachment(const std::optional<QString> &attachmentPath)
{
    // An empty path counts as no attachment, so it takes the JSON route instead of failing as an
    // unreadable file.
    return attachmentPath && !attachmentPath->isEmpty();
}

} // namespace

// Only a reference is kept, so the client must outlive this object and its running requests.
SupportApi::SupportApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<SupportTicketModel>> SupportApi::listTickets()
{
    const QJsonArray list = co_await _client.getList(ticketsPath);
    co_return readEach<SupportTicketModel>(list);
}

QCoro::Task<SupportTicketModel> SupportApi::getTicket(QString ticketId)
{
    const QJsonObject answer = co_await _client.getMap(ticketPath(ticketId));
    co_return SupportTicketModel::fromJson(answer);
}

QCoro::Task<std::optional<SupportTicketModel>> SupportApi::createTicket(std::optional<QString> attachmentPath,
                                                                        QString message,
                                                                        std::optional<QString> orderId,
                                                                        QString subject)
{
    const JsonBody body
        = JsonBody().always("subject", subject).always("message", message).whenNotEmpty("order_id", orderId);
    // This route gives a ticket or throws; only the upload route can return none.
    if (!hasAttachment(attachmentPath)) {
        const QJsonObject answer = co_await _client.postMap(ticketsPath, body.object());
        co_return SupportTicketModel::fromJson(answer);
    }
    MultipartForm form;
    // Text fields go in before _upload() appends the file, which keeps the attachment the last
    // part.
    body.addTo(form);
    co_return co_await _upload(ticketsPath, *attachmentPath, form);
}

QCoro::Task<std::optional<SupportTicketModel>>
SupportApi::replyToTicket(QString ticketId, std::optional<QString> attachmentPath, QString message)
{
    const QString path = ticketPath(ticketId);
    const JsonBody body = JsonBody().always("message", message);
    if (!hasAttachment(attachmentPath)) {
        const QJsonObject answer = co_await _client.postMap(path, body.object());
        co_return SupportTicketModel::fromJson(answer);
    }
    MultipartForm form;
    body.addTo(form);
    co_return co_await _upload(path, *attachmentPath, form);
}

// Parameters are taken by value so the coroutine owns them while it is suspended.
QCoro::Task<std::optional<SupportTicketModel>> SupportApi::_upload(QString path, QString attachmentPath,
                                                                   MultipartForm form)
{
    // Runs before anything is sent, so an unreadable file costs no request.
    uploadfile::addForTransport(form, u"attachment"_s, attachmentPath, _client.httpClient(), "POST", path);
    const HttpResponse answer = co_await withServerMessage(_client.httpClient().postMultipart(path, form));
    co_return uploadfile::dataRecord<SupportTicketModel>(answer);
}
