/*
 * Checks that a local file can be read before a form takes it, and can report a failed check in
 * the transport's own error type.
 */
#include "apis/support/upload_file.h"

#include "services/network/http_client.h"
#include "services/network/http_error.h"
#include "services/network/http_request.h"
#include "services/network/multipart_form.h"

#include <QFile>
#include <stdexcept>

namespace uploadfile {

QString fileNameOf(const QString &localPath)
{
    return MultipartForm::uploadName(localPath);
}

void addTo(MultipartForm &form, const QString &name, const QString &localPath)
{
    // Opened only as a test: the form gets the path, not this handle, and stays untouched when
    // opening fails.
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read the file " + fileNameOf(localPath).toStdString());
    form.addFile(name, localPath);
}

void addForTransport(MultipartForm &form, const QString &name, const QString &localPath,
                     const HttpClient &client, const char *method, const QString &path)
{
    try {
        addTo(form, name, localPath);
    } catch (const std::exception &error) {
        // Never sent; it only lets the client build the address the error names. The error carries
        // no response, so serverRefusal() gives none for it.
        HttpRequest request;
        request.path = path;
        throw HttpError(HttpError::Kind::unknown, method, client.urlFor(request), std::nullopt,
                        QString::fromUtf8(error.what()));
    }
}

} // namespace uploadfile
