/*
 * Renders invoices from order JSON and reads them back with poppler's command line tools, so that
 * the checks see what a reader of the PDF would copy or look at. The sample order is changed field
 * by field, turned into an OrderModel, rendered to bytes and written to a temporary file for the
 * tools. The checks cover text, page count, embedded fonts and ink. The last test hands the
 * document to a fake printing channel and looks at the recorded jobs.
 */
#include "engine/method_channel.h"
#include "services/printing/invoice_document.h"
#include "services/printing/invoice_print_service.h"
#include "support/channel_fakes.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "utils/localization/app_localizations.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one order line whose total follows from its inputs: a price of 15000 and a quantity of 2
// give a line total of 30000. The title also serves as the id, so lines with the same title share
// an id.
QJsonObject item(const QString &title, qint64 price, qint64 quantity)
{
    return QJsonObject { { u"id"_s, title },
                         { u"title_snapshot"_s, title },
                         { u"unit_price_minor"_s, price },
                         { u"quantity"_s, quantity },
                         { u"line_total_minor"_s, price * quantity },
                         { u"product_snapshot"_s, QJsonObject {} } };
}

// The sums agree with each other: 15000 × 2 and 15000 × 1 make the subtotal 45000, and 45000 -
// 5000 + 3000 makes the grand total 43000. Nothing here recalculates them, so a test that changes
// the items and checks totals has to set them anew. No currency is given, and the layout test
// expects such an order in IQD.
QJsonObject orderJson()
{
    return QJsonObject {
        { u"id"_s, u"k3x9p2qz-7a1c-4e55-9f10-aa21b3c4d5e6"_s },
        { u"merchant_name"_s, u"متجر الرافدين"_s },
        { u"merchant_slug"_s, u"rafidain-store"_s },
        { u"customer_name"_s, u"علي حسن"_s },
        { u"customer_phone_number"_s, u"+9647701234567"_s },
        { u"subtotal_minor"_s, 45000 },
        { u"discount_minor"_s, 5000 },
        { u"delivery_fee_minor"_s, 3000 },
        { u"grand_total_minor"_s, 43000 },
        { u"payment_method"_s, u"cash_on_delivery"_s },
        { u"delivery_method"_s, u"merchant_delivery"_s },
        { u"notes"_s, u"اتصل قبل الوصول"_s },
        { u"delivery_address_snapshot"_s,
          QJsonObject { { u"city"_s, u"Baghdad"_s },
                        { u"district"_s, u"Karrada"_s },
                        { u"street"_s, u"62"_s },
                        { u"building"_s, u"7"_s } } },
        { u"items"_s, QJsonArray { item(u"قماش قطني"_s, 15000, 2), item(u"Sponge roll"_s, 15000, 1) } },
    };
}

// What pdftotext reads back from the document, page by page when asked.
struct Reading
{
    QString text;
    int pages = 0;
};

// Looks the program up in PATH and returns an empty string when it is not there; initTestCase
// relies on that to stop the run early.
QString tool(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    return path;
}

// Writes the PDF to a temporary folder, which goes away on return, and runs two tools on it. A
// page of 0 reads the text of the whole document, a number from 1 up that page alone. The page
// count covers the whole document either way, since pdfinfo gets no range.
Reading readBack(const QByteArray &pdf, int page = 0)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"invoice.pdf"_s);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(pdf);
    out.close();
    Reading reading;
    QStringList arguments { u"-enc"_s, u"UTF-8"_s };
    if (page > 0)
        arguments << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
    // The dash as output name makes pdftotext write to standard output, where it is read below.
    arguments << file << u"-"_s;
    QProcess text;
    text.start(tool(u"pdftotext"_s), arguments);
    text.waitForFinished(20000);
    // Arabic comes back as presentation forms (the shaped glyphs' letters) between
    // direction marks: compatibility-normalised and without the marks it reads as typed.
    reading.text = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // The marks have to go because a search compares character by character, and one hidden mark
    // inside a phrase would make it fail.
    reading.text.remove(QRegularExpression(u"[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"_s));
    QProcess info;
    info.start(tool(u"pdfinfo"_s), { file });
    info.waitForFinished(20000);
    const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    // For a line such as "Pages: 2" the group captures "2"; without a match it is empty and toInt
    // gives 0.
    reading.pages = pages.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
    return reading;
}

// The families of the fonts the document embeds ("Cairo", "Vazirmatn"), as pdffonts
// lists them.
QStringList embeddedFamilies(const QByteArray &pdf)
{
    // Returns each family once and sorted, so the result can be compared as a whole list whatever
    // order pdffonts uses and however many styles of a family are embedded.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"invoice.pdf"_s);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(pdf);
    out.close();
    QProcess fonts;
    fonts.start(tool(u"pdffonts"_s), { file });
    fonts.waitForFinished(20000);
    QStringList families;
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n');
    // The first two lines are the column titles and the rule of dashes under them.
    for (const QString &line : lines.mid(2)) {
        // "ABCDEF+Cairo-Bold  CID TrueType ...": the name without its subset tag and style.
        const QString family = line.section(u' ', 0, 0).section(u'+', -1).section(u'-', 0, 0);
        // For ABCDEF+Cairo-Bold the three cuts leave Cairo, which a Cairo-Regular entry would give
        // again. The empty piece after the last newline is dropped here too.
        if (!family.isEmpty() && !families.contains(family))
            families.append(family);
    }
    families.sort();
    return families;
}

// Every word of `words` appears in `text`, each with its letters in the order written.
bool holdsWords(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (!text.contains(word)) {
            qWarning().noquote() << "missing:" << word << "in:\n" << text;
            return false;
        }
    }
    return true;
}

} // namespace

class InvoiceDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other tests and runs none of them if it fails, so a machine
    // without these tools gives one clear message rather than a row of missing texts.
    void initTestCase()
    {
        if (tool(u"pdftotext"_s).isEmpty() || tool(u"pdftoppm"_s).isEmpty())
            QFAIL("poppler-utils (pdftotext, pdftoppm, pdfinfo) must be installed to read the invoice back");
    }

    // The name takes the start of the id, here its first eight characters, and keeps the letter
    // case; a shorter id goes in whole and an empty one leaves nothing after the underscore.
    void fileNameKeepsTheIdAsStored_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("long id") << u"k3x9p2qz-rest"_s << u"invoice_k3x9p2qz.pdf"_s;
        QTest::newRow("short id") << u"Ab12"_s << u"invoice_Ab12.pdf"_s;
        QTest::newRow("empty id") << QString() << u"invoice_.pdf"_s;
    }
    void fileNameKeepsTheIdAsStored()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        OrderModel order;
        order.id = id;
        QCOMPARE(InvoiceDocument::fileName(order), name);
    }

    // The parts come in the order city, district, street, building, joined by a comma and a space,
    // whatever order the JSON object keeps its keys in.
    void addressLineDropsEmptyParts_data()
    {
        QTest::addColumn<QJsonObject>("snapshot");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << QJsonObject { { u"city"_s, u"Baghdad"_s },
                                              { u"district"_s, u"Karrada"_s },
                                              { u"street"_s, u"62"_s },
                                              { u"building"_s, u"7"_s } }
                             << u"Baghdad, Karrada, 62, 7"_s;
        QTest::newRow("city only") << QJsonObject { { u"city"_s, u"Baghdad"_s }, { u"district"_s, u""_s } }
                                   << u"Baghdad"_s;
        QTest::newRow("nothing") << QJsonObject {} << QString();
        // A null counts as empty, while the number 12 is turned into text and not dropped for
        // being no string.
        QTest::newRow("number and null")
            << QJsonObject { { u"city"_s, QJsonValue() }, { u"building"_s, 12 } } << u"12"_s;
    }
    void addressLineDropsEmptyParts()
    {
        QFETCH(QJsonObject, snapshot);
        QFETCH(QString, line);
        OrderModel order;
        order.deliveryAddressSnapshot = snapshot;
        QCOMPARE(InvoiceDocument::addressLine(order), line);
    }

    void theLayoutsTextsComeBack()
    {
        const OrderModel order = OrderModel::fromJson(orderJson());
        const QByteArray pdf = InvoiceDocument::render(order, u"en"_s);
        QVERIFY(pdf.startsWith("%PDF"));
        // Kept beside the screenshots for a look.
        QFile kept(qEnvironmentVariable("KESTOVA_TEST_OUTPUT", QDir::tempPath()) + u"/invoice_layout.pdf"_s);
        if (kept.open(QIODevice::WriteOnly))
            kept.write(pdf);
        const Reading reading = readBack(pdf);
        QCOMPARE(reading.pages, 1);
        // Arabic names and notes are looked for word by word. The search is for substrings, yet
        // the currency in front keeps amounts apart: IQD 5,000 is not found inside IQD 15,000. The
        // order id is expected in capitals, unlike in the file name, which keeps the stored case.
        QVERIFY(holdsWords(reading.text,
                           { u"KESTOVA"_s,
                             AppLocalizations(u"ar"_s).t(u"app_name"_s),
                             u"Iraqi Multi-Vendor Marketplace"_s,
                             u"INVOICE"_s,
                             u"فاتورة"_s,
                             u"Order ID: #K3X9P2QZ"_s,
                             u"SOLD BY"_s,
                             u"البائع"_s,
                             u"متجر"_s,
                             u"الرافدين"_s,
                             u"Store: rafidain-store"_s,
                             u"BILL TO"_s,
                             u"المشتري"_s,
                             u"علي"_s,
                             u"Phone: +9647701234567"_s,
                             u"Address: Baghdad, Karrada, 62, 7"_s,
                             u"ORDER ITEMS"_s,
                             u"منتجات"_s,
                             u"Item"_s,
                             u"المنتج"_s,
                             u"Price"_s,
                             u"Qty"_s,
                             u"قماش"_s,
                             u"قطني"_s,
                             u"Sponge roll"_s,
                             u"IQD 15,000"_s,
                             u"IQD 30,000"_s,
                             u"Cash on delivery"_s,
                             u"Merchant delivery"_s,
                             u"Notes"_s,
                             u"ملاحظات"_s,
                             u"اتصل"_s,
                             u"الوصول"_s,
                             u"Subtotal"_s,
                             u"IQD 45,000"_s,
                             u"Discount"_s,
                             u"IQD 5,000"_s,
                             u"Delivery Fee"_s,
                             u"IQD 3,000"_s,
                             u"IQD 43,000"_s,
                             u"Thank you for using KESTOVA"_s,
                             u"شكر"_s,
                             u"لاستخدامكم"_s }));
        // The discount is printed without a minus sign.
        QVERIFY(!reading.text.contains(u"-IQD"_s) && !reading.text.contains(u"IQD -"_s));

        // A page made into a picture has ink on it, dark text on white.
        QTemporaryDir dir;
        QFile file(dir.filePath(u"invoice.pdf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        const QString outputDir = qEnvironmentVariable("KESTOVA_TEST_OUTPUT", dir.path());
        const QString prefix = outputDir + u"/invoice_layout"_s;
        QProcess render;
        // With -singlefile pdftoppm adds no page number to the name, so the picture is exactly the
        // prefix plus .png, the path loaded below.
        render.start(tool(u"pdftoppm"_s),
                     { u"-png"_s, u"-r"_s, u"60"_s, u"-singlefile"_s, file.fileName(), prefix });
        QVERIFY(render.waitForFinished(20000));
        const QImage page(prefix + u".png"_s);
        QVERIFY(!page.isNull());
        QVERIFY(page.height() > page.width());
        QCOMPARE(page.pixelColor(2, 2), QColor(Qt::white));
        // Samples every third pixel across and down, about one in nine, and counts those darker
        // than half lightness. More than 50 are needed, so a few stray specks do not pass for
        // text.
        int inked = 0;
        for (int y = 0; y < page.height(); y += 3)
            for (int x = 0; x < page.width(); x += 3)
                inked += page.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        QVERIFY2(inked > 50, "the rendered page is blank");
    }

    void optionalLinesFollowTheOrder()
    {
        // Empties or swaps single fields of the sample order. An empty address object and a note
        // made only of blanks must each drop the label as well as the value, and the two method
        // codes must appear as their labels.
        QJsonObject json = orderJson();
        json[u"delivery_address_snapshot"_s] = QJsonObject {};
        json[u"notes"_s] = u"   "_s;
        json[u"delivery_method"_s] = u"platform_delivery"_s;
        json[u"payment_method"_s] = u"debt"_s;
        json[u"customer_phone_number"_s] = QString();
        const Reading reading = readBack(InvoiceDocument::render(OrderModel::fromJson(json), u"en"_s));
        QVERIFY(!reading.text.contains(u"Address:"_s));
        QVERIFY(!reading.text.contains(u"Notes"_s));
        QVERIFY(reading.text.contains(AppLocalizations(u"en"_s).deliveryMethodLabel(u"platform_delivery"_s)));
        QVERIFY(reading.text.contains(AppLocalizations(u"en"_s).paymentMethodLabel(u"debt"_s)));
        // The phone line stays even when the number is empty.
        QVERIFY(reading.text.contains(u"Phone:"_s));
    }

    // Three languages with two currencies make six rows. The four amounts are the unit price, the
    // line total and subtotal, the delivery fee and the grand total: 2,500 × 2 = 5,000 and 5,000 +
    // 1,000 = 6,000.
    void amountsAndMethodsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QStringList>("amounts");
        const QStringList dollars { u"$2,500"_s, u"$5,000"_s, u"$1,000"_s, u"$6,000"_s };
        const QStringList dinars { u"IQD 2,500"_s, u"IQD 5,000"_s, u"IQD 1,000"_s, u"IQD 6,000"_s };
        for (const QString &language : { u"en"_s, u"ar"_s, u"ckb"_s }) {
            QTest::addRow("%s USD", qPrintable(language)) << language << u"USD"_s << dollars;
            QTest::addRow("%s IQD", qPrintable(language)) << language << u"IQD"_s << dinars;
        }
    }

    // Every amount comes back from the text layer with its currency, the sign too, and
    // the methods by their names in the invoice's language, never as codes.
    void amountsAndMethodsInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        QFETCH(QStringList, amounts);
        QJsonObject json = orderJson();
        json[u"currency"_s] = currency;
        json[u"items"_s] = QJsonArray { item(u"Tent"_s, 2500, 2) };
        json[u"subtotal_minor"_s] = 5000;
        json[u"discount_minor"_s] = 0;
        json[u"delivery_fee_minor"_s] = 1000;
        json[u"grand_total_minor"_s] = 6000;
        const QByteArray pdf = InvoiceDocument::render(OrderModel::fromJson(json), language);
        QFile kept(qEnvironmentVariable("KESTOVA_TEST_OUTPUT", QDir::tempPath()) + u"/invoice_"_s + language
                   + u"_"_s + currency + u".pdf"_s);
        if (kept.open(QIODevice::WriteOnly))
            kept.write(pdf);
        const Reading reading = readBack(pdf);
        QVERIFY(holdsWords(reading.text, amounts));
        QCOMPARE(reading.text.contains(u"IQD"_s), currency == u"IQD");
        QCOMPARE(reading.text.contains(u"$"_s), currency == u"USD");
        const AppLocalizations texts(language);
        // Right-to-left words come back one by one in the order drawn, so each is looked
        // for on its own.
        const QStringList methodWords = (texts.paymentMethodLabel(u"cash_on_delivery"_s) + u' '
                                         + texts.deliveryMethodLabel(u"merchant_delivery"_s))
                                            .split(u' ', Qt::SkipEmptyParts);
        QVERIFY(holdsWords(reading.text, methodWords));
        QVERIFY(!reading.text.contains(u"CASH_ON_DELIVERY"_s, Qt::CaseInsensitive));
        QVERIFY(!reading.text.contains(u"merchant_delivery"_s, Qt::CaseInsensitive));
    }

    // A Kurdish invoice draws each text holding a letter Cairo lacks (ڕ ڵ ۆ ێ ە) in
    // Vazirmatn whole, never a letter in a stand-in font of the system, and gives its
    // words back whole; an Arabic one keeps Cairo alone.
    void kurdishWordsAreDrawnByOneFace()
    {
        // The customer, the note and the second item hold such letters and the first item does
        // not, so the document mixes texts for both faces.
        QJsonObject json = orderJson();
        json[u"customer_name"_s] = u"شێرکۆ ڕەسوڵ"_s;
        json[u"notes"_s] = u"لە بەردەم دەرگاکە دایبنێ"_s;
        json[u"items"_s] = QJsonArray { item(u"کراسی ئاوریشم"_s, 15000, 1), item(u"بەش"_s, 2000, 1) };
        const QByteArray kurdish = InvoiceDocument::render(OrderModel::fromJson(json), u"ckb"_s);
        // Comparing the exact list is what catches a fallback: a letter taken from a system font
        // would add a third family.
        QCOMPARE(embeddedFamilies(kurdish), QStringList({ u"Cairo"_s, u"Vazirmatn"_s }));
        QVERIFY(holdsWords(readBack(kurdish).text,
                           { u"شێرکۆ"_s, u"ڕەسوڵ"_s, u"لە"_s, u"بەردەم"_s, u"دەرگاکە"_s, u"دایبنێ"_s,
                             u"کراسی"_s, u"ئاوریشم"_s, u"بەش"_s }));

        // The sample order holds none of those Kurdish letters, so Vazirmatn must not be embedded
        // at all.
        const QByteArray arabic = InvoiceDocument::render(OrderModel::fromJson(orderJson()), u"ar"_s);
        QCOMPARE(embeddedFamilies(arabic), QStringList({ u"Cairo"_s }));
    }

    void namesComeBackWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        // Names a face draws with glyphs of its own for two or more letters (Arabic "سن",
        // "لله", "لم", Latin "ff", "fi"), with joined forms that no character stands for
        // (Kurdish ە ڕ ڵ ێ), and plain ones.
        QTest::newRow("ar sin-nun") << u"ar"_s << u"علي حسن"_s;
        QTest::newRow("ar husain") << u"ar"_s << u"حسين الحسني"_s;
        QTest::newRow("ar abdullah") << u"ar"_s << u"عبد الله"_s;
        QTest::newRow("ar lam-alef") << u"ar"_s << u"علاء سلام"_s;
        QTest::newRow("ar mohammed") << u"ar"_s << u"محمد لمياء"_s;
        QTest::newRow("ar yahya") << u"ar"_s << u"يحيى بسمة"_s;
        QTest::newRow("ar two lines") << u"ar"_s << u"حسن\nعبد الله"_s;
        QTest::newRow("ckb sherko") << u"ckb"_s << u"شێرکۆ ڕەسوڵ"_s;
        QTest::newRow("ckb kwestan") << u"ckb"_s << u"کوێستان گوڵاڵە"_s;
        QTest::newRow("ckb hasan") << u"ckb"_s << u"حەسەن سنوور"_s;
        QTest::newRow("ckb plain") << u"ckb"_s << u"ئاسۆ کاکی"_s;
        QTest::newRow("en ligatures") << u"en"_s << u"Griffin Offield"_s;
        QTest::newRow("en fi") << u"en"_s << u"Fifi Stafford"_s;
        QTest::newRow("en plain") << u"en"_s << u"Sara Brown"_s;
    }

    // A name, an item and a note come back whole from the text layer whatever glyphs the
    // face shapes them with (a copied "علي حسن" once came back as "علي ح").
    void namesComeBackWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        // Puts the same name in four places: customer, merchant, notes and the only item's title.
        QJsonObject json = orderJson();
        json[u"customer_name"_s] = name;
        json[u"merchant_name"_s] = name;
        json[u"notes"_s] = name;
        json[u"items"_s] = QJsonArray { item(name, 15000, 1) };
        const Reading reading = readBack(InvoiceDocument::render(OrderModel::fromJson(json), language));
        // Splits at spaces and at the line break alike, so the two-line name yields three words.
        const QStringList words = name.split(QRegularExpression(u"\\s"_s));
        // Each word must be found exactly four times, once for each place the name was put; a lost
        // glyph gives fewer. The count is of substrings, so a new row needs words that occur
        // neither inside each other nor in the invoice's fixed texts.
        for (const QString &word : words)
            QVERIFY2(reading.text.count(word) == 4, qPrintable(word + u" in:\n"_s + reading.text));
    }

    void aLongOrderGoesOnOverFurtherPages()
    {
        // Sixty lines are too many for one page, so the table has to break. The totals of the
        // sample order are left as they were, since only their place is checked, not their sums.
        QJsonObject json = orderJson();
        QJsonArray items;
        for (int i = 1; i <= 60; ++i)
            items.append(item(u"Line %1 قماش"_s.arg(i), 1000 + i, 1));
        json[u"items"_s] = items;
        const QByteArray pdf = InvoiceDocument::render(OrderModel::fromJson(json), u"en"_s);
        const Reading whole = readBack(pdf);
        QVERIFY2(whole.pages >= 2, qPrintable(QString::number(whole.pages)));
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(whole.text.contains(u"Line %1 "_s.arg(i)) || whole.text.contains(u"Line %1\n"_s.arg(i)),
                     qPrintable(u"line %1 is missing"_s.arg(i)));
        // Every page carries the table's header row; the totals and the footer come once,
        // on the last page, after the last line.
        for (int page = 1; page <= whole.pages; ++page) {
            const Reading one = readBack(pdf, page);
            QVERIFY2(one.text.contains(u"Item"_s) && one.text.contains(u"Qty"_s),
                     qPrintable(u"page %1"_s.arg(page)));
            const bool last = page == whole.pages;
            // Comparing with last checks both sides: present on the final page and absent from the
            // ones before it.
            QCOMPARE(one.text.contains(u"Thank you for using"_s), last);
            QCOMPARE(one.text.contains(u"Subtotal"_s), last);
        }
        const Reading last = readBack(pdf, whole.pages);
        QVERIFY(last.text.indexOf(u"Line 60"_s) < last.text.indexOf(u"Subtotal"_s)
                || !last.text.contains(u"Line 60"_s));
    }

    void printingHandsTheDocumentOver()
    {
        testsupport::ChannelFakes channels;
        InvoicePrintService service(channels.messenger);
        const OrderModel order = OrderModel::fromJson(orderJson());
        runSync(service.printInvoice(u"ar"_s, order));
        QCOMPARE(channels.printing.jobs().size(), 1);
        QCOMPARE(channels.printing.jobs().constFirst().name, u"invoice_k3x9p2qz.pdf"_s);
        QVERIFY(channels.printing.jobs().constFirst().bytes.startsWith("%PDF"));

        // The user cancelling in the dialog is no failure.
        channels.printing.setResult(false);
        // An exception would escape runSync and fail the test here; the count of two shows that
        // the cancelled job was still handed over.
        runSync(service.printInvoice(u"ar"_s, order));
        QCOMPARE(channels.printing.jobs().size(), 2);

        // The refusal is set up for the next call. It must arrive as a ChannelError with its
        // message unchanged, and a normal return runs into the QFAIL.
        channels.printing.failNext(u"print_failed"_s, u"No printer is set up."_s);
        try {
            runSync(service.printInvoice(u"ar"_s, order));
            QFAIL("a refused hand-off must reach the caller");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.message(), u"No printer is set up."_s);
        }
    }
};

KESTOVA_TEST(InvoiceDocumentTest)
#include "invoice_document_test.moc"
