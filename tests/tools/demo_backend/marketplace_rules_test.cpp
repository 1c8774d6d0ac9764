// The demo backend's written rules (rules.h) walked through its HTTP interface: seeded
// orders are carried along every row of the order, shipment and cash tables by the
// accounts that act on them; each step checks that every row it names starts where the
// row says, that the request is taken or refused with a message as the row says, and
// that the record ends where the row says. Every row of those tables is walked.

#include "demo_backend_fixture.h"
#include "rules.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <span>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

struct RulesAnswer
{
    int status = 0;
    QJsonObject json;
    QJsonObject data() const { return json.value(u"data"_s).toObject(); }
};

const demo::rules::Rule *ruleById(const QString &id)
{
    for (const std::span<const demo::rules::Rule> table :
         { std::span<const demo::rules::Rule>(demo::rules::orderRules),
           std::span<const demo::rules::Rule>(demo::rules::shipmentRules),
           std::span<const demo::rules::Rule>(demo::rules::cashRules) })
        for (const demo::rules::Rule &rule : table)
            if (id == QLatin1String(rule.id))
                return &rule;
    return nullptr;
}

// The people of one walk: who signs in for each actor.
struct Cast
{
    demoaccounts::Account customer;
    demoaccounts::Account merchant;
    demoaccounts::Account driver;
    QString orderId;
    QString driverId; // the company's driver the company assigns
    QString companyId;
};

} // namespace

class MarketplaceRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoBackendProcess> _backend;
    QNetworkAccessManager _network;
    QHash<QString, QString> _tokens; // by phone
    QSet<QString> _walked;

    RulesAnswer send(const QByteArray &method, const QString &path, const QString &token,
                     const QJsonObject &body = {})
    {
        QNetworkRequest request(_backend->baseUrl().resolved(QUrl(path)));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = _network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        if (!waitUntil([&] { return reply->isFinished(); }, 20s))
            QTest::qFail("the demo backend did not answer in time", __FILE__, __LINE__);
        RulesAnswer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.json = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    QString token(const demoaccounts::Account &account)
    {
        const QString phone = QString::fromUtf8(account.phone);
        if (!_tokens.contains(phone)) {
            QNetworkRequest request(_backend->baseUrl().resolved(QUrl(u"auth/login/"_s)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QNetworkReply *reply = _network.post(
                request,
                QJsonDocument(QJsonObject { { "phone_number", phone },
                                            { "password", QString::fromUtf8(account.password) } })
                    .toJson());
            if (!waitUntil([&] { return reply->isFinished(); }, 20s))
                QTest::qFail("the demo backend did not answer in time", __FILE__, __LINE__);
            const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            const QJsonObject data = json.value(u"data"_s).toObject();
            if (data.value(u"user"_s).toObject().value(u"role"_s).toString() != QLatin1String(account.role))
                qWarning("%s did not sign in as %s", account.phone, account.role);
            _tokens.insert(phone, data.value(u"access_token"_s).toString());
        }
        return _tokens.value(phone);
    }

    QJsonObject shipmentOf(const QString &orderId)
    {
        const RulesAnswer answer = send("GET", u"admin/shipments/"_s, token(demoaccounts::admin));
        for (const QJsonValue &value : answer.json.value(u"data"_s).toArray())
            if (value.toObject().value(u"order_id"_s).toString() == orderId)
                return value.toObject();
        return {};
    }

    QJsonObject orderOf(const Cast &cast)
    {
        return send("GET", u"merchant/orders/%1/"_s.arg(cast.orderId), token(cast.merchant)).data();
    }

    QString statusOf(const QString &kind, const Cast &cast)
    {
        if (kind == u"order")
            return orderOf(cast).value(u"status"_s).toString();
        if (kind == u"shipment")
            return shipmentOf(cast.orderId).value(u"current_status"_s).toString();
        const QString cash
            = orderOf(cast).value(u"cash_collection"_s).toObject().value(u"status"_s).toString();
        return cash.isEmpty() ? u"none"_s : cash;
    }

    // Takes one step: the rows named share one request, made by their actor.
    bool step(const Cast &cast, const QStringList &rowIds)
    {
        QList<const demo::rules::Rule *> rows;
        for (const QString &id : rowIds) {
            const demo::rules::Rule *rule = ruleById(id);
            if (!rule) {
                qWarning("no rule %s", qPrintable(id));
                return false;
            }
            rows.append(rule);
        }
        const QString actor = QString::fromUtf8(rows.first()->actor);
        const QString action = QString::fromUtf8(rows.first()->action);
        for (const demo::rules::Rule *rule : rows) {
            const QString kind = QString::fromUtf8(rule->id).section(u'.', 0, 0);
            const QString before = statusOf(kind, cast);
            if (before != QLatin1String(rule->from)) {
                qWarning("%s starts at %s, not %s", rule->id, qPrintable(before), rule->from);
                return false;
            }
        }

        const QJsonObject shipment = shipmentOf(cast.orderId);
        QString request = action;
        request.replace(u"{order}"_s, cast.orderId)
            .replace(u"{shipment}"_s, shipment.value(u"id"_s).toString())
            .replace(u"{tracking}"_s, shipment.value(u"tracking_code"_s).toString())
            .replace(u"{items}"_s, QString::number(shipment.value(u"item_count"_s).toInteger()))
            .replace(u"{driver}"_s, cast.driverId)
            .replace(u"{company}"_s, cast.companyId);
        const QStringList words = request.split(u' ', Qt::SkipEmptyParts);
        QJsonObject body;
        for (const QString &pair : words.mid(2)) {
            const QString key = pair.section(u'=', 0, 0);
            const QString value = pair.section(u'=', 1);
            bool number = false;
            const qint64 asNumber = value.toLongLong(&number);
            if (value == u"true" || value == u"false")
                body.insert(key, value == u"true");
            else if (number && key != u"pickup_code")
                body.insert(key, asNumber);
            else
                body.insert(key, value);
        }
        const demoaccounts::Account account = actor == u"customer" ? cast.customer
            : actor == u"merchant"                                 ? cast.merchant
            : actor == u"driver"                                   ? cast.driver
            : actor == u"order_company"                            ? demoaccounts::orderCompany
                                                                   : demoaccounts::admin;
        const RulesAnswer answer = send(words[0].toLatin1(), words[1], token(account), body);

        const bool refused = rows.first()->to == std::string_view("refused");
        const bool taken = answer.status >= 200 && answer.status < 300;
        if (refused == taken) {
            qWarning("%s: %s answered %d %s", rows.first()->id, qPrintable(request), answer.status,
                     QJsonDocument(answer.json).toJson(QJsonDocument::Compact).constData());
            return false;
        }
        if (refused && answer.json.value(u"message"_s).toString().isEmpty()) {
            qWarning("%s was refused without a message", rows.first()->id);
            return false;
        }
        for (const demo::rules::Rule *rule : rows) {
            const QString kind = QString::fromUtf8(rule->id).section(u'.', 0, 0);
            const QString expected = refused ? QString::fromUtf8(rule->from) : QString::fromUtf8(rule->to);
            const QString after = statusOf(kind, cast);
            if (after != expected) {
                qWarning("%s ends at %s, not %s", rule->id, qPrintable(after), qPrintable(expected));
                return false;
            }
            _walked.insert(QString::fromUtf8(rule->id));
        }
        return true;
    }

    qint64 available(const demoaccounts::Account &merchant)
    {
        return send("GET", u"merchant/wallet/"_s, token(merchant))
            .data()
            .value(u"available_balance_minor"_s)
            .toInteger();
    }

private Q_SLOTS:
    void init()
    {
        _backend = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
        _tokens.clear();
    }

    void cleanup() { _backend.reset(); }

    // One cash order with platform delivery, its company's driver, a reassignment on the
    // way, a failed attempt and the administrator's settlement.
    void cashOrderWithPlatformDelivery()
    {
        const demoaccounts::Account haidar { "+9647705000021", "demo-driver", "driver" };
        const Cast cast {
            demoaccounts::customer, demoaccounts::merchant, haidar, u"o-001"_s, u"drv-2"_s, u"oc-1"_s
        };
        const QList<QStringList> walk {
            { u"order.receipt_too_early"_s },
            { u"order.skip"_s },
            { u"order.assign_company"_s },
            { u"shipment.company_assigns"_s },
            { u"shipment.too_early"_s },
            { u"order.confirm"_s },
            { u"shipment.accept"_s },
            { u"shipment.reassign_accepted"_s },
            { u"shipment.accept"_s },
            { u"shipment.ready"_s, u"order.ready"_s },
            { u"order.driver_moves_it"_s },
            { u"shipment.pick_up"_s, u"order.picked_up"_s },
            { u"shipment.reassign_picked_up"_s },
            { u"shipment.accept"_s },
            { u"shipment.pick_up_accepted"_s },
            { u"shipment.on_the_way"_s },
            { u"shipment.failed"_s, u"order.failed"_s },
            { u"shipment.admin_edit"_s, u"order.admin_moves_shipment"_s },
            { u"shipment.delivered"_s, u"order.handed_over"_s, u"cash.collected"_s },
            { u"cash.customer_first"_s },
            { u"cash.receipt"_s },
            { u"cash.receipt_once"_s },
        };
        for (const QStringList &rows : walk)
            QVERIFY2(step(cast, rows), qPrintable(rows.join(u", ")));

        const QJsonObject order = orderOf(cast);
        const qint64 before = available(cast.merchant);
        QVERIFY(step(cast, { u"cash.store_confirms"_s }));
        QCOMPARE(statusOf(u"order"_s, cast), u"completed"_s);
        QCOMPARE(orderOf(cast).value(u"payment_status"_s).toString(), u"paid"_s);
        const qint64 total = order.value(u"grand_total_minor"_s).toInteger();
        QCOMPARE(available(cast.merchant) - before, total - total * 1000 / 10000);
        QVERIFY(step(cast, { u"cash.settled"_s }));
        QCOMPARE(available(cast.merchant) - before, total - total * 1000 / 10000);
        QVERIFY(step(cast, { u"cash.settled_once"_s }));
        QVERIFY(step(cast, { u"shipment.keeps_driver"_s }));
        QVERIFY(step(cast, { u"order.finished_stays"_s }));

        // Each party heard of it.
        const auto kinds = [&](const demoaccounts::Account &account) {
            QStringList list;
            for (const QJsonValue &value :
                 send("GET", u"notifications/"_s, token(account)).json.value(u"data"_s).toArray()) {
                const QJsonObject notification = value.toObject();
                if (notification.value(u"payload"_s).toObject().value(u"order_id"_s).toString()
                    == cast.orderId)
                    list.append(notification.value(u"notification_type"_s).toString());
            }
            return list;
        };
        const QStringList customer = kinds(cast.customer);
        for (const char *kind : { "order_status_changed", "cod_handover_pending", "cod_completed" })
            QVERIFY2(customer.contains(QLatin1String(kind)), kind);
        const QStringList merchant = kinds(cast.merchant);
        for (const char *kind : { "merchant_shipment_status_changed", "cod_customer_confirmed" })
            QVERIFY2(merchant.contains(QLatin1String(kind)), kind);
        QVERIFY(kinds(haidar).contains(u"driver_shipment_assigned"_s));
        QVERIFY(kinds(demoaccounts::orderCompany).contains(u"shipment_status_changed"_s));
    }

    // The store delivers its own order (a shipment without a driver).
    void cashOrderTheStoreDelivers()
    {
        const demoaccounts::Account buyer { "+9647703000002", "demo-customer", "customer" };
        const Cast cast { buyer, demoaccounts::merchant, demoaccounts::driver, u"o-016"_s, {}, {} };
        for (const QStringList &rows : QList<QStringList> {
                 { u"order.confirm"_s },
                 { u"order.assign_self"_s, u"shipment.store_delivers"_s },
                 { u"order.ready"_s, u"shipment.ready"_s },
                 { u"order.store_sets_out"_s, u"shipment.store_on_the_way"_s },
                 { u"order.store_hands_over"_s, u"shipment.store_delivered"_s, u"cash.store_collected"_s },
                 { u"cash.receipt"_s },
                 { u"cash.store_confirms"_s } })
            QVERIFY2(step(cast, rows), qPrintable(rows.join(u", ")));
        QCOMPARE(statusOf(u"order"_s, cast), u"completed"_s);
    }

    // Self delivery: no shipment at all.
    void cashOrderWithSelfDelivery()
    {
        const Cast cast {
            demoaccounts::customer, demoaccounts::merchant, demoaccounts::driver, u"o-304"_s, {}, {}
        };
        for (const QStringList &rows :
             QList<QStringList> { { u"order.confirm"_s },
                                  { u"order.ready"_s },
                                  { u"order.store_sets_out"_s },
                                  { u"order.cash_not_delivered"_s },
                                  { u"order.store_hands_over"_s, u"cash.store_collected"_s },
                                  { u"cash.receipt"_s },
                                  { u"cash.store_confirms"_s } })
            QVERIFY2(step(cast, rows), qPrintable(rows.join(u", ")));
        QCOMPARE(statusOf(u"order"_s, cast), u"completed"_s);
        QVERIFY(shipmentOf(cast.orderId).isEmpty());
    }

    // The store marks the parcel ready before the driver accepted: the driver still accepts.
    void readyBeforeTheDriverAccepts()
    {
        const demoaccounts::Account basraOwner { "+9647702000003", "demo-merchant", "merchant" };
        const demoaccounts::Account mustafa { "+9647705000022", "demo-driver", "driver" };
        const Cast cast { demoaccounts::customer, basraOwner, mustafa, u"o-010"_s, u"drv-3"_s, u"oc-1"_s };
        for (const QStringList &rows :
             QList<QStringList> { { u"shipment.company_assigns"_s },
                                  { u"shipment.ready_before_accept"_s, u"order.ready"_s },
                                  { u"shipment.accept_when_ready"_s } })
            QVERIFY2(step(cast, rows), qPrintable(rows.join(u", ")));
    }

    void aStoreCancelsAPlacedOrder()
    {
        const demoaccounts::Account erbilOwner { "+9647702000002", "demo-merchant", "merchant" };
        const demoaccounts::Account ali { "+9647703000002", "demo-customer", "customer" };
        const Cast cast { ali, erbilOwner, demoaccounts::driver, u"o-009"_s, {}, {} };
        QVERIFY(step(cast, { u"order.cancel"_s }));
    }

    // What the screens offer beyond the order's way: the administrator's brand states,
    // approving an application its store has not reviewed yet, and the drivers a store
    // or a company adds, who sign in.
    void whatTheScreensOfferIsTaken()
    {
        const QString admin = token(demoaccounts::admin);
        RulesAnswer brand
            = send("PATCH", u"admin/brands/b-1/"_s, admin,
                   { { "name", "Baghdad Silk House" }, { "merchant_id", "s-01" }, { "status", "inactive" } });
        QCOMPARE(brand.status, 200);
        QCOMPARE(brand.data().value(u"status"_s).toString(), u"inactive"_s);
        brand
            = send("PATCH", u"admin/brands/b-1/"_s, admin,
                   { { "name", "Baghdad Silk House" }, { "merchant_id", "s-01" }, { "status", "approved" } });
        QCOMPARE(brand.status, 400);

        const RulesAnswer approved = send("PATCH", u"admin/driver-applications/da-1/review/"_s, admin,
                                          { { "decision", "approved" } });
        QCOMPARE(approved.status, 200);
        QCOMPARE(approved.data().value(u"status"_s).toString(), u"approved"_s);
        QCOMPARE(approved.data().value(u"merchant_decision_status"_s).toString(), u"not_required"_s);

        QCOMPARE(send("POST", u"merchant/drivers/manage/"_s, token(demoaccounts::merchant),
                      { { "full_name", "Own Driver" }, { "phone_number", "+9647709990011" } })
                     .status,
                 201);
        QCOMPARE(send("POST", u"order-company/drivers/"_s, token(demoaccounts::orderCompany),
                      { { "full_name", "Company Driver" }, { "phone_number", "+9647709990012" } })
                     .status,
                 201);
        for (const char *phone : { "+9647709990011", "+9647709990012" }) {
            const demoaccounts::Account added { phone, "demo-driver", "driver" };
            QVERIFY2(!send("GET", u"driver/overview/"_s, token(added)).data().isEmpty(), phone);
        }
    }

    // Run last: every row of the three tables was walked above.
    void everyRowIsWalked()
    {
        QStringList missing;
        for (const std::span<const demo::rules::Rule> table :
             { std::span<const demo::rules::Rule>(demo::rules::orderRules),
               std::span<const demo::rules::Rule>(demo::rules::shipmentRules),
               std::span<const demo::rules::Rule>(demo::rules::cashRules) })
            for (const demo::rules::Rule &rule : table)
                if (!_walked.contains(QString::fromUtf8(rule.id)))
                    missing.append(QString::fromUtf8(rule.id));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }
};

KESTOVA_TEST(MarketplaceRulesTest)
#include "marketplace_rules_test.moc"
