/*
 * Collects the parts of a form as plain descriptions and turns them into a Qt multipart body on
 * demand. The add methods only append to the part list and return the form, so calls can be
 * chained; a file is recorded by its path and opened only in build(). Since build() leaves the
 * list unchanged, one form can give a new body for each send, reading the file as it is by then.
 */
#include "services/network/multipart_form.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A quoted parameter of Content-Disposition: quotes and line breaks are
// percent-encoded, as browsers do, so a name cannot end the header early.
QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

QString guessContentType(const QString &fileName, const QString &given)
{
    if (!given.isEmpty())
        return given;
    // MatchExtension goes by the name alone, so the file need not exist or be readable here. An
    // unknown extension falls back to the general binary type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : u"application/octet-stream"_s;
}

QHttpPart filePart(const QString &name, const QString &fileName, const QString &contentType)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
                      "form-data; name=" + quoted(name) + "; filename=" + quoted(fileName));
    part.setRawHeader("Content-Type", contentType.toUtf8());
    return part;
}

} // namespace

MultipartForm &MultipartForm::addField(const QString &name, const QString &value)
{
    Part part;
    part.kind = Part::Kind::field;
    part.name = name;
    part.value = value;
    _parts.append(part);
    return *this;
}

QString MultipartForm::uploadName(const QString &localPath)
{
    // Both separators count on every platform. For "C:\pics\a.png" the last one is at 7, so the
    // name starts at 8: "a.png". Without a separator both searches give -1 and the whole text is
    // kept.
    const qsizetype lastSeparator = std::max(localPath.lastIndexOf(u'/'), localPath.lastIndexOf(u'\\'));
    return localPath.mid(lastSeparator + 1);
}

MultipartForm &MultipartForm::addFile(const QString &name, const QString &localPath,
                                      const QString &contentType)
{
    Part part;
    part.kind = Part::Kind::file;
    part.name = name;
    part.value = localPath;
    part.fileName = uploadName(localPath);
    part.contentType = guessContentType(part.fileName, contentType);
    _parts.append(part);
    return *this;
}

MultipartForm &MultipartForm::addBytes(const QString &name, const QByteArray &bytes, const QString &fileName,
                                       const QString &contentType)
{
    Part part;
    part.kind = Part::Kind::bytes;
    part.name = name;
    part.bytes = bytes;
    part.fileName = uploadName(fileName);
    part.contentType = guessContentType(part.fileName, contentType);
    _parts.append(part);
    return *this;
}

qint64 MultipartForm::payloadSize() const
{
    // Counts contents only, not part headers or boundaries. Text is measured in UTF-8, as build()
    // sends it: "é" adds 2.
    qint64 total = 0;
    for (const Part &part : _parts) {
        switch (part.kind) {
        case Part::Kind::field:
            total += part.value.toUtf8().size();
            break;
        case Part::Kind::bytes:
            total += part.bytes.size();
            break;
        case Part::Kind::file:
            // A missing file has size 0 and adds nothing; the failure shows only when build()
            // opens it.
            total += std::max<qint64>(0, QFileInfo(part.value).size());
            break;
        }
    }
    return total;
}

std::unique_ptr<QHttpMultiPart> MultipartForm::build() const
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const Part &part : _parts) {
        switch (part.kind) {
        case Part::Kind::field: {
            QHttpPart field;
            field.setRawHeader("Content-Disposition", "form-data; name=" + quoted(part.name));
            field.setBody(part.value.toUtf8());
            body->append(field);
            break;
        }
        case Part::Kind::bytes: {
            QHttpPart bytes = filePart(part.name, part.fileName, part.contentType);
            bytes.setBody(part.bytes);
            body->append(bytes);
            break;
        }
        case Part::Kind::file: {
            // The part does not own its device, and the file is read while the body is being sent.
            // Making the body its parent keeps it open until then and deletes it with the body,
            // also when a later file fails to open and the throw drops the unfinished body.
            auto *file = new QFile(part.value, body.get());
            if (!file->open(QIODevice::ReadOnly))
                throw std::runtime_error("Could not read the file " + part.fileName.toStdString());
            QHttpPart upload = filePart(part.name, part.fileName, part.contentType);
            upload.setBodyDevice(file);
            body->append(upload);
            break;
        }
        }
    }
    return body;
}
