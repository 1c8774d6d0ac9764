#include "apis/upload_file.h"

#include "services/network/multipart_form.h"

#include <QFile>
#include <stdexcept>

namespace uploadfile {

QString fileNameOf(const QString &localPath)
{
    const qsizetype lastSeparator = std::max(localPath.lastIndexOf(u'/'), localPath.lastIndexOf(u'\\'));
    return localPath.mid(lastSeparator + 1);
}

void addTo(MultipartForm &form, const QString &name, const QString &localPath)
{
    const QString fileName = fileNameOf(localPath);
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read the file " + fileName.toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Could not read the file " + fileName.toStdString());
    form.addBytes(name, bytes, fileName);
}

} // namespace uploadfile
