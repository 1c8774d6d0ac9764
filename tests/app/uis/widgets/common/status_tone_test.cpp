/*
 * Checks how status codes read and which colour they get, kind by kind. One table of expected
 * results feeds labelAndTone through its data function, which compares label and tone row by row
 * in English. tableCoversEveryCode goes the other way: it walks the app's own vocabulary and asks
 * for a table row for each code there, so a code added without a row fails.
 * everyCodeReadsInEveryLanguage leaves the table aside and tries the vocabulary in three
 * languages. Both walks go through the same list of kinds.
 */
#include "support/test_registry.h"
#include "uis/widgets/common/status_tone.h"
#include "utils/localization/app_localizations.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One expected result. The kind belongs to it because the same code can differ by kind:
// "ready_for_pickup" is accent for an order and warning for a shipment.
struct StatusRow
{
    StatusKind kind;
    // Compared with its case: "completed" is a known order code, while the row "Completed" expects
    // the unknown text and the accent tone.
    const char *code;
    const char *label; // in English
    Tone tone;
};

// Every code of every kind, and an unknown and an empty one per kind: what each reads in
// English and its colour, wherever it is shown.
const StatusRow statusRows[] = {
    { StatusKind::order, "placed", "Placed", Tone::accent },
    { StatusKind::order, "confirmed", "Processing", Tone::accent },
    { StatusKind::order, "ready_for_pickup", "Ready for pickup", Tone::accent },
    { StatusKind::order, "out_for_delivery", "On-deliver", Tone::warning },
    { StatusKind::order, "handover_pending", "Delivered, awaiting your confirmation", Tone::warning },
    { StatusKind::order, "delivered", "Delivered", Tone::success },
    { StatusKind::order, "completed", "Completed", Tone::success },
    { StatusKind::order, "canceled", "Canceled", Tone::danger },
    { StatusKind::order, "on_hold", "Unknown status", Tone::accent },
    { StatusKind::order, "Completed", "Unknown status", Tone::accent },
    { StatusKind::order, "", "", Tone::accent },

    { StatusKind::payment, "pending", "Payment pending", Tone::accent },
    { StatusKind::payment, "paid", "Paid", Tone::success },
    { StatusKind::payment, "failed", "Payment failed", Tone::danger },
    { StatusKind::payment, "refunded", "Refunded", Tone::warning },
    { StatusKind::payment, "partially_refunded", "Unknown status", Tone::warning },
    { StatusKind::payment, "", "", Tone::warning },

    { StatusKind::delivery, "pending", "Delivery pending", Tone::accent },
    { StatusKind::delivery, "processing", "Preparing", Tone::accent },
    { StatusKind::delivery, "in_transit", "On-deliver", Tone::warning },
    { StatusKind::delivery, "handover_pending", "Delivered, awaiting your confirmation", Tone::warning },
    { StatusKind::delivery, "delivered", "Delivered", Tone::success },
    { StatusKind::delivery, "lost", "Unknown status", Tone::warning },

    { StatusKind::shipment, "pending_assignment", "New", Tone::warning },
    { StatusKind::shipment, "assigned", "Assigned", Tone::accent },
    { StatusKind::shipment, "accepted", "Accepted", Tone::accent },
    { StatusKind::shipment, "ready_for_pickup", "Ready for pickup", Tone::warning },
    { StatusKind::shipment, "picked_up", "Picked up", Tone::warning },
    { StatusKind::shipment, "in_transit", "On-deliver", Tone::warning },
    { StatusKind::shipment, "delivered", "Delivered", Tone::success },
    { StatusKind::shipment, "completed", "Completed", Tone::success },
    { StatusKind::shipment, "failed", "Failed", Tone::danger },
    { StatusKind::shipment, "canceled", "Canceled", Tone::danger },
    { StatusKind::shipment, "returned_to_sender", "Unknown status", Tone::warning },

    { StatusKind::cashCollection, "pending_handover", "Awaiting handover", Tone::warning },
    { StatusKind::cashCollection, "awaiting_confirmations", "Awaiting confirmations", Tone::warning },
    { StatusKind::cashCollection, "customer_confirmed", "Customer confirmed receipt", Tone::accent },
    { StatusKind::cashCollection, "merchant_confirmed", "Merchant confirmed payment", Tone::accent },
    { StatusKind::cashCollection, "completed", "Completed", Tone::success },
    { StatusKind::cashCollection, "disputed", "Unknown status", Tone::warning },

    { StatusKind::refund, "requested", "requested", Tone::warning },
    { StatusKind::refund, "approved", "approved", Tone::success },
    { StatusKind::refund, "processed", "processed", Tone::success },
    { StatusKind::refund, "rejected", "rejected", Tone::danger },
    { StatusKind::refund, "on_hold", "Unknown status", Tone::warning },

    { StatusKind::payout, "requested", "requested", Tone::warning },
    { StatusKind::payout, "processing", "in progress", Tone::warning },
    { StatusKind::payout, "paid", "Paid", Tone::success },
    { StatusKind::payout, "failed", "Failed", Tone::danger },
    { StatusKind::payout, "rejected", "rejected", Tone::danger },
    { StatusKind::payout, "on_hold", "Unknown status", Tone::warning },
};

// Kept by hand: a new kind has to be added here too, or the two walks over the vocabulary pass it
// by.
constexpr StatusKind everyStatusKind[]
    = { StatusKind::order,          StatusKind::payment, StatusKind::delivery, StatusKind::shipment,
        StatusKind::cashCollection, StatusKind::refund,  StatusKind::payout };

// A short name for test rows, messages and the keys of tableCoversEveryCode. The names must
// differ, since payment and delivery both have the code "pending" and only "payment/pending" and
// "delivery/pending" tell them apart.
QString statusKindName(StatusKind kind)
{
    // With no default label, a compiler that checks switches over enums can point out a kind that
    // has no case.
    switch (kind) {
    case StatusKind::order:
        return u"order"_s;
    case StatusKind::payment:
        return u"payment"_s;
    case StatusKind::delivery:
        return u"delivery"_s;
    case StatusKind::shipment:
        return u"shipment"_s;
    case StatusKind::cashCollection:
        return u"cash"_s;
    case StatusKind::refund:
        return u"refund"_s;
    case StatusKind::payout:
        return u"payout"_s;
    }
    // Reached only by a value outside the cases above; the name is then empty.
    return {};
}

// The label function the screens call for a kind.
QString statusLabelFor(const AppLocalizations &texts, StatusKind kind, const QString &code)
{
    // The kind picks the wording: "pending" reads "Payment pending" for a payment and "Delivery
    // pending" for a delivery.
    switch (kind) {
    case StatusKind::order:
        return texts.orderStatusLabel(code);
    case StatusKind::payment:
        return texts.paymentStatusLabel(code);
    case StatusKind::delivery:
        return texts.deliveryStatusLabel(code);
    case StatusKind::shipment:
        return texts.shipmentStatusLabel(code);
    case StatusKind::cashCollection:
        return texts.cashCollectionStatusLabel(code);
    case StatusKind::refund:
        return texts.refundStatusLabel(code);
    case StatusKind::payout:
        return texts.payoutStatusLabel(code);
    }
    return {};
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the two enums as column types. The macro has to stand
// outside any namespace and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(StatusKind)
Q_DECLARE_METATYPE(Tone)

class StatusToneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before labelAndTone, pairing them by the _data suffix, and then calls
    // labelAndTone once for each row added here.
    void labelAndTone_data()
    {
        // Column names and types must match the QFETCH lines in labelAndTone, and the values
        // streamed into a row must follow this order.
        QTest::addColumn<StatusKind>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone>("tone");
        for (const StatusRow &row : statusRows) {
            const QString code = QString::fromUtf8(row.code);
            // An empty code would leave a row name with nothing after the kind, so it shows as
            // "order (empty)".
            QTest::addRow("%s %s", qPrintable(statusKindName(row.kind)),
                          code.isEmpty() ? "(empty)" : row.code)
                << row.kind << code << QString::fromUtf8(row.label) << row.tone;
        }
    }

    void labelAndTone()
    {
        QFETCH(StatusKind, kind);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(Tone, tone);
        // A failed QCOMPARE leaves the function, so the tone of a row is compared only once its
        // label is right. For payment and "refunded" the label must be "Refunded" and then the
        // tone warning.
        QCOMPARE(statusLabelFor(AppLocalizations(u"en"_s), kind, code), label);
        QCOMPARE(statusCodeTone(kind, code), tone);
    }

    // The table above holds every code the vocabulary knows, so no code goes untested.
    void tableCoversEveryCode()
    {
        // Holds keys such as "order/placed". The check runs one way only: rows the vocabulary
        // lacks, such as "delivery/lost", do no harm here.
        QSet<QString> rows;
        for (const StatusRow &row : statusRows)
            rows.insert(statusKindName(row.kind) + u'/' + QString::fromUtf8(row.code));
        for (const StatusKind kind : everyStatusKind) {
            for (const StatusEntry &entry : statusvocabulary::entries(kind)) {
                // Built exactly like the keys above, or nothing would match. Without a length,
                // fromUtf16 reads up to the terminating zero, so entry codes must end in one.
                const QString name = statusKindName(kind) + u'/' + QString::fromUtf16(entry.code);
                QVERIFY2(rows.contains(name), qPrintable(name + u" has no row"_s));
            }
        }
    }

    // In every language each known code reads as words of that language: never its key,
    // never the text of an unknown status, and in Arabic and Kurdish never the code.
    void everyCodeReadsInEveryLanguage()
    {
        for (const QString &language : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            const AppLocalizations texts(language);
            const QString unknown = texts.t(u"status_unknown"_s);
            // Were the key itself handed back here, the comparisons with the unknown text below
            // would be made against the wrong words.
            QVERIFY(unknown != u"status_unknown"_s);
            for (const StatusKind kind : everyStatusKind) {
                for (const StatusEntry &entry : statusvocabulary::entries(kind)) {
                    const QString code = QString::fromUtf16(entry.code);
                    const QString label = statusLabelFor(texts, kind, code);
                    // Put together before the checks so that a failure names language, kind, code
                    // and the label found.
                    const QString where
                        = language + u' ' + statusKindName(kind) + u' ' + code + u": "_s + label;
                    QVERIFY2(!label.isEmpty(), qPrintable(where));
                    // English is left out because some of its labels equal their code, as with the
                    // refund code "requested".
                    if (language != u"en")
                        QVERIFY2(label != code, qPrintable(where));
                    QVERIFY2(label != QString::fromUtf16(entry.labelKey), qPrintable(where));
                    QVERIFY2(label != unknown, qPrintable(where));
                }
                // A made-up code must give the same unknown text for each kind. This also proves
                // that the text compared against above is the one the label functions fall back
                // to.
                QCOMPARE(statusLabelFor(texts, kind, u"no_such_status"_s), unknown);
            }
        }
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a source file
// rather than a header.
KESTOVA_TEST(StatusToneTest)
#include "status_tone_test.moc"
