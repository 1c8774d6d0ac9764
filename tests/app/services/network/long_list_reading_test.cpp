/*
 * Checks that long JSON lists, which are handed to another thread for reading, give the same
 * records and the same failures as a plain read on the calling thread. Generators build answers
 * whose records differ by position, a fake backend serves them, and the API calls are compared
 * with a reference read made here. The counter offThreadWorkBegun shows whether work was handed
 * off, so it is sampled right before the call under test. Further tests cover the bound on the
 * number of records, the threads that read and resume, and a read whose owner is destroyed while
 * it waits.
 */
#include "apis/admin_api.h"
#include "apis/merchant_api.h"
#include "fixtures/customer_services_fixture.h"
#include "fixtures/reading_pool_hold.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/off_thread.h"
#include "utils/helpers/read_each.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>
#include <stdexcept>
#include <thread>

using namespace testsupport;
using namespace std::chrono_literals;

namespace longlists {

// Both APIs are built on the client inherited from the base, which is constructed before them and
// destroyed after them.
struct ListReading : ServiceBackend
{
    MerchantApi merchant { client };
    AdminApi admin { client };
};

// The record of position `i` in a long answer.
using RecordAt = std::function<QJsonObject(int i)>;
// Runs the list call on `answer` (already served) and compares with the list read here.
using SameRecords = std::function<void(ListReading &, const QJsonArray &answer)>;

// Positions run from 0 to count - 1, and the same count gives the same list again. The tests rely
// on this when they rebuild the expected records instead of cutting them out of the answer.
QJsonArray manyRecords(const RecordAt &record, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(record(i));
    return list;
}

QString longListStamp(int i)
{
    // The ranges keep each part valid and two digits wide: months 01 to 09, days 10 to 27, minutes
    // 10 to 59. Position 59 gives 2026-06-15T10:19:00Z. A stamp comes back only after 450
    // positions, so the 400 records of the comparison all differ in it.
    return QStringLiteral("2026-0%1-%2T10:%3:00Z").arg(1 + i % 9).arg(10 + i % 18).arg(10 + i % 50);
}

// The position also picks the variants of a field, so that one list covers them all. Position 3 is
// pending, has a null delivery fee and a quantity of 4, while position 4 is delivered with a fee
// of 250 and a quantity of 1. The Arabic name brings text outside ASCII into the answer.
QJsonObject merchantOrder(int i)
{
    return {
        { "id", QStringLiteral("o%1").arg(i) },
        { "status", i % 3 == 0 ? "pending" : "delivered" },
        { "payment_status", "unpaid" },
        { "payment_method", "cash_on_delivery" },
        { "customer_name", QStringLiteral("زبون %1").arg(i) },
        { "grand_total_minor", 1000 + i },
        { "delivery_fee_minor", i % 2 == 0 ? QJsonValue(250) : QJsonValue(QJsonValue::Null) },
        { "created_at", longListStamp(i) },
        { "delivery_address_snapshot",
          QJsonObject { { "city", "Erbil" }, { "street", QString::number(i) } } },
        { "items",
          QJsonArray { QJsonObject { { "id", QStringLiteral("i%1").arg(i) },
                                     { "quantity", 1 + i % 4 },
                                     { "unit_price_minor", 500 },
                                     { "title_snapshot", "Sofa" },
                                     { "variant_snapshot", QJsonObject { { "color", "red" } } } } } },
    };
}

QJsonObject merchantRefund(int i)
{
    return { { "id", QStringLiteral("r%1").arg(i) },
             { "order_id", QStringLiteral("o%1").arg(i) },
             { "status", "requested" },
             { "refund_amount_minor", 100 + i },
             { "reason", "damaged" },
             { "details", QStringLiteral("scratch %1").arg(i) },
             { "customer_name", QStringLiteral("c%1").arg(i) },
             { "created_at", longListStamp(i) } };
}

// Has no id: the reference and the amount tell one payout from another, so a lost or swapped
// record still shows.
QJsonObject merchantPayout(int i)
{
    return { { "bank_reference", QStringLiteral("ref-%1").arg(i) },
             { "amount_minor", 10000 + i },
             { "status", i % 2 == 0 ? "paid" : "requested" },
             { "created_at", longListStamp(i) } };
}

// Nested values and an Arabic title give the rewriting step more than flat fields to carry. The
// stock runs through 0, 1 and 2.
QJsonObject merchantProduct(int i)
{
    return { { "id", QStringLiteral("p%1").arg(i) },
             { "title_en", QStringLiteral("Chair %1").arg(i) },
             { "title_ar", QStringLiteral("كرسي %1").arg(i) },
             { "base_price_minor", 2000 + i },
             { "current_price_minor", 1 },
             { "category", QJsonObject { { "id", "c1" } } },
             { "variants",
               QJsonArray {
                   QJsonObject { { "id", QStringLiteral("v%1").arg(i) }, { "stock_on_hand", i % 3 } } } } };
}

QJsonObject adminOrder(int i)
{
    return {
        { "id", QStringLiteral("a%1").arg(i) }, { "customer_name", QStringLiteral("Customer %1").arg(i) },
        { "merchant_name", "Store" },           { "status", i % 2 == 0 ? "confirmed" : "canceled" },
        { "payment_status", "paid" },           { "grand_total_minor", 300 + i },
        { "created_at", longListStamp(i) }
    };
}

// The count is null at odd positions, and the address holds an array with a bare number, so both a
// missing value and loosely shaped nested data pass through the reading.
QJsonObject adminShipment(int i)
{
    return { { "id", QStringLiteral("s%1").arg(i) },
             { "tracking_code", QStringLiteral("TRK%1").arg(i) },
             { "current_status", "in_transit" },
             { "customer_address_snapshot",
               QJsonObject { { "city", "Duhok" }, { "lines", QJsonArray { i } } } },
             { "pickup_item_count_verified", i % 2 == 0 ? QJsonValue(i) : QJsonValue(QJsonValue::Null) },
             { "cod_cash_collected", i % 2 == 0 },
             { "created_at", longListStamp(i) } };
}

// The merchant's products as they were read on the UI thread: each rewritten (a failure
// names its element), then read.
QList<ProductDetail> merchantProductsReadHere(const QJsonArray &list)
{
    QJsonArray normalised;
    // The whole list is rewritten before anything is read. A record that cannot be rewritten
    // therefore fails the list ahead of an earlier one that cannot be read.
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Element 7 is named "[7]", so the failure tells which record of a long list is wrong.
        const QString elementPath = QStringLiteral("[%1]").arg(i);
        if (!list.at(i).isObject())
            throw JsonReadError(elementPath, QStringLiteral("an object"));
        try {
            normalised.append(MerchantApi::normalizeMerchantProductJson(list.at(i).toObject()));
        } catch (const JsonReadError &error) {
            // The rewriting knows only the path inside its own element; the index is put around it
            // here.
            throw error.nestedIn(elementPath);
        }
    }
    return readEach<ProductDetail>(normalised);
}

// Builds the check of one table row. T follows from the type of readHere, and the call is kept by
// value, because the check runs after the function that builds the table has returned.
template<class T, class Call> SameRecords sameRecords(Call call, QList<T> (*readHere)(const QJsonArray &))
{
    return [call, readHere](ListReading &f, const QJsonArray &answer) {
        // Sampled right before the call, since the counter keeps growing over the whole run and
        // only the difference means something.
        const quint64 handedOff = offThreadWorkBegun();
        const QList<T> read = runSync(call(f), 10s);
        // Exactly one hand-off is allowed: none would mean that the list was read on this thread,
        // and more that the work was split. It is compared before the reference read below.
        QCOMPARE(offThreadWorkBegun(), handedOff + 1);
        const QList<T> expected = readHere(answer);
        QCOMPARE(read.size(), answer.size());
        // A failed check leaves just this lambda, not the test function, so the caller has to ask
        // whether the test has failed.
        QVERIFY(read == expected);
    };
}

// What a failure says, whatever its kind.
QString longListFailureText(const std::exception_ptr &failure)
{
    // Must come before the rethrow, which is undefined for a null pointer.
    if (!failure)
        return QStringLiteral("no failure");
    // The two specific kinds are caught first, so that the status or the key path becomes part of
    // the text. Something that is not a std::exception would pass out of this function.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        // A failure without a status is written with 0.
        return QStringLiteral("ApiException %1 %2").arg(error.statusCode().value_or(0)).arg(error.message());
    } catch (const JsonReadError &error) {
        return QStringLiteral("JsonReadError at %1: %2").arg(error.keyPath(), error.expected());
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

// The failure of reading `path`'s answer the old way: the whole list taken on this thread,
// then read here.
template<class T>
QCoro::Task<QList<T>> readOnThisThread(ApiClient &client, QString path,
                                       QList<T> (*readHere)(const QJsonArray &))
{
    const QJsonArray list = co_await client.getList(path);
    co_return readHere(list);
}

// Written by the reader on a pool thread and read by the test on its own, hence atomic.
std::atomic<QThread *> longListReadOn { nullptr };

// The thread a coroutine goes on with after a long list was read.
QCoro::Task<QThread *> threadAfterReading(ApiClient &client, ApiClient::ListReader<OrderModel> reader)
{
    // The client is held by reference across the wait, so it must outlive the task; the reader is
    // the coroutine's own copy.
    const QList<OrderModel> read
        = co_await client.getRecords<OrderModel>(QStringLiteral("merchant/orders/"), reader);
    // 300 is the number of records the test serves. A null result makes its thread comparison
    // fail, so a short list cannot pass as a good one.
    if (read.size() != 300)
        co_return nullptr;
    co_return QThread::currentThread();
}

} // namespace longlists

using namespace longlists;

// Needed for the two columns that hold functions: each row carries its own generator and its own
// check.
Q_DECLARE_METATYPE(RecordAt)
Q_DECLARE_METATYPE(SameRecords)

class LongListReadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longListsReadElsewhereEqualThoseReadHere_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<RecordAt>("record");
        QTest::addColumn<SameRecords>("check");

        QTest::newRow("merchant orders")
            << "merchant/orders/" << RecordAt(merchantOrder)
            << sameRecords([](ListReading &f) { return f.merchant.listMerchantOrders(); },
                           &readEachOf<OrderModel>);
        QTest::newRow("merchant refunds")
            << "merchant/refunds/" << RecordAt(merchantRefund)
            << sameRecords([](ListReading &f) { return f.merchant.listMerchantRefunds(); },
                           &readEachOf<RefundRequestModel>);
        QTest::newRow("merchant payouts")
            << "merchant/payouts/" << RecordAt(merchantPayout)
            << sameRecords([](ListReading &f) { return f.merchant.listPayouts(); },
                           &readEachOf<PayoutItemModel>);
        // The reference for this row rewrites each product before reading it; the other rows read
        // the records as they came.
        QTest::newRow("merchant products, rewritten")
            << "merchant/products/" << RecordAt(merchantProduct)
            << sameRecords([](ListReading &f) { return f.merchant.listMerchantProducts(); },
                           &merchantProductsReadHere);
        QTest::newRow("console orders")
            << "admin/orders/" << RecordAt(adminOrder)
            << sameRecords([](ListReading &f) { return f.admin.listOrders(); }, &readEachOf<AdminOrderModel>);
        QTest::newRow("console shipments")
            << "admin/shipments/" << RecordAt(adminShipment)
            << sameRecords([](ListReading &f) { return f.admin.listShipments(); },
                           &readEachOf<AdminShipmentModel>);
    }

    void longListsReadElsewhereEqualThoseReadHere()
    {
        QFETCH(QString, path);
        QFETCH(RecordAt, record);
        QFETCH(SameRecords, check);
        const QJsonArray answer = manyRecords(record, 400);
        // Guards the setup: an answer below this size would not be sure to leave this thread, and
        // the hand-off count in the check would fail for the wrong reason.
        QVERIFY(QJsonDocument(answer).toJson(QJsonDocument::Compact).size()
                >= ApiClient::kOffThreadAnswerBytes);
        ListReading f;
        f.backend.on("GET", path, Reply::json(answer));
        check(f, answer);
        // A failed comparison inside the check returns only from the check, so without this the
        // test would go on to the second answer.
        if (QTest::currentTestFailed())
            return;
        // The same list in the paged envelope.
        f.backend.on("GET", path,
                     Reply::json(QJsonObject { { "data", QJsonObject { { "results", answer } } } }));
        check(f, answer);
    }

    // An answer longer than a list reads (two million tiny orders fit within the answer's
    // size limit) is cut at the bound, whichever way it is read (a page too) and wherever
    // the list sits in the answer, and the cut is told; a list within the bound is read whole, untold.
    void listsAreCutAtTheirBound_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("paged"); // in the paged envelope
        QTest::newRow("short, past the bound") << 30 << false;
        QTest::newRow("long, past the bound") << 1500 << false;
        QTest::newRow("long, past the bound, paged") << 1500 << true;
        QTest::newRow("at the bound") << 1000 << false;
    }

    void listsAreCutAtTheirBound()
    {
        QFETCH(int, count);
        QFETCH(bool, paged);
        // Follows from the row: 30 records meet a bound of 20, and the counts of 1500 and 1000
        // meet a bound of 1000.
        const int most = count == 30 ? 20 : 1000;
        ListReading f;
        HttpLimits limits;
        limits.maxListRecords = most;
        f.client.setLimits(limits);
        // Set up before the first request, so that no cut is missed.
        QSignalSpy cuts(&f.client, &ApiClient::listCut);
        const QJsonArray answer = manyRecords(merchantOrder, count);
        // The same answer is served at two paths, because the merchant's calls and the plain list
        // calls below ask at different ones.
        for (const QString &path : { QStringLiteral("merchant/orders/"), QStringLiteral("orders/") }) {
            if (paged)
                f.backend.on("GET", path,
                             Reply::json(QJsonObject { { "data", QJsonObject { { "results", answer } } } }));
            else
                f.backend.on("GET", path, Reply::json(answer));
        }
        // 20 for the short list and 1000 for the others, including the one that is exactly at the
        // bound.
        const int kept = std::min(count, most);

        const QList<OrderModel> records = runSync(f.merchant.listMerchantOrders(), 20s);
        QCOMPARE(records.size(), kept);
        // Compared with the first records of the list, so the cut has to drop the tail and keep
        // the order.
        QVERIFY(records == readEachOf<OrderModel>(manyRecords(merchantOrder, kept)));
        const QJsonArray list = runSync(f.client.getList(QStringLiteral("orders/")), 20s);
        QCOMPARE(list.size(), kept);
        // The last id shows where the cut fell: "o19" when 20 are kept, "o999" when 1000 are.
        QCOMPARE(list.last().toObject().value("id").toString(), QStringLiteral("o%1").arg(kept - 1));
        // This call is made for the paged row alone, which is why that row expects one cut more.
        if (paged) {
            const ApiListResult<QJsonObject> page
                = runSync(f.client.getPaginatedObjects(QStringLiteral("orders/"), {}), 20s);
            QCOMPARE(page.items.size(), kept);
        }
        // A page asked of a server that ignores the page and sends the whole list.
        const MerchantOrdersPage firstPage = runSync(f.merchant.listMerchantOrdersPage(1, {}), 20s);
        QCOMPARE(firstPage.orders.size(), kept);
        QVERIFY(firstPage.orders == readEachOf<OrderModel>(manyRecords(merchantOrder, kept)));
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("page")), QStringLiteral("1"));
        // Delivers what is still posted to the client, so that a cut told through its event queue
        // is counted below.
        QCoreApplication::sendPostedEvents(&f.client);
        // Three calls read a list in every row and a fourth in the paged one. Each tells its cut
        // once: 3 for the rows with 30 and 1500 plain records, 4 for the paged 1500, and 0 for
        // 1000, which is not more than the bound.
        QCOMPARE(int(cuts.size()), count > most ? (paged ? 4 : 3) : 0);
        // The signal's first argument is the bound, not the length of the answer.
        for (const QList<QVariant> &cut : std::as_const(cuts))
            QCOMPARE(cut.at(0).value<qsizetype>(), qsizetype(most));
    }

    // The records past the bound are cut from the answer before it is decoded: never read,
    // whatever they hold, on the window's thread and off it alike.
    void recordsPastTheBoundAreNeverRead_data()
    {
        QTest::addColumn<int>("most");
        QTest::newRow("short answer") << 3;
        QTest::newRow("long answer") << 400;
    }

    void recordsPastTheBoundAreNeverRead()
    {
        QFETCH(int, most);
        ListReading f;
        HttpLimits limits;
        limits.maxListRecords = most;
        f.client.setLimits(limits);
        QJsonArray answer = manyRecords(merchantOrder, most);
        // This entry and the next lie right behind the bound, at positions 3 and 4 when it is 3.
        // Neither can be read as an order, so touching them would fail the call instead of merely
        // giving a longer list.
        answer.append(QStringLiteral("not an order"));
        answer.append(QJsonObject { { "id", 7 }, { "items", "none" } });
        f.backend.on("GET", "merchant/orders/",
                     Reply::json(QJsonObject { { "data", QJsonObject { { "results", answer } } },
                                               { "meta", QJsonObject { { "next", QJsonValue::Null } } } }));
        const MerchantOrdersPage page = runSync(f.merchant.listMerchantOrdersPage(1, {}), 20s);
        QCOMPARE(page.orders.size(), most);
        QVERIFY(page.orders == readEachOf<OrderModel>(manyRecords(merchantOrder, most)));
        // The envelope's "next" is null, so the page reports no more even though two entries were
        // cut.
        QVERIFY(!page.hasMore);
        QCOMPARE(runSync(f.merchant.listMerchantOrders(), 20s).size(), most);
        // The same page with its entries kept as objects (the catalogue's pages).
        const ApiListResult<QJsonObject> objects
            = runSync(f.client.getPaginatedObjects(QStringLiteral("merchant/orders/"), {}), 20s);
        QCOMPARE(objects.items.size(), most);
        // Position most - 1, so "o2" for a bound of 3 and "o399" for 400.
        QCOMPARE(objects.items.last().value("id").toString(), QStringLiteral("o%1").arg(most - 1));
        QVERIFY(!objects.next);
    }

    void shortListsStayOnThisThread()
    {
        ListReading f;
        const QJsonArray answer = manyRecords(merchantOrder, 3);
        f.backend.on("GET", "merchant/orders/", Reply::json(answer));
        const quint64 handedOff = offThreadWorkBegun();
        const QList<OrderModel> read = runSync(f.merchant.listMerchantOrders(), 10s);
        // An unchanged counter means that three small records were read without any hand-off.
        QCOMPARE(offThreadWorkBegun(), handedOff);
        QVERIFY(read == readEachOf<OrderModel>(answer));
    }

    void malformedLongAnswersFailAsBefore_data()
    {
        QTest::addColumn<bool>("products");
        QTest::addColumn<QByteArray>("body");

        // Gives 300 records as compact JSON, with the one at a position replaced. A negative
        // position leaves the list whole, and the replacement is then ignored.
        const auto longList = [](const RecordAt &record, int at, const QJsonValue &replacement) {
            QJsonArray list = manyRecords(record, 300);
            if (at >= 0)
                list.replace(at, replacement);
            return QJsonDocument(list).toJson(QJsonDocument::Compact);
        };
        const QByteArray whole = longList(merchantOrder, -1, {});
        // Half of the bytes is no complete JSON document, so this fails in the parsing, before any
        // record is looked at.
        QTest::newRow("cut off in the middle") << false << whole.left(whole.size() / 2);
        QTest::newRow("an element that is not an object") << false << longList(merchantOrder, 120, 5);
        QJsonObject badItems = merchantOrder(150);
        // Built from the record of position 150 and put back there, so "items" is the only thing
        // wrong in the list.
        badItems.insert(QStringLiteral("items"), QStringLiteral("none"));
        QTest::newRow("a wrong kind inside a record") << false << longList(merchantOrder, 150, badItems);
        // The long note is padding: without it this small object would not reach the size at which
        // reading moves to another thread.
        QTest::newRow("an object without a list")
            << false
            << QJsonDocument(QJsonObject { { "data", QJsonObject { { "results", 5 } } },
                                           { "note", QString(20000, u'x') } })
                   .toJson();
        // The damage sits in a field of a product, so it also runs through the rewriting, with the
        // element's index added to the path.
        QJsonObject badVariants = merchantProduct(200);
        badVariants.insert(QStringLiteral("variants"), QStringLiteral("many"));
        QTest::newRow("a product whose variants are no list")
            << true << longList(merchantProduct, 200, badVariants);
        QTest::newRow("a product that is not an object") << true << longList(merchantProduct, 7, "p7");
    }

    void malformedLongAnswersFailAsBefore()
    {
        QFETCH(bool, products);
        QFETCH(QByteArray, body);
        QVERIFY(body.size() >= ApiClient::kOffThreadAnswerBytes);
        ListReading f;
        const QString path
            = products ? QStringLiteral("merchant/products/") : QStringLiteral("merchant/orders/");
        f.backend.on("GET", path, Reply::bytes(body, "application/json"));

        // The reference failure comes from the same served body, taken as a plain list and read on
        // this thread.
        const std::exception_ptr before = products
            ? failureOf(readOnThisThread<ProductDetail>(f.client, path, &merchantProductsReadHere))
            : failureOf(readOnThisThread<OrderModel>(f.client, path, &readEachOf<OrderModel>));
        // Sampled after the reference read, so that whatever it handed off is not counted for the
        // call under test.
        const quint64 handedOff = offThreadWorkBegun();
        const std::exception_ptr now = products ? failureOf(f.merchant.listMerchantProducts())
                                                : failureOf(f.merchant.listMerchantOrders());
        QCOMPARE(offThreadWorkBegun(), handedOff + 1);
        // Without a failure here, two texts saying "no failure" would match and the row would
        // prove nothing.
        QVERIFY(before);
        // The texts are compared because two exception pointers are equal only when they refer to
        // the same exception object.
        QCOMPARE(longListFailureText(now), longListFailureText(before));
    }

    void readsRunOnTheReadingPoolAndResumeHere()
    {
        ListReading f;
        f.backend.on("GET", "merchant/orders/", Reply::json(manyRecords(merchantOrder, 300)));
        const ApiClient::ListReader<OrderModel> reader = [](const QJsonArray &list) {
            // Notes the thread from inside the reader, the one place that runs where the records
            // are made.
            longListReadOn = QThread::currentThread();
            return readEachOf<OrderModel>(list);
        };
        const QThread *resumedOn = runSync(threadAfterReading(f.client, reader), 10s);
        // Still null if the reader never ran.
        QVERIFY(longListReadOn.load() != nullptr);
        QVERIFY(readingPool().contains(longListReadOn.load()));
        // The coroutine has to go on with the thread that started it, although its list was read
        // on the pool.
        QCOMPARE(resumedOn, QThread::currentThread());
    }

    // A long answer's document is made on a thread of its own (its heap apart from the
    // records'): its result comes back to the reader, and so does its failure.
    void aDocumentIsMadeOnAThreadApart()
    {
        std::thread::id madeOn;
        // The local is written through a reference from the other thread. That holds because the
        // call hands back the result itself, so the work is over when it returns.
        const QJsonArray made = onThreadApart([&madeOn] {
            madeOn = std::this_thread::get_id();
            return QJsonArray { 1, QStringLiteral("two") };
        });
        QCOMPARE(made, (QJsonArray { 1, QStringLiteral("two") }));
        // A default id stands for no thread, so this shows that the function ran at all; the next
        // line shows that it ran elsewhere.
        QVERIFY(madeOn != std::thread::id());
        QVERIFY(madeOn != std::this_thread::get_id());
        // The failure must arrive with its type. The lambda names its return type because a body
        // that only throws would be deduced as void.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, onThreadApart([]() -> QJsonArray {
                                     throw std::runtime_error("unreadable");
                                 }));
    }

    // The application closes while a long answer is read: the load that waits for it is
    // not resumed on the holders and client that are gone.
    void aReadWhoseClientIsGoneResumesNobody()
    {
        // Owned through a pointer, so that it can be destroyed in the middle of the wait.
        auto context = std::make_unique<QObject>();
        bool resumed = false;
        bool *seen = &resumed;
        {
            // Taken before the read is started and released only after the context is gone, so the
            // read cannot finish while its owner still lives.
            ReadingPoolHold hold;
            // Captures nothing and takes pointers as parameters: these are copied into the
            // coroutine's frame, while captures would stay in the lambda object.
            auto waiting = [](QObject *owner, bool *flag) -> QCoro::Task<> {
                const int value = co_await offThread(owner, [] { return 7; });
                *flag = value == 7;
            };
            // The task starts at once and runs up to its wait, so the read is already requested
            // when the context is destroyed in the next line.
            QCoro::Task<> load = waiting(context.get(), seen);
            context.reset();
            hold.release();
            // The read ends and its result is handed back to this thread.
            QVERIFY(readingPool().waitForDone(5000));
            // Several turns give a late resumption, or one that needs more than one event, the
            // chance to show itself before the flag is checked.
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            QVERIFY(!resumed);
            Q_UNUSED(load);
        }
        // With its context alive the same read resumes its caller.
        QObject owner;
        const auto reading
            = [](QObject *o) -> QCoro::Task<int> { co_return co_await offThread(o, [] { return 7; }); };
        // Shows that the read does give 7 and resume when its owner lives, so the unset flag above
        // comes from the missing owner.
        QCOMPARE(runSync(reading(&owner), 5s), 7);
    }
};

KESTOVA_TEST(LongListReadingTest)
#include "long_list_reading_test.moc"
