#pragma once

#include "classes/models/order/order_model.h"

#include <QByteArray>
#include <QString>

// The invoice of one order as an A4 PDF: a bilingual (English / Arabic) header with the
// order number, the seller and the buyer, the items table, the payment and delivery
// methods with the notes, the totals and a thank-you footer. Arabic texts are shaped
// and laid out right to left with the bundled Cairo fonts. A table that does not fit on
// one page goes on over further pages with its header row repeated; the totals and the
// footer follow the last line. Every amount is printed in the order's own currency,
// grouped for the language given.
class InvoiceDocument
{
public:
    InvoiceDocument() = delete;

    // The PDF bytes, built in memory.
    static QByteArray render(const OrderModel &order, const QString &languageCode);

    // "invoice_" + the first 8 characters of the id as stored (the whole id when
    // shorter) + ".pdf".
    static QString fileName(const OrderModel &order);

    // "city, district, street, building" without the empty parts.
    static QString addressLine(const OrderModel &order);
};
