/*
 * Builds the invoice's name and PDF bytes in memory, then awaits one "printPdf" call on the
 * "printing" channel, letting a failure pass to the caller.
 */
#include "services/printing/invoice_print_service.h"

#include "engine/method_channel.h"
#include "services/printing/invoice_document.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

// Only the address is kept, so the messenger must outlive this service.
InvoicePrintService::InvoicePrintService(engine::Messenger &messenger)
    : _messenger(&messenger)
{ }

QCoro::Task<> InvoicePrintService::printInvoice(QString languageCode, OrderModel order) const
{
    const QVariantMap arguments { { u"name"_s, InvoiceDocument::fileName(order) },
                                  { u"bytes"_s, InvoiceDocument::render(order, languageCode) } };
    const engine::MethodChannel channel(*_messenger, u"printing"_s);
    co_await channel.invokeMethod(u"printPdf"_s, arguments);
}
