/*
 * Saves the PDF to a temporary folder and asks the Windows shell to print it with the "printto"
 * verb. A call first clears out day-old documents, then writes a new file under a cleaned and
 * stamped name, and passes its path and the printer to ShellExecuteExW. A started request leaves
 * the file in place; a failed one removes it and returns an error text.
 */
#include "system_pdf_printing.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace plugins::windows {

namespace {

constexpr qint64 keepDocumentsForSeconds = 24 * 60 * 60;

// Documents handed over earlier: the PDF program reads them at its own pace, so a
// document stays until a later print finds it a day old.
void removeOldDocuments(const QDir &folder)
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-keepDocumentsForSeconds);
    const auto entries = folder.entryInfoList({ QStringLiteral("*.pdf") }, QDir::Files);
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified().toUTC() < limit)
            QFile::remove(entry.absoluteFilePath());
    }
}

QString safeFileName(const QString &title)
{
    // Windows does not allow these characters in file names, and a slash would also change the
    // folder. "Bill 3/4: May" becomes "Bill 3_4_ May".
    static const QRegularExpression unsafe(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f]"));
    QString name = title;
    name.replace(unsafe, QStringLiteral("_"));
    // Cut to 80 characters to limit the path's length; a title of blanks ends up as "Document".
    name = name.trimmed().left(80);
    return name.isEmpty() ? QStringLiteral("Document") : name;
}

QString systemMessage(DWORD code)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores the address of its own buffer here,
    // hence the cast; LocalFree() must release it.
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                             : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return message;
}

} // namespace

QString printWithSystemPdfHandler(const QString &printer, const QString &title, const QByteArray &pdf)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QDir folder(base + QStringLiteral("/kestova-print"));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return QStringLiteral("no folder for the document in %1").arg(base);
    removeOldDocuments(folder);

    // Goes down to the millisecond, so printing the same title again later gives a new file.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    const QString path
        = folder.filePath(safeFileName(title) + QLatin1Char('-') + stamp + QStringLiteral(".pdf"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return QStringLiteral("the document could not be written to %1: %2").arg(path, file.errorString());

    // The shell wants a single-threaded apartment on the thread that asks it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file16 = QDir::toNativeSeparators(path).toStdWString();
    // Quoted, so a printer name with spaces stays one parameter.
    const std::wstring printer16 = (QLatin1Char('"') + printer + QLatin1Char('"')).toStdWString();
    SHELLEXECUTEINFOW request {};
    request.cbSize = sizeof request;
    // NOASYNC makes the call finish its work before it returns, as a worker thread may have no
    // message loop; NO_UI hands errors back instead of showing a message box.
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"printto";
    request.lpFile = file16.c_str();
    request.lpParameters = printer16.c_str();
    request.nShow = SW_HIDE;
    const bool started = ShellExecuteExW(&request);
    // Read before CoUninitialize(), which could overwrite it.
    const DWORD error = started ? 0 : GetLastError();
    // Only a successful CoInitializeEx() may be balanced; S_FALSE, for a thread already
    // initialized, counts as success too.
    if (SUCCEEDED(com))
        CoUninitialize();
    if (started)
        return {};
    QFile::remove(path);
    if (error == ERROR_NO_ASSOCIATION || reinterpret_cast<INT_PTR>(request.hInstApp) == SE_ERR_NOASSOC)
        return QStringLiteral("no program on this computer prints PDF documents");
    return systemMessage(error);
}

} // namespace plugins::windows
