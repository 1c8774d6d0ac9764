/*
 * Prints a ready PDF without rendering it again. handle() checks the arguments and passes the
 * bytes to _print(), which sets up a QPrinter, awaits the dialog and reads the user's choices back
 * from that printer. From there the path splits: a PDF output is written to the chosen file, while
 * a real printer gets the choices as a CupsJob, submitted on a worker thread through CUPS or the
 * Windows PDF handler. A cancelled dialog gives false; failures become a ChannelError with one of
 * the codes below.
 */
#include "printing_plugin.h"

#include "engine/plugin_registrar.h"

#include <QCoroFuture>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#ifdef KESTOVA_HAVE_CUPS
#include <cups/cups.h>
#elif defined(Q_OS_WIN)
#include "plugins/printing/windows/system_pdf_printing.h"
#endif

namespace plugins {

namespace {

// The failure codes of "printPdf", so that the application can word each reason itself.
const QString printFailed = QStringLiteral("print_failed");
const QString noPrinter = QStringLiteral("print_no_printer");
const QString fileNotWritable = QStringLiteral("print_file_not_writable");
const QString printCancelled = QStringLiteral("print_cancelled");

// A plain copy of the choices, so the worker thread needs no access to the QPrinter.
struct CupsJob
{
    QString printer;
    QString title;
    QByteArray pdf;
    int copies = 1;
    bool collate = false;
    QString pageRanges;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    bool grayscale = false;
};

// Runs on a worker thread: talking to the print server may take a moment.
// Gives the error text, empty on success.
QString submitToPrintServer(const CupsJob &job)
{
#ifdef KESTOVA_HAVE_CUPS
    const QByteArray printer = job.printer.toUtf8();
    const QByteArray title = job.title.toUtf8();
    cups_option_t *options = nullptr;
    int count = 0;
    // cupsAddOption() may move the array and returns the new count, so both are carried from call
    // to call. A number of copies below 1 is sent as 1.
    count = cupsAddOption("copies", QByteArray::number(qMax(job.copies, 1)).constData(), count, &options);
    if (job.collate)
        count = cupsAddOption("multiple-document-handling", "separate-documents-collated-copies", count,
                              &options);
    if (!job.pageRanges.isEmpty())
        count = cupsAddOption("page-ranges", job.pageRanges.toLatin1().constData(), count, &options);
    // DuplexAuto sends no "sides" at all and leaves the choice to the printer's default;
    // DuplexNone asks for "one-sided" explicitly.
    const char *sides = job.duplex == QPrinter::DuplexLongSide ? "two-sided-long-edge"
        : job.duplex == QPrinter::DuplexShortSide              ? "two-sided-short-edge"
        : job.duplex == QPrinter::DuplexAuto                   ? nullptr
                                                               : "one-sided";
    if (sides)
        count = cupsAddOption("sides", sides, count, &options);
    if (job.grayscale)
        count = cupsAddOption("print-color-mode", "monochrome", count, &options);

    QString error;
    // The steps must run in this order: create the job, start its document, write the bytes,
    // finish. An id of 0 means no job was made; once there is one, a failed start or write cancels
    // it, so that no unfinished job is left in the queue.
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.constData(), title.constData(), count, options);
    if (id <= 0) {
        error = QString::fromUtf8(cupsLastErrorString());
    } else if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), id, title.constData(),
                                 CUPS_FORMAT_PDF, 1)
               != HTTP_STATUS_CONTINUE) {
        error = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob(printer.constData(), id);
    } else if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.pdf.constData(), size_t(job.pdf.size()))
               != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
        error = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob(printer.constData(), id);
    } else if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        error = QString::fromUtf8(cupsLastErrorString());
    }
    // Reached on success and failure alike, so the options are freed in both cases.
    cupsFreeOptions(count, options);
    return error;
#elif defined(Q_OS_WIN)
    return windows::printWithSystemPdfHandler(job.printer, job.title, job.pdf);
#else
    Q_UNUSED(job);
    // Not empty, so _print() reports it as "print_failed".
    return QStringLiteral("this build cannot send documents to printers");
#endif
}

} // namespace

PrintingPlugin::PrintingPlugin(QWidget *dialogParent, PrintDialogRunner dialog)
    : ChannelPlugin(QStringLiteral("printing"))
    , _dialogParent(dialogParent)
    , _dialog(std::move(dialog))
{ }

QCoro::Task<bool> PrintingPlugin::showPrintDialog(QPointer<QWidget> parent, std::shared_ptr<QPrinter> printer)
{
    // The dialog works on the caller's printer directly, so the choices are in it when the wait
    // ends.
    auto *dialog = new QPrintDialog(printer.get(), parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("printDialog"));

    Completion done;
    bool accepted = false;
    QObject::connect(dialog, &QDialog::finished, &done, [&accepted, &done](int result) {
        accepted = result == QDialog::Accepted;
        done.complete();
    });
    QObject::connect(dialog, &QObject::destroyed, &done, [&done] { done.complete(); });
    QPointer<QPrintDialog> guard(dialog);
    dialog->open();
    co_await done.wait();
    // Not inside the dialog's own signal any more, and before the printer goes.
    delete guard.data();
    co_return accepted;
}

QCoro::Task<QVariant> PrintingPlugin::handle(QString method, QVariant arguments)
{
    if (method != QLatin1String("printPdf"))
        throw unknownMethod(method);
    const QVariantMap map = argumentMap(arguments);
    const QString name = optionalString(map, QStringLiteral("name")).trimmed();
    const QVariant bytes = map.value(QStringLiteral("bytes"));
    // A missing key gives an invalid QVariant, which fails this check too.
    if (bytes.typeId() != QMetaType::QByteArray)
        throw engine::ChannelError::badArguments(
            QStringLiteral("The argument \"bytes\" must be a byte array"));
    const QByteArray pdf = bytes.toByteArray();
    // Checked before the dialog opens; the marker must be the very first bytes, so leading blanks
    // are refused.
    if (!pdf.startsWith("%PDF-"))
        throw engine::ChannelError::badArguments(QStringLiteral("The document is not a PDF"));
    QString documentName = name.isEmpty() ? QStringLiteral("Document") : name;
    const bool printed = co_await _print(std::move(documentName), pdf);
    co_return QVariant(printed);
}

QCoro::Task<bool> PrintingPlugin::_print(QString name, QByteArray pdf)
{
    // Shared, because the dialog runner holds the printer too while this coroutine is suspended.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(name);
    printer->setCreator(QStringLiteral("kestova"));
    printer->setPageSize(QPageSize(QPageSize::A4));

    // No co_await inside a conditional expression: g++ 12 destroys its temporaries twice.
    bool accepted = false;
    if (_dialog)
        accepted = co_await _dialog(printer);
    else
        accepted = co_await showPrintDialog(_dialogParent, printer);
    if (!accepted)
        co_return false;

    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // "Print to file": the document already is the PDF asked for.
        const QString fileName = printer->outputFileName();
        if (fileName.isEmpty())
            throw engine::ChannelError(printCancelled, QStringLiteral("No file was chosen to print to"));
        // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed
        // write leaves an existing file as it was.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw engine::ChannelError(fileNotWritable,
                                       QStringLiteral("The document could not be written to %1: %2")
                                           .arg(fileName, file.errorString()));
        co_return true;
    }

    if (printer->printerName().isEmpty())
        throw engine::ChannelError(noPrinter, QStringLiteral("No printer was chosen"));
    CupsJob job;
    job.printer = printer->printerName();
    job.title = name;
    job.pdf = pdf;
    job.copies = printer->copyCount();
    job.collate = printer->collateCopies();
    // Left empty unless the user chose a page range, and empty means the whole document. Pages 1
    // to 3 and 5 become "1-3,5".
    if (printer->printRange() == QPrinter::PageRange && !printer->pageRanges().isEmpty())
        job.pageRanges = printer->pageRanges().toString();
    job.duplex = printer->duplex();
    job.grayscale = printer->colorMode() == QPrinter::GrayScale;
    // The job is copied to the worker thread; the coroutine waits without blocking the event loop
    // and resumes with the error text.
    const QString error = co_await QtConcurrent::run(&submitToPrintServer, job);
    if (!error.isEmpty())
        throw engine::ChannelError(
            printFailed, QStringLiteral("The document could not be sent to %1: %2").arg(job.printer, error));
    co_return true;
}

} // namespace plugins

void registerPrintingPlugin(engine::PluginRegistrar &registrar)
{
    auto plugin = std::make_unique<plugins::PrintingPlugin>(registrar.view());
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}

// The entry the host resolves when it loads this library at the first print.
extern "C" Q_DECL_EXPORT plugins::ChannelPlugin *kestova_make_printing_plugin(QWidget *dialogParent)
{
    // Not attached here, unlike in registerPrintingPlugin(); that is left to the caller.
    return new plugins::PrintingPlugin(dialogParent);
}
