#pragma once

#include <QByteArray>
#include <QString>

namespace plugins::windows {

// Windows has no print server that takes a PDF: the program registered for PDF
// documents prints it ("printto") on the printer chosen in the print dialog.
// Gives the error text, empty once that program has taken the document. Blocks:
// call it off the UI thread.
QString printWithSystemPdfHandler(const QString &printer, const QString &title, const QByteArray &pdf);

} // namespace plugins::windows
