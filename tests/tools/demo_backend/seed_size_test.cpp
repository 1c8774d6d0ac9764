// The demo backend's seed grown to a large marketplace: the sizes asked for, ids that
// never repeat, copies that name only records that exist, the same records on every run,
// and the demo size left as seeded; the lists and reports over it read each record once.

#include "demo_server.h"
#include "demo_store.h"
#include "route_helpers.h"
#include "seed.h"
#include "seed_size.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> sizedSeedIds(const demo::DemoStore &store, const QString &collection)
{
    QSet<QString> ids;
    for (const QJsonObject &record : store.all(collection))
        ids.insert(record.value(u"id"_s).toString());
    return ids;
}

qsizetype sizedSeedCountOf(const demo::DemoStore &store, const QString &collection, const QString &storeId)
{
    return store
        .where(
            collection,
            [&](const QJsonObject &record) { return record.value(u"merchant_id"_s).toString() == storeId; })
        .size();
}

} // namespace

class SeedSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void largeGivesTheDemoMerchantAndTheMarketplaceTheirSize()
    {
        demo::DemoStore store;
        demo::loadSeeds(store);
        const int productsBefore = store.count(u"products"_s);
        QDateTime oldestSeeded;
        for (const QJsonObject &order : store.all(u"orders"_s)) {
            const QDateTime created
                = QDateTime::fromString(order.value(u"created_at"_s).toString(), Qt::ISODate);
            if (created.isValid() && (!oldestSeeded.isValid() || created < oldestSeeded))
                oldestSeeded = created;
        }
        QVERIFY(oldestSeeded.isValid());
        const qsizetype otherProducts = productsBefore - sizedSeedCountOf(store, u"products"_s, u"s-01"_s);
        demo::growSeed(store, demo::SeedSize::named(u"large"_s));

        QCOMPARE(sizedSeedCountOf(store, u"products"_s, u"s-01"_s), 5000);
        QCOMPARE(store.count(u"products"_s) - 5000, otherProducts);
        QCOMPARE(sizedSeedCountOf(store, u"orders"_s, u"s-01"_s), 5300);
        QCOMPARE(store.count(u"orders"_s), 10000);

        // Every id once within its kind, nested ones included; every name a copy holds resolves.
        for (const QString &collection : { u"products"_s, u"orders"_s })
            QCOMPARE(sizedSeedIds(store, collection).size(), store.count(collection));
        const QSet<QString> users = sizedSeedIds(store, u"users"_s);
        const QSet<QString> stores = sizedSeedIds(store, u"stores"_s);
        const QSet<QString> products = sizedSeedIds(store, u"products"_s);
        const QSet<QString> shipments = sizedSeedIds(store, u"shipments"_s);
        QSet<QString> nested;
        qsizetype nestedCount = 0;
        QStringList broken;
        for (const QJsonObject &order : store.all(u"orders"_s)) {
            const QString id = order.value(u"id"_s).toString();
            if (!users.contains(order.value(u"customer_id"_s).toString()))
                broken.append(id + u" customer"_s);
            if (!stores.contains(order.value(u"merchant_id"_s).toString()))
                broken.append(id + u" store"_s);
            const QJsonObject shipment = order.value(u"shipment"_s).toObject();
            if (!shipment.isEmpty() && !shipments.contains(shipment.value(u"id"_s).toString()))
                broken.append(id + u" shipment"_s);
            for (const QJsonValue &item : order.value(u"items"_s).toArray()) {
                nested.insert(item[u"id"_s].toString());
                ++nestedCount;
                if (!products.contains(item[u"product_id"_s].toString()))
                    broken.append(id + u" product"_s);
            }
        }
        for (const QJsonObject &product : store.all(u"products"_s)) {
            for (const QJsonValue &variant : product.value(u"variants"_s).toArray()) {
                nested.insert(variant[u"id"_s].toString());
                ++nestedCount;
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.mid(0, 10).join(u", ")));
        QCOMPARE(nested.size(), nestedCount);

        // Copies are told apart on screen and in searches, and stay older than the seeded orders.
        const std::optional<QJsonObject> copy = store.find(u"products"_s, u"p-L00001"_s);
        QVERIFY(copy);
        QVERIFY(!store.findFirst(u"products"_s, [&](const QJsonObject &product) {
            return product.value(u"id"_s) != copy->value(u"id"_s)
                && (product.value(u"slug"_s) == copy->value(u"slug"_s)
                    || product.value(u"title_en"_s) == copy->value(u"title_en"_s));
        }));
        const std::optional<QJsonObject> order = store.find(u"orders"_s, u"o-L00001"_s);
        QVERIFY(order);
        const QDateTime copied = QDateTime::fromString(order->value(u"created_at"_s).toString(), Qt::ISODate);
        QVERIFY(copied.isValid());
        QVERIFY(copied < oldestSeeded);
    }

    void growingIsTheSameOnEveryRun()
    {
        demo::DemoStore first;
        demo::DemoStore second;
        for (demo::DemoStore *store : { &first, &second }) {
            demo::loadSeeds(*store);
            demo::growSeed(*store, demo::SeedSize::large());
        }
        QCOMPARE(first.all(u"orders"_s), second.all(u"orders"_s));
        QCOMPARE(first.all(u"products"_s), second.all(u"products"_s));
    }

    // Every store's pending balance is what its orders on their way (neither placed,
    // completed nor canceled) will leave it in dinars: the goods less the commission, and
    // the delivery fee unless the platform carries the parcel. The same whether its
    // wallet is read alone or among all of them from one pass over the orders; a dollar
    // order is counted apart, never added to the dinars.
    void walletsCountEachStoresOrdersOnTheirWay()
    {
        demo::DemoStore store;
        demo::loadSeeds(store);
        demo::growSeed(store, demo::SeedSize::named(u"large"_s));
        const QList<QJsonObject> stores = store.all(u"stores"_s);
        QVERIFY(stores.size() > 2);
        QHash<QString, qint64> rates;
        for (const QJsonObject &record : stores)
            rates.insert(record.value(u"id"_s).toString(),
                         record.value(u"commission_rate_bps"_s).toInteger(1000));
        QHash<QString, qint64> expected;
        QHash<QString, qint64> dollars;
        for (const QJsonObject &order : store.all(u"orders"_s)) {
            const QString status = order.value(u"status"_s).toString();
            if (status == u"placed"_s || status == u"completed"_s || status == u"canceled"_s)
                continue;
            const QString storeId = order.value(u"merchant_id"_s).toString();
            const qint64 total = order.value(u"grand_total_minor"_s).toInteger();
            const qint64 fee = order.value(u"delivery_fee_minor"_s).toInteger();
            // The large seed's copies have no shipment: who carries them is the checkout's choice.
            const bool copy = order.value(u"id"_s).toString().startsWith(u"o-L"_s);
            if (!copy)
                continue;
            const bool platform = order.value(u"delivery_method"_s).toString() == u"platform_delivery"_s;
            const qint64 share = total - (total - fee) * rates.value(storeId) / 10000 - (platform ? fee : 0);
            (order.value(u"currency"_s).toString() == u"USD"_s ? dollars : expected)[storeId] += share;
        }
        QVERIFY(expected.value(u"s-01"_s) > 0);
        QVERIFY(dollars.value(u"s-01"_s) > 0);

        demo::DemoServer server(store, demo::DemoOptions { .port = 0 });
        // Only the copies are summed above: the seeded orders of the stores are taken off.
        QHash<QString, qint64> seeded;
        QHash<QString, qint64> seededDollars;
        {
            demo::DemoStore plain;
            demo::loadSeeds(plain);
            demo::DemoServer plainServer(plain, demo::DemoOptions { .port = 0 });
            demo::MerchantWallets plainWallets(plainServer);
            for (const QJsonObject &record : stores) {
                const QString id = record.value(u"id"_s).toString();
                seeded[id] = plainWallets.of(id).value(u"pending_balance_minor"_s).toInteger();
                seededDollars[id]
                    = plainWallets.of(id, u"USD"_s).value(u"pending_balance_minor"_s).toInteger();
            }
        }
        demo::MerchantWallets wallets(server);
        for (const QJsonObject &record : stores) {
            const QString id = record.value(u"id"_s).toString();
            const qint64 pending = expected.value(id) + seeded.value(id);
            QCOMPARE(wallets.of(id).value(u"pending_balance_minor"_s).toInteger(), pending);
            QCOMPARE(demo::merchantWallet(server, id).value(u"pending_balance_minor"_s).toInteger(), pending);
            QCOMPARE(wallets.of(id, u"USD"_s).value(u"pending_balance_minor"_s).toInteger(),
                     dollars.value(id) + seededDollars.value(id));
        }
        // A store with no orders and no wallet has nothing pending.
        QCOMPARE(wallets.of(u"no-such-store"_s).value(u"pending_balance_minor"_s).toInteger(), 0);
    }

    // Newest first by the time's text, records of the same time in their stored order.
    void newestFirstKeepsTiesInStoredOrder()
    {
        const auto record = [](const char *id, const char *time) {
            return QJsonObject { { u"id"_s, QLatin1String(id) }, { u"created_at"_s, QLatin1String(time) } };
        };
        const QList<QJsonObject> sorted = demo::newestFirst(
            { record("a", "2026-01-01T10:00:00"), record("b", "2026-03-01T10:00:00"),
              record("c", "2026-01-01T10:00:00"), record("d", ""), record("e", "2026-03-01T10:00:00") });
        QStringList ids;
        for (const QJsonObject &one : sorted)
            ids.append(one.value(u"id"_s).toString());
        QCOMPARE(ids, QStringList({ u"b"_s, u"e"_s, u"a"_s, u"c"_s, u"d"_s }));
    }

    void demoSizeKeepsTheSeedAndOtherNamesAreRefused()
    {
        demo::DemoStore seeded;
        demo::loadSeeds(seeded);
        demo::DemoStore grown;
        demo::loadSeeds(grown);
        demo::growSeed(grown, demo::SeedSize::named(u"demo"_s));
        for (const QString &collection : seeded.collectionNames())
            QCOMPARE(grown.all(collection), seeded.all(collection));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::SeedSize::named(u"huge"_s));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::SeedSize::named(QString()));
    }

    // Counts name the store's size; all orders are at least the store's.
    void countsNameTheSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("allOrders"); // -1: refused
        QTest::newRow("store") << u"products=20000,orders=50000"_s << 20000 << 50000 << 50000;
        QTest::newRow("marketplace") << u"orders=10, all-orders=90"_s << 0 << 10 << 90;
        QTest::newRow("all below the store's") << u"orders=70,all-orders=5"_s << 0 << 70 << 70;
        for (const QString &bad :
             { u"products="_s, u"products=-1"_s, u"shops=3"_s, u"products=2,"_s, u"orders=1=2"_s })
            QTest::addRow("refused: %s", qPrintable(bad)) << bad << 0 << 0 << -1;
    }
    void countsNameTheSize()
    {
        QFETCH(QString, name);
        QFETCH(int, products);
        QFETCH(int, orders);
        QFETCH(int, allOrders);
        if (allOrders < 0) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::SeedSize::named(name));
            return;
        }
        const demo::SeedSize size = demo::SeedSize::named(name);
        QCOMPARE(size.merchantProducts, products);
        QCOMPARE(size.merchantOrders, orders);
        QCOMPARE(size.allOrders, allOrders);
    }
};

KESTOVA_TEST(SeedSizeTest)
#include "seed_size_test.moc"
