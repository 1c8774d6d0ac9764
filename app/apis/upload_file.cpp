/*
 * Names local files for upload and adds them to a form once they prove readable.
 */
#include "apis/upload_file.h"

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
    QFile file(localPath);
    // Checked before addFile(), so a failure leaves the form as it was.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read the file " + fileNameOf(localPath).toStdString());
    form.addFile(name, localPath);
}

} // namespace uploadfile
