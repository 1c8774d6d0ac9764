// The demo backend's seed as the backend loads it: the generator writes the committed
// files, no id repeats within a record kind, every reference resolves, every account
// signs in with the password the README gives its role, every status and kind is a code
// the app reads, and every code the app shows appears at least once.

#include "classes/models/notification/in_app_notification_model.h"
#include "demo_server.h"
#include "demo_store.h"
#include "seed.h"
#include "support/test_registry.h"
#include "utils/localization/app_localizations.h"
#include "views.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A missing key and a value that is not a string both come back as an empty string, so a number
// stored where text belongs reads as if the field were absent. The tests below lean on this: an
// empty optional reference means there is none to resolve.
QString seedText(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

// One status-like field of a record kind, the codes it may hold and the client's label
// of a code (empty for a field whose codes the client compares without a label table).
struct SeedCodes
{
    // Also names the data row, so a failure is reported under this text.
    const char *what;
    // Gathers the field over the whole store, one entry a record. Duplicates stay, and a record
    // without the field adds an empty string, which fails as an unknown code since no row lists an
    // empty one.
    std::function<QStringList(const demo::DemoStore &)> values;
    // Read in both directions: a value in the seed must be listed here, and a code listed here
    // must occur in the seed. Adding a code therefore needs a record that holds it.
    QStringList codes;
    // A pointer to a const member of AppLocalizations fits here as well as a lambda, since
    // std::function calls the member on its first argument.
    std::function<QString(const AppLocalizations &, const QString &)> label;
};

// The result keeps one entry for each record, in the order the store returns them, so a value
// shared by ten orders appears ten times. The callers only ask whether a value is contained, so
// the repeats do no harm.
QStringList fieldOf(const demo::DemoStore &store, const char *collection, const char *key)
{
    QStringList values;
    for (const QJsonObject &record : store.all(QLatin1String(collection)))
        values.append(seedText(record, key));
    return values;
}

// The records nested in the orders under `member` (an array of objects, or one object).
QList<QJsonObject> nestedInOrders(const demo::DemoStore &store, const char *member)
{
    // The orders are flattened into one list, which loses the order a record came from. An order
    // whose member is missing or null adds nothing, so the callers need no check of their own.
    QList<QJsonObject> nested;
    for (const QJsonObject &order : store.all(QStringLiteral("orders"))) {
        const QJsonValue value = order.value(QLatin1String(member));
        if (value.isArray()) {
            // An element that is not an object turns into an empty object instead of being
            // dropped, so it later reads as a record with empty fields.
            for (const QJsonValue &each : value.toArray())
                nested.append(each.toObject());
        } else if (value.isObject()) {
            nested.append(value.toObject());
        }
    }
    return nested;
}

// Takes its argument by value because replace() changes the string in place. For example,
// "pending_handover" becomes "pending handover", the form the label test takes as a sign that a
// code has no text of its own.
QString spaced(QString code)
{
    return code.replace(u'_', u' ');
}

} // namespace

// The tests share one store that is filled before the first of them and only read afterwards, so
// they do not depend on each other's order. The notification test writes, and therefore loads a
// store of its own.
class SeedIntegrityTest : public QObject
{
    Q_OBJECT

    demo::DemoStore _store;

    // Looks the id up as given, even when it is empty. A caller whose reference is optional must
    // test for an empty id first; a required one is passed straight in.
    bool has(const char *collection, const QString &id) const
    {
        return _store.contains(QLatin1String(collection), id);
    }

private slots:
    // Qt Test runs this before the test functions and skips them when it fails.
    void initTestCase()
    {
        // The names of the loaded files come back, and finding the orders among them proves that
        // the seed was found. On an empty store the loops over records would have nothing to check
        // and would pass.
        const QStringList files = demo::loadSeeds(_store);
        QVERIFY2(files.contains(QStringLiteral("orders.json")), qPrintable(files.join(u',')));
    }

    // Runs a copy of the generator in a temporary folder and compares what it writes there, byte
    // for byte, with the files beside the original. A hand edit of a seed file fails here until
    // the generator produces the same bytes.
    void generatorWritesTheCommittedFiles()
    {
        // QFINDTESTDATA gives an empty string when it finds nothing, which is a failure here,
        // while a machine without python3 only skips the test.
        const QString generator = QFINDTESTDATA("../../../tools/demo_backend/seed/make_seed.py");
        QVERIFY2(!generator.isEmpty(), "make_seed.py not found from the test's source folder");
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        // The folder and the files in it are removed when this object goes out of scope, also when
        // a check returns early.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // The generator writes next to itself.
        const QString copy = out.filePath(QStringLiteral("make_seed.py"));
        // Running the original in place would overwrite the committed files before they are
        // compared, and the comparison could then no longer fail.
        QVERIFY(QFile::copy(generator, copy));
        QProcess run;
        run.start(python, { copy });
        // False after 60 seconds without an end, and also when the process could not start, so
        // start() needs no check of its own.
        QVERIFY(run.waitForFinished(60000));
        // The exit code means something only after a normal exit, so both are asked. The script's
        // error output becomes the failure message.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 run.readAllStandardError().constData());
        const QStringList written = QDir(out.path()).entryList({ QStringLiteral("*.json") }, QDir::Files);
        // A generator that ends well but writes nothing would leave the loop below empty and the
        // test passing, hence a least number of files.
        QVERIFY(written.size() >= 5);
        const QDir committed = QFileInfo(generator).dir();
        // Both files are opened without the text flag, so line endings, spacing and the order of
        // keys count as differences too.
        for (const QString &name : written) {
            QFile made(out.filePath(name));
            QFile kept(committed.filePath(name));
            QVERIFY(made.open(QIODevice::ReadOnly));
            QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(name + u" is not committed"_s));
            QVERIFY2(made.readAll() == kept.readAll(),
                     qPrintable(name + u" differs from what make_seed.py writes; run it"_s));
        }
    }

    void idsAreUniqueWithinEveryRecordKind()
    {
        // Uniqueness is asked within a kind, so an order and a store may share an id. The nested
        // records are added as kinds of their own because the store's collections show them only
        // inside their parents.
        QHash<QString, QList<QJsonObject>> kinds;
        for (const QString &collection : _store.collectionNames())
            kinds.insert(collection, _store.all(collection));
        // Items are pooled over all orders: the same item id in two different orders counts as a
        // repeat.
        kinds.insert(QStringLiteral("order items"), nestedInOrders(_store, "items"));
        kinds.insert(QStringLiteral("refund requests"), nestedInOrders(_store, "refund_requests"));
        // Ticket and chat messages go into one pool, so a message in a ticket may not reuse the id
        // of one in a chat room.
        QList<QJsonObject> messages;
        for (const char *collection : { "support_tickets", "chat_rooms" })
            for (const QJsonObject &record : _store.all(QLatin1String(collection)))
                for (const QJsonValue &message : record.value(QStringLiteral("messages")).toArray())
                    messages.append(message.toObject());
        kinds.insert(QStringLiteral("messages"), messages);
        for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind) {
            QSet<QString> seen;
            for (const QJsonObject &record : kind.value()) {
                const QString id = seedText(record, "id");
                // A record without an id is passed over; otherwise the second such record would be
                // reported as a repeat of the empty id.
                if (id.isEmpty())
                    continue;
                QVERIFY2(!seen.contains(id), qPrintable(kind.key() + u": id "_s + id + u" repeats"_s));
                seen.insert(id);
            }
        }
    }

    void referencesResolve()
    {
        // Broken references are collected and reported together at the end, so one run names them
        // all. A QVERIFY2 at each place would return at the first.
        QStringList broken;
        const auto check = [&](bool resolves, const QString &what) {
            if (!resolves)
                broken.append(what);
        };
        for (const QJsonObject &order : _store.all(QStringLiteral("orders"))) {
            const QString id = seedText(order, "id");
            check(has("users", seedText(order, "customer_id")), id + u" customer"_s);
            check(has("stores", seedText(order, "merchant_id")), id + u" store"_s);
            for (const QJsonValue &item : order.value(QStringLiteral("items")).toArray())
                check(has("products", seedText(item.toObject(), "product_id")), id + u" product"_s);
            // The order carries its own object for the shipment. An order without one is fine, but
            // one that has it must agree with the shipments collection.
            const QJsonObject face = order.value(QStringLiteral("shipment")).toObject();
            if (!face.isEmpty()) {
                const std::optional<QJsonObject> shipment
                    = _store.find(QStringLiteral("shipments"), seedText(face, "id"));
                // The link must hold both ways: if order o-001 names a shipment whose order_id is
                // another order, this fails although the shipment exists. The optional is tested
                // first, as reading it when empty is undefined.
                check(shipment && seedText(*shipment, "order_id") == id, id + u" shipment"_s);
            }
        }
        for (const QJsonObject &shipment : _store.all(QStringLiteral("shipments"))) {
            const QString id = seedText(shipment, "id");
            check(has("orders", seedText(shipment, "order_id")), id + u" order"_s);
            // A shipment may have no driver and no company yet, so an empty id passes and only a
            // filled one must resolve.
            const QString driver = seedText(shipment, "driver_id");
            check(driver.isEmpty() || has("drivers", driver), id + u" driver "_s + driver);
            const QString company = seedText(shipment, "order_company_id");
            check(company.isEmpty() || has("order_companies", company), id + u" company "_s + company);
        }
        for (const QJsonObject &ticket : _store.all(QStringLiteral("support_tickets"))) {
            const QString id = seedText(ticket, "id");
            check(has("users", seedText(ticket, "user_id")), id + u" user"_s);
            const QString order = seedText(ticket, "related_order_id");
            check(order.isEmpty() || has("orders", order), id + u" order "_s + order);
        }
        for (const QJsonObject &driver : _store.all(QStringLiteral("drivers"))) {
            const QString id = seedText(driver, "id");
            // The driver's record and the user account repeat the phone number. Both must hold the
            // same one, and the account must have the driver role, so changing a number in one
            // place only breaks this check.
            const std::optional<QJsonObject> user
                = _store.find(QStringLiteral("users"), seedText(driver, "user_id"));
            check(user && seedText(*user, "role") == u"driver"
                      && seedText(*user, "phone_number") == seedText(driver, "phone"),
                  id + u" account"_s);
            const QString company = seedText(driver, "order_company_id");
            check(company.isEmpty() || has("order_companies", company), id + u" company"_s);
            const QString store = seedText(driver, "merchant_id");
            check(store.isEmpty() || has("stores", store), id + u" store"_s);
        }
        for (const QJsonObject &company : _store.all(QStringLiteral("order_companies"))) {
            // Finding the owner is not enough: the account must also hold the role that goes with
            // a company. The stores below are held to the same rule with the merchant role.
            const std::optional<QJsonObject> owner
                = _store.find(QStringLiteral("users"), seedText(company, "owner_id"));
            check(owner && seedText(*owner, "role") == u"order_company",
                  seedText(company, "id") + u" owner"_s);
        }
        for (const QJsonObject &store : _store.all(QStringLiteral("stores"))) {
            const std::optional<QJsonObject> owner
                = _store.find(QStringLiteral("users"), seedText(store, "owner_id"));
            check(owner && seedText(*owner, "role") == u"merchant", seedText(store, "id") + u" owner"_s);
        }
        for (const QJsonObject &product : _store.all(QStringLiteral("products")))
            check(has("stores", seedText(product, "merchant_id")), seedText(product, "id") + u" store"_s);
        for (const QJsonObject &request : _store.all(QStringLiteral("order_requests"))) {
            const QString id = seedText(request, "id");
            check(has("users", seedText(request, "user_id")), id + u" user"_s);
            check(has("products", seedText(request, "product_id")), id + u" product"_s);
        }
        for (const QJsonObject &payout : _store.all(QStringLiteral("payouts")))
            check(has("stores", seedText(payout, "merchant_id")), seedText(payout, "id") + u" store"_s);
        for (const QJsonObject &room : _store.all(QStringLiteral("chat_rooms"))) {
            check(has("users", seedText(room, "customer_id")), seedText(room, "id") + u" customer"_s);
            check(has("stores", seedText(room, "merchant_id")), seedText(room, "id") + u" store"_s);
        }
        // A notification's record: the one its payload names.
        const QList<std::pair<const char *, const char *>> payloadKeys {
            { "order_id", "orders" },
            { "shipment_id", "shipments" },
            { "order_request_id", "order_requests" },
            { "room_id", "chat_rooms" },
            { "payout_id", "payouts" },
            { "ticket_id", "support_tickets" },
            { "merchant_id", "stores" },
            { "application_id", "driver_applications" },
        };
        for (const QJsonObject &notification : _store.all(QStringLiteral("notifications"))) {
            const QString id = seedText(notification, "id");
            check(has("users", seedText(notification, "user_id")), id + u" user"_s);
            const QJsonObject payload = notification.value(QStringLiteral("payload")).toObject();
            // A key that is present must resolve, even when its value is empty; a key that is
            // absent is skipped. This is stricter than the optional references above. Payload keys
            // outside the table are not looked at.
            for (const auto &[key, collection] : payloadKeys)
                if (payload.contains(QLatin1String(key)))
                    check(has(collection, seedText(payload, key)), id + u" "_s + QLatin1String(key));
            // Products are named by slug here and not by id, so the collection is searched for a
            // matching record instead of asking has().
            if (payload.contains(QStringLiteral("product_slug"))) {
                const QString slug = seedText(payload, "product_slug");
                check(_store
                          .findFirst(QStringLiteral("products"),
                                     [&](const QJsonObject &p) { return seedText(p, "slug") == slug; })
                          .has_value(),
                      id + u" product"_s);
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(u"unresolved: "_s + broken.join(u", ")));
    }

    void everyAccountSignsInWithItsRolePassword()
    {
        // The passwords the README gives each role.
        const QHash<QString, QString> passwords {
            { QStringLiteral("customer"), QStringLiteral("demo-customer") },
            { QStringLiteral("merchant"), QStringLiteral("demo-merchant") },
            { QStringLiteral("order_company"), QStringLiteral("demo-company") },
            { QStringLiteral("driver"), QStringLiteral("demo-driver") },
            { QStringLiteral("admin"), QStringLiteral("demo-admin") },
        };
        QSet<QString> phones;
        for (const QJsonObject &user : _store.all(QStringLiteral("users"))) {
            const QString id = seedText(user, "id");
            const QString role = seedText(user, "role");
            // Comes before the password check because value() gives an empty string for an unknown
            // role, and the failure would then blame the password.
            QVERIFY2(passwords.contains(role), qPrintable(id + u" has role "_s + role));
            // The seed keeps only a hash, so the plain password of the role is checked against it
            // with the backend's own function.
            QVERIFY2(demo::checkPassword(passwords.value(role), seedText(user, "password_hash")),
                     qPrintable(id + u" does not sign in with "_s + passwords.value(role)));
            // A missing flag reads as false, so an account must state that it is active.
            QVERIFY2(user.value(QStringLiteral("is_active")).toBool(), qPrintable(id + u" is not active"_s));
            const QString phone = seedText(user, "phone_number");
            // The phone number is what an account signs in with, so two accounts with one number
            // could not be told apart. Accounts without a number would collide here on the empty
            // string.
            QVERIFY2(!phones.contains(phone), qPrintable(phone + u" has two accounts"_s));
            phones.insert(phone);
        }
    }

    // Makes one data row for each table entry and passes only its index, which the test uses to
    // read the entry back from the same static table.
    void codesAreTheAppsAndEachAppears_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(codeTable().size()); ++i)
            QTest::newRow(codeTable()[std::size_t(i)].what) << i;
    }

    void codesAreTheAppsAndEachAppears()
    {
        QFETCH(int, row);
        const SeedCodes &codes = codeTable()[std::size_t(row)];
        const QStringList values = codes.values(_store);
        // With the quote codes "pending", "responded" and "closed", a seed record holding
        // "answered" fails in this loop, and a seed without any closed quote fails in the next
        // one.
        for (const QString &value : values)
            QVERIFY2(codes.codes.contains(value),
                     qPrintable(u"\""_s + value + u"\" is not a code the app reads"_s));
        for (const QString &code : codes.codes)
            QVERIFY2(values.contains(code), qPrintable(u"no record shows \""_s + code + u"\""_s));
        // An empty function marks a row without a label table, such as the payment method; calling
        // it would throw.
        if (codes.label) {
            // The codes are the app's own: each has a label of its own (some English texts are the codes
            // themselves).
            for (const QString &language : { u"ar"_s, u"ckb"_s }) {
                const AppLocalizations texts(language);
                // A label equal to the code with its underscores replaced counts as missing:
                // "in_transit" shown as "in transit" in Arabic fails.
                for (const QString &code : codes.codes)
                    QVERIFY2(codes.label(texts, code) != spaced(code),
                             qPrintable(code + u" has no "_s + language + u" label"_s));
            }
        }
    }

    // Every kind of notification the backend sends has the app's own title and body in each
    // language, and the backend stores those same texts for a reader of that language: no
    // reader sees another language's text or a raw kind.
    void everyNotificationKindHasTheAppsTexts()
    {
        // Sending notifications adds records, so this test fills its own store and leaves the
        // shared one as loaded. The store is declared before the server that works on it, and so
        // is destroyed after it.
        demo::DemoStore store;
        demo::loadSeeds(store);
        demo::DemoServer server(store, demo::DemoOptions { .port = 0 });
        // The seed users by the language the backend is expected to write to them in. Giving one
        // of them another language in the seed breaks the comparison of the stored texts.
        const QHash<QString, QString> readers { { u"ar"_s, u"u-merchant"_s },
                                                { u"ckb"_s, u"u-driver"_s },
                                                { u"en"_s, u"u-admin"_s } };
        const QStringList kinds = demo::views::notificationKinds();
        // Neither of these two kinds is in the code table, so their presence shows that the
        // backend's list is wider than what the seed holds.
        QVERIFY(kinds.contains(u"driver_shipment_unassigned"_s)
                && kinds.contains(u"company_shipment_assigned"_s));
        for (const QString &language : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            const AppLocalizations texts(language);
            for (const QString &kind : kinds) {
                demo::views::notifyKind(server, readers.value(language), kind,
                                        { { u"order_id"_s, u"o-001"_s } });
                // Relies on the store returning the newest notification first. If new records went
                // to the end, this would read a seeded one and compare the wrong texts.
                const QJsonObject stored = store.all(u"notifications"_s).first();
                // The title and body are set to a dash in place of the stored words, so that a
                // kind without texts of its own shows the dash. With the stored words here, a
                // missing app text could hide behind the backend's. The stored payload is kept, so
                // the app's texts work from the same data.
                InAppNotificationModel notification = InAppNotificationModel::fromJson(
                    QJsonObject { { u"notification_type"_s, kind },
                                  { u"title"_s, u"-"_s },
                                  { u"body"_s, u"-"_s },
                                  { u"payload"_s, stored.value(u"payload"_s) } });
                QVERIFY2(texts.notificationTitle(notification) != u"-"_s,
                         qPrintable(kind + u" has no title"_s));
                QVERIFY2(texts.notificationBody(notification) != u"-"_s,
                         qPrintable(kind + u" has no body"_s));
                QCOMPARE(stored.value(u"title"_s).toString(), texts.notificationTitle(notification));
                // For these two kinds the stored body is not compared with the app's; the title
                // still is, and the app's body must still differ from the dash.
                if (kind != u"order_status_changed"_s && kind != u"merchant_order_status_updated"_s)
                    QCOMPARE(stored.value(u"body"_s).toString(), texts.notificationBody(notification));
            }
        }
    }

private:
    // Built once, on the first call, and kept until the program ends, so the references and the
    // row names taken from it stay valid between the data function and the test.
    static const std::vector<SeedCodes> &codeTable()
    {
        using L = AppLocalizations;
        // The returned function outlives this call inside the static table, so the two pointers
        // are captured by value. They point at string literals, which live as long as the program;
        // references to the parameters would dangle.
        const auto field = [](const char *collection, const char *key) {
            return [collection, key](const demo::DemoStore &s) { return fieldOf(s, collection, key); };
        };
        // Does the same for a field of records nested in the orders, such as the status of a
        // refund request, which no collection is read for here.
        const auto nested = [](const char *member, const char *key) {
            return [member, key](const demo::DemoStore &s) {
                QStringList values;
                for (const QJsonObject &record : nestedInOrders(s, member))
                    values.append(seedText(record, key));
                return values;
            };
        };
        // Fits the title lookup, which wants a whole notification, to the label signature. The
        // title is preset to the spaced kind, so "order_created" without a text of its own comes
        // back as "order created" and the label test catches it.
        const auto notificationKind = [](const L &l, const QString &kind) {
            InAppNotificationModel n;
            n.notificationType = kind;
            n.title = spaced(kind);
            return l.notificationTitle(n);
        };
        // An entry gives the name, the reader, the codes and the label, in the order of the
        // SeedCodes fields; empty braces at the end mean no label check. A new code in a row with
        // a label needs a seed record and both an Arabic and a Kurdish text.
        static const std::vector<SeedCodes> table {
            { "order status",
              field("orders", "status"),
              { "placed", "confirmed", "ready_for_pickup", "out_for_delivery", "handover_pending",
                "delivered", "completed", "canceled" },
              &L::orderStatusLabel },
            { "payment status",
              field("orders", "payment_status"),
              { "pending", "paid", "failed", "refunded" },
              &L::paymentStatusLabel },
            { "payment method",
              field("orders", "payment_method"),
              { "cash_on_delivery", "debt", "fib" },
              {} },
            { "delivery method",
              field("orders", "delivery_method"),
              { "merchant_delivery", "platform_delivery", "self_delivery" },
              &L::deliveryMethodLabel },
            { "delivery status",
              field("orders", "delivery_status"),
              { "pending", "processing", "in_transit", "handover_pending", "delivered" },
              &L::deliveryStatusLabel },
            { "cash collection",
              nested("cash_collection", "status"),
              { "pending_handover", "awaiting_confirmations", "customer_confirmed", "completed" },
              &L::cashCollectionStatusLabel },
            { "refund status",
              nested("refund_requests", "status"),
              { "requested", "approved", "rejected", "processed" },
              &L::refundStatusLabel },
            { "shipment status",
              field("shipments", "current_status"),
              { "pending_assignment", "assigned", "ready_for_pickup", "accepted", "picked_up", "in_transit",
                "delivered", "failed", "canceled" },
              &L::shipmentStatusLabel },
            { "shipment cash",
              field("shipments", "cod_collection_status"),
              { "pending_handover", "awaiting_confirmations", "customer_confirmed", "completed" },
              {} },
            { "payout status",
              field("payouts", "status"),
              { "requested", "processing", "paid", "failed", "rejected" },
              &L::payoutStatusLabel },
            { "store status",
              field("stores", "status"),
              { "pending", "approved", "rejected", "suspended", "banned" },
              &L::merchantStatusLabel },
            { "driver status",
              field("drivers", "status"),
              { "available", "busy", "offline", "suspended", "banned" },
              &L::adminDriverStatusLabel },
            { "brand status",
              field("brands", "status"),
              { "active", "inactive" },
              &L::adminBrandStatusLabel },
            { "driver application",
              field("driver_applications", "status"),
              { "pending_merchant_review", "pending_admin_review", "approved", "rejected" },
              &L::driverApplicationStatusLabel },
            { "campaign approval",
              field("ads", "approval_status"),
              { "pending", "approved", "rejected" },
              {} },
            { "campaign duration", field("ads", "duration"), { "weekly", "monthly" }, {} },
            { "quote status", field("order_requests", "status"), { "pending", "responded", "closed" }, {} },
            { "ticket status",
              field("support_tickets", "status"),
              { "open", "in_progress", "resolved", "closed" },
              {} },
            { "identity review",
              field("merchant_kyc", "review_status"),
              { "pending", "approved", "rejected" },
              {} },
            { "notification kind",
              [](const demo::DemoStore &s) {
                  // The copy is needed because the broadcasts are taken out of it. Left in, they
                  // would fail as a code the list does not hold.
                  QStringList kinds = fieldOf(s, "notifications", "notification_type");
                  // The administrator's broadcasts carry their own words.
                  kinds.removeAll(QStringLiteral("broadcast"));
                  return kinds;
              },
              { "order_status_changed",
                "merchant_order_status_updated",
                "cod_handover_pending",
                "cod_customer_confirmed",
                "cod_merchant_confirmed_cash",
                "cod_completed",
                "order_created",
                "new_cod_order",
                "new_debt_order",
                "merchant_order_pending_payment",
                "payment_verified",
                "merchant_order_paid",
                "chat_message",
                "order_canceled",
                "merchant_order_canceled",
                "driver_order_canceled",
                "refund_requested",
                "admin_refund_requested",
                "refund_approved",
                "refund_rejected",
                "admin_refund_ready_to_process",
                "refund_processed",
                "merchant_refund_processed",
                "driver_shipment_assigned",
                "driver_shipment_status_changed",
                "shipment_status_changed",
                "merchant_shipment_status_changed",
                "product_created",
                "product_updated",
                "product_published",
                "product_rejected",
                "product_unpublished",
                "product_suspended",
                "product_variant_updated",
                "product_low_stock",
                "product_out_of_stock",
                "product_media_uploaded",
                "admin_product_pending_review",
                "admin_product_update_review_required",
                "admin_product_media_review_required",
                "admin_new_merchant_application",
                "admin_new_driver_application",
                "quote_requested",
                "quote_answered",
                "payout_decided",
                "ticket_answered",
                "merchant_review_decided",
                "kyc_review_decided",
                "driver_application_decided" },
              notificationKind },
        };
        return table;
    }
};

// A class with Q_OBJECT defined in a source file needs its generated moc code included after it,
// as done below; without that its meta-object has no definition and the test does not link.
KESTOVA_TEST(SeedIntegrityTest)
#include "seed_integrity_test.moc"
