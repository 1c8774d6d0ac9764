#pragma once

#include "classes/models/order/order_model.h"

#include <QCoroTask>
#include <QString>

namespace engine {
class Messenger;
}

// Prints an order's invoice: builds its PDF (InvoiceDocument) and hands it to the
// system print dialog through the platform's "printing" channel under the name
// "invoice_" + the first 8 characters of the order id + ".pdf". Completes when the
// dialog has taken the document, whatever the user chose there; a failure of the
// hand-off (no print service, the platform refused) reaches the caller as
// engine::ChannelError.
class InvoicePrintService
{
public:
    explicit InvoicePrintService(engine::Messenger &messenger);

    QCoro::Task<> printInvoice(QString languageCode, OrderModel order) const;

private:
    engine::Messenger *_messenger;
};
