#pragma once

#include "plugins/common/channel_plugin.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// "printing": hands a finished PDF to the system print dialog under a document
// name. Answers true when it was printed, false when the user cancelled. Fails with
// "print_no_printer" (no printer chosen), "print_cancelled" (no file chosen to print
// to), "print_file_not_writable" (the chosen file could not be written) or
// "print_failed" (the print server refused the job); the message gives the details.
class PrintingPlugin : public ChannelPlugin
{
    Q_OBJECT

public:
    // Shows the print dialog for `printer`; true when the user chose to print.
    // The printer then carries the user's choices (printer or file, copies, pages).
    using PrintDialogRunner = std::function<QCoro::Task<bool>(std::shared_ptr<QPrinter> printer)>;

    explicit PrintingPlugin(QWidget *dialogParent, PrintDialogRunner dialog = {});

    // The system's print dialog, opened without a nested event loop; ends as
    // cancelled when the dialog goes away unanswered.
    static QCoro::Task<bool> showPrintDialog(QPointer<QWidget> parent, std::shared_ptr<QPrinter> printer);

    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    QCoro::Task<bool> _print(QString name, QByteArray pdf);

    QPointer<QWidget> _dialogParent;
    PrintDialogRunner _dialog;
};

} // namespace plugins

void registerPrintingPlugin(engine::PluginRegistrar &registrar);
