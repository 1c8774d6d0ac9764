#include "services/printing/invoice_print_service.h"

#include "engine/method_channel.h"
#include "services/printing/invoice_document.h"

#include <QVariantMap>

InvoicePrintService::InvoicePrintService(engine::Messenger &messenger)
    : _messenger(&messenger)
{ }

QCoro::Task<> InvoicePrintService::printInvoice(QString languageCode, OrderModel order) const
{
    const QVariantMap arguments { { QStringLiteral("name"), InvoiceDocument::fileName(order) },
                                  { QStringLiteral("bytes"), InvoiceDocument::render(order, languageCode) } };
    const engine::MethodChannel channel(*_messenger, QStringLiteral("printing"));
    co_await channel.invokeMethod(QStringLiteral("printPdf"), arguments);
}
