#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QHttpMultiPart;

// A multipart/form-data upload described as data, so that a fresh body can be built
// for every send: the repeat after a token refresh sends the same form again (a
// QHttpMultiPart is consumed by its first send). Parts keep the order of the calls.
//
//     MultipartForm form;
//     form.addField(QStringLiteral("subject"), subject)
//         .addFile(QStringLiteral("attachment"), pickedPath);
//     const HttpResponse answer = co_await client.httpClient().postMultipart(path, form);
class MultipartForm
{
public:
    MultipartForm &addField(const QString &name, const QString &value);
    // A local file, read when the body is built. It is sent under its own file name
    // (uploadName()): no local folders leave the machine. The content type is
    // guessed from the name when not given.
    MultipartForm &addFile(const QString &name, const QString &localPath, const QString &contentType = {});
    // Bytes sent as a file named `fileName` (folders are dropped from it as well).
    MultipartForm &addBytes(const QString &name, const QByteArray &bytes, const QString &fileName,
                            const QString &contentType = {});

    // The name a local file is sent under: the last segment of its path, after the last
    // "/" or "\". A path written the Windows way ("C:\Users\me\receipt.pdf") gives
    // "receipt.pdf" on every platform.
    static QString uploadName(const QString &localPath);

    bool isEmpty() const { return _parts.isEmpty(); }
    qsizetype size() const { return _parts.size(); }
    // The bytes the parts carry: field texts, byte parts and the local files as they are
    // on disk now (a file that cannot be read counts nothing). The transport scales an
    // upload's deadline by it.
    qint64 payloadSize() const;

    // A new body; throws std::runtime_error naming the file (not its folders) when a
    // local file cannot be opened.
    std::unique_ptr<QHttpMultiPart> build() const;

private:
    struct Part
    {
        enum class Kind { field, file, bytes } kind = Kind::field;
        QString name;
        QString value; // field text, or the local path of a file
        QByteArray bytes; // bytes parts
        QString fileName; // files and bytes
        QString contentType;
    };

    QList<Part> _parts;
};
