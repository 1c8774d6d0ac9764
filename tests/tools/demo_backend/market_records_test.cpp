// What the demo backend's records tell the screens: a seed dated relative to the start
// (what happens now sorts first), a product priced in dollars and one with a promotional
// video, search by colour code, a store's edited details kept, notifications in the
// reader's language, and the people a step may not put in the wrong place.

#include "demo_backend_process.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace marketrecords {

struct RecordsReply
{
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonValue data() const { return json().value(u"data"_s); }
    QString message() const { return json().value(u"message"_s).toString(); }
};

} // namespace marketrecords

using namespace marketrecords;

class MarketRecordsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoBackendProcess> _backend;
    QNetworkAccessManager _network;
    QHash<QString, QString> _tokens;
    QDateTime _started;

    RecordsReply send(const QByteArray &method, const QString &path, const QString &phone = {},
                      const QJsonObject &body = {})
    {
        QNetworkRequest request(path.startsWith(u'/') ? _backend->baseUrl().resolved(QUrl(path))
                                                      : _backend->baseUrl().resolved(QUrl(path)));
        if (!phone.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token(phone).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = _network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        RecordsReply answer;
        if (testsupport::waitUntil([&] { return reply->isFinished(); }, 20s)) {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
        }
        reply->deleteLater();
        return answer;
    }

    QString token(const QString &phone)
    {
        if (!_tokens.contains(phone)) {
            // The demo accounts' passwords by role: drivers, the administrator, the
            // delivery company and the stores; everyone else is a customer.
            const QString password = phone.startsWith(u"+96477050"_s) || phone == u"+9647701000004"_s
                ? u"demo-driver"_s
                : phone == u"+9647701000005"_s                                        ? u"demo-admin"_s
                : phone == u"+9647701000003"_s                                        ? u"demo-company"_s
                : phone.startsWith(u"+96477020000"_s) || phone == u"+9647701000002"_s ? u"demo-merchant"_s
                                                                                      : u"demo-customer"_s;
            const RecordsReply login
                = send("POST", u"auth/login/"_s, {}, { { "phone_number", phone }, { "password", password } });
            _tokens.insert(phone, login.data().toObject().value(u"access_token"_s).toString());
        }
        return _tokens.value(phone);
    }

private Q_SLOTS:
    void init()
    {
        // Each test on a fresh seed: what one moves, the next does not see.
        _started = QDateTime::currentDateTime();
        _backend = std::make_unique<DemoBackendProcess>();
        _tokens.clear();
        _network.clearConnectionCache();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
    }

    void cleanup() { _backend.reset(); }

    // The seed is dated as of the start: nothing lies in the future, and what happens now
    // is newest. Orders, notifications and payouts keep their distances in time.
    void theSeedIsDatedRelativeToTheStart()
    {
        const QDateTime later = QDateTime::currentDateTime().addSecs(60);
        for (const auto &[path, phone] :
             QList<std::pair<QString, QString>> { { u"notifications/"_s, u"+9647701000002"_s },
                                                  { u"notifications/"_s, u"+9647701000001"_s },
                                                  { u"merchant/orders/"_s, u"+9647701000002"_s },
                                                  { u"merchant/payouts/"_s, u"+9647701000002"_s } }) {
            const QJsonArray list = send("GET", path, phone).data().toArray();
            QVERIFY2(!list.isEmpty(), qPrintable(path));
            for (const QJsonValue &value : list) {
                const QDateTime created
                    = QDateTime::fromString(value.toObject().value(u"created_at"_s).toString(), Qt::ISODate);
                QVERIFY2(created.isValid() && created < later,
                         qPrintable(path + u": "_s + value.toObject().value(u"created_at"_s).toString()));
            }
        }
        // A new order's notification comes first in the store's list.
        QCOMPARE(send("POST", u"cart/items/"_s, u"+9647701000001"_s,
                      { { "product_id", "p-001" }, { "quantity", 1 } })
                     .status,
                 201);
        const RecordsReply placed = send("POST", u"checkout/create-order/"_s, u"+9647701000001"_s,
                                         { { "address_id", "a-1" },
                                           { "payment_method", "cash_on_delivery" },
                                           { "delivery_method", "platform_delivery" } });
        QCOMPARE(placed.status, 201);
        const QJsonObject newest
            = send("GET", u"notifications/"_s, u"+9647701000002"_s).data().toArray().first().toObject();
        QCOMPARE(newest.value(u"notification_type"_s).toString(), u"new_cod_order"_s);
        QCOMPARE(newest.value(u"payload"_s).toObject().value(u"order_id"_s).toString(),
                 placed.data().toArray().first().toObject().value(u"id"_s).toString());
    }

    // The screens show dollar prices and promotional videos: the seed has both, a dollar
    // line makes an order in dollars, and the video's address serves a page.
    void aDollarProductSellsInDollarsAndAVideoPlays()
    {
        const QJsonObject silk = send("GET", u"products/italian-silk-101/"_s).data().toObject();
        QCOMPARE(silk.value(u"currency"_s).toString(), u"USD"_s);
        const QJsonObject red = send("GET", u"products/red-silk-001/"_s).data().toObject();
        const QString video = red.value(u"promo_video"_s).toString();
        QVERIFY(!video.isEmpty());
        const RecordsReply page = send("GET", QUrl(video).path());
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Red Silk"));

        // A cart of dinars and dollars: one order per currency, each with its own fee.
        const QString zainab = u"+9647701000001"_s;
        QCOMPARE(
            send("POST", u"cart/items/"_s, zainab, { { "product_id", "p-101" }, { "quantity", 2 } }).status,
            201);
        const RecordsReply cart
            = send("POST", u"cart/items/"_s, zainab, { { "product_id", "p-001" }, { "quantity", 1 } });
        QCOMPARE(cart.status, 201);
        const QJsonArray totals = cart.data().toObject().value(u"currency_totals"_s).toArray();
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals.at(0).toObject().value(u"currency"_s).toString(), u"IQD"_s);
        QCOMPARE(totals.at(1).toObject().value(u"currency"_s).toString(), u"USD"_s);
        QCOMPARE(totals.at(1).toObject().value(u"subtotal_minor"_s).toInteger(), 64);
        const RecordsReply placed = send("POST", u"checkout/create-order/"_s, zainab,
                                         { { "address_id", "a-1" },
                                           { "payment_method", "cash_on_delivery" },
                                           { "delivery_method", "platform_delivery" } });
        QCOMPARE(placed.status, 201);
        QStringList currencies;
        for (const QJsonValue &order : placed.data().toArray())
            currencies.append(order.toObject().value(u"currency"_s).toString());
        currencies.sort();
        QCOMPARE(currencies, QStringList({ u"IQD"_s, u"USD"_s }));
        for (const QJsonValue &order : placed.data().toArray())
            if (order.toObject().value(u"currency"_s).toString() == u"USD"_s)
                QCOMPARE(order.toObject().value(u"grand_total_minor"_s).toInteger(), 64 + 3);
    }

    void searchFindsColourCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("slug");
        QTest::newRow("with its hash") << u"#C0392B"_s << u"red-silk-001"_s;
        QTest::newRow("without, in small letters") << u"c0392b"_s << u"red-silk-001"_s;
        QTest::newRow("a pattern code") << u"BP-100"_s << u"manual-balloon-press-1-041"_s;
    }

    void searchFindsColourCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, slug);
        const QJsonArray found
            = send("GET", u"search/?q="_s + QString::fromLatin1(QUrl::toPercentEncoding(typed)))
                  .data()
                  .toObject()
                  .value(u"results"_s)
                  .toArray();
        QStringList slugs;
        for (const QJsonValue &product : found)
            slugs.append(product.toObject().value(u"slug"_s).toString());
        QVERIFY2(slugs.contains(slug), qPrintable(slugs.join(u", "_s)));
    }

    // The registration form's details sent again as an update are all kept.
    void aStoresEditedDetailsAreKept()
    {
        const QString merchant = u"+9647701000002"_s;
        const QJsonObject changes { { "store_name_en", "Baghdad Silk House" },
                                    { "store_name_ku", "ماڵی ئاوریشمی بەغدا" },
                                    { "description_en", "Silks since 1962." },
                                    { "support_phone", "+9647709999999" },
                                    { "delivery_enabled", false },
                                    { "pickup_enabled", true } };
        const RecordsReply saved = send("PATCH", u"merchant/profile/"_s, merchant, changes);
        QCOMPARE(saved.status, 200);
        const QJsonObject store = send("GET", u"merchant/onboarding/status/"_s, merchant)
                                      .data()
                                      .toObject()
                                      .value(u"merchant"_s)
                                      .toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            QCOMPARE(store.value(it.key()), it.value());
        // Another store's name, or a phone number that is none, is refused with words.
        const RecordsReply taken
            = send("PATCH", u"merchant/profile/"_s, merchant, { { "store_name_en", "Erbil Textiles" } });
        QCOMPARE(taken.status, 400);
        QVERIFY(!taken.message().isEmpty());
        QCOMPARE(send("PATCH", u"merchant/profile/"_s, merchant, { { "support_phone", "call me" } }).status,
                 400);
    }

    // A notification reads in its reader's language: the Kurdish driver's new job in
    // Kurdish, the English administrator's in English, the Arabic store's in Arabic; and
    // the driver who loses a shipment hears of it.
    void notificationsSpeakTheReadersLanguage()
    {
        const QString admin = u"+9647701000005"_s;
        // drv-1 (Kurdish) gets the waiting sh-010, then loses sh-003 to drv-4.
        QCOMPARE(
            send("PATCH", u"admin/shipments/sh-010/"_s, admin,
                 { { "recovery_action", "reassign" }, { "assigned_driver_id", "drv-1" }, { "note", "" } })
                .status,
            200);
        QCOMPARE(
            send("PATCH", u"admin/shipments/sh-003/"_s, admin,
                 { { "recovery_action", "reassign" }, { "assigned_driver_id", "drv-4" }, { "note", "" } })
                .status,
            200);
        const QJsonArray karwans = send("GET", u"notifications/"_s, u"+9647701000004"_s).data().toArray();
        const QJsonObject lost = karwans.first().toObject();
        QCOMPARE(lost.value(u"notification_type"_s).toString(), u"driver_shipment_unassigned"_s);
        QCOMPARE(lost.value(u"title"_s).toString(), u"بارێک لێت وەرگیرایەوە"_s);
        QVERIFY(lost.value(u"body"_s).toString().contains(u"o-003"_s));
        const QJsonObject assigned = karwans.at(1).toObject();
        QCOMPARE(assigned.value(u"notification_type"_s).toString(), u"driver_shipment_assigned"_s);
        QCOMPARE(assigned.value(u"title"_s).toString(), u"بارێک دیاری کرا"_s);

        // A store hands an order to the delivery company: the company hears of a new job.
        QCOMPARE(send("PATCH", u"merchant/orders/o-001/assign-driver/"_s, u"+9647701000002"_s,
                      { { "order_company_id", "oc-1" }, { "driver_fee_minor", 2500 } })
                     .status,
                 200);
        const QJsonObject job
            = send("GET", u"notifications/"_s, u"+9647701000003"_s).data().toArray().first().toObject();
        QCOMPARE(job.value(u"notification_type"_s).toString(), u"company_shipment_assigned"_s);
        QCOMPARE(job.value(u"title"_s).toString(), u"مهمة توصيل جديدة"_s);

        // A return asked of an English reader's platform.
        QCOMPARE(
            send("POST", u"orders/o-007/request-refund/"_s, u"+9647701000001"_s, { { "reason", "damaged" } })
                .status,
            201);
        const QJsonObject asked = send("GET", u"notifications/"_s, admin).data().toArray().first().toObject();
        QCOMPARE(asked.value(u"notification_type"_s).toString(), u"admin_refund_requested"_s);
        QCOMPARE(asked.value(u"body"_s).toString(), u"A customer asked to return goods of order o-007."_s);
    }

    void nobodyIsPutInTheWrongPlace_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // A suspended driver gets no parcel.
        QTest::newRow("store assigns a suspended driver")
            << u"+9647701000002"_s << QByteArray("PATCH") << u"merchant/orders/o-002/assign-driver/"_s
            << QJsonObject { { "driver_id", "drv-6" }, { "driver_fee_minor", 1000 } };
        // A delivered shipment keeps its driver and its status.
        QTest::newRow("a delivered shipment to a banned driver")
            << u"+9647701000005"_s << QByteArray("PATCH") << u"admin/shipments/sh-007/"_s
            << QJsonObject { { "assigned_driver_id", "drv-7" },
                             { "current_status", "delivered" },
                             { "note", "" } };
        QTest::newRow("a delivered shipment back on the road")
            << u"+9647701000005"_s << QByteArray("PATCH") << u"admin/shipments/sh-007/"_s
            << QJsonObject { { "current_status", "in_transit" }, { "note", "" } };
        // An order paid online waits for its money.
        QTest::newRow("an unpaid online order confirmed")
            << u"+9647702000005"_s << QByteArray("PATCH") << u"merchant/orders/o-301/status/"_s
            << QJsonObject { { "status", "confirmed" } };
    }

    void nobodyIsPutInTheWrongPlace()
    {
        QFETCH(QString, phone);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const RecordsReply refused = send(method, path, phone, body);
        QCOMPARE(refused.status, 400);
        QVERIFY(!refused.message().isEmpty());
    }

    // A store's owner who applies to drive keeps the store: the approval is refused and
    // the owner still runs it.
    void aStoreOwnerStaysWithTheStore()
    {
        const QString basra = u"+9647702000003"_s;
        const RecordsReply applied = send("POST", u"driver/applications/me/"_s, basra,
                                          { { "full_name", "Basra owner" },
                                            { "vehicle_type", "car" },
                                            { "city", "Basra" },
                                            { "national_id", "199012345678" },
                                            { "approval_path", "platform" } });
        QCOMPARE(applied.status, 201);
        const QString id
            = applied.data().toObject().value(u"application"_s).toObject().value(u"id"_s).toString();
        const RecordsReply approval = send("PATCH", u"admin/driver-applications/%1/review/"_s.arg(id),
                                           u"+9647701000005"_s, { { "decision", "approved" } });
        QCOMPARE(approval.status, 400);
        QCOMPARE(approval.message(), u"This applicant runs a store and cannot become a driver."_s);
        _tokens.remove(basra);
        QCOMPARE(send("GET", u"auth/me/"_s, basra).data().toObject().value(u"role"_s).toString(),
                 u"merchant"_s);
    }
};

KESTOVA_TEST(MarketRecordsTest)
#include "market_records_test.moc"
