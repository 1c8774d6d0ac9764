#pragma once

#include <QString>

class MultipartForm;

// Local files attached to uploads (support tickets, the shopping assistant's photo).
namespace uploadfile {

// The name a local file is sent under: the last segment of its path, after the last
// "/" or "\". A path written the Windows way ("C:\Users\me\receipt.pdf") gives
// "receipt.pdf" on every platform, so no local folder leaves the machine.
QString fileNameOf(const QString &localPath);

// Reads the file now and adds it to the form as the part `name`, under fileNameOf() of
// its path. Throws std::runtime_error naming the file (without its folders) when it
// cannot be read.
void addTo(MultipartForm &form, const QString &name, const QString &localPath);

} // namespace uploadfile
