// A seeded random walk over the demo backend's HTTP interface: customers buy, pay (also
// twice at once), confirm and return; stores take their orders along, cancel, assign,
// confirm cash, decide returns, restock and ask for payouts; the delivery company and its
// drivers, the platform's driver and a store's own driver carry the parcels; the
// administrator settles cash, recovers shipments, edits them, decides refunds and
// payouts and suspends drivers. Some steps are sent by someone who may not take them,
// some two at once. After every step the marketplace must still add up:
//   - the books: every account's running totals equal its bookings, money is conserved
//     per currency (what customers paid less refunds = the cash every party holds + what
//     was paid out), and the platform's own sums hold;
//   - independently of the books, from the orders themselves: what each store is owed and
//     owes, what is held for undelivered online orders, and that no order is paid twice;
//   - stock: what the store stocked, less what was sold and not given back;
//   - work: a shipment under way has one driver, who may drive; a canceled order has no
//     delivery going on; a store's owner can still run it;
//   - a refused step changes nothing, and a step taken tells everyone its rule names, in
//     a kind the app has texts for.
// A failing walk prints its seed and the shortest steps found that still break it.
// KESTOVA_WALK_SEED=<n> walks another seed; KESTOVA_WALK_STEPS=<n> walks longer.

#include "demo_server.h"
#include "demo_store.h"
#include "ledger.h"
#include "route_helpers.h"
#include "routes.h"
#include "seed.h"
#include "seed_size.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "views.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using demo::str;

// A namespace of its own: the folder's tests are compiled together.
namespace marketplacewalk {

// Someone who signs in.
struct Person
{
    // Doubles as the key of the token cache, so two persons with one phone would share a sign-in.
    QString phone;
    QString password;
    // Compared with the customer_id, owner_id and user_id of records to decide whether a sender
    // has a right to a step. It must equal the seeded id, or a rightful sender would be marked as
    // one to refuse.
    QString userId;
};

// These constants stand before the lists below because the lists copy them, and objects at
// namespace scope in one source file are built in the order they are written.
const Person customerZainab { u"+9647701000001"_s, u"demo-customer"_s, u"u-customer"_s };
const Person customerAli { u"+9647703000002"_s, u"demo-customer"_s, u"u-cust-2"_s };
const Person merchantAhmed { u"+9647701000002"_s, u"demo-merchant"_s, u"u-merchant"_s }; // s-01
const Person merchantBasra { u"+9647702000003"_s, u"demo-merchant"_s, u"u-owner-03"_s }; // s-03
const Person company { u"+9647701000003"_s, u"demo-company"_s, u"u-company"_s }; // oc-1
const Person driverKarwan { u"+9647701000004"_s, u"demo-driver"_s, u"u-driver"_s }; // drv-1, the platform's
const Person driverHaidar { u"+9647705000021"_s, u"demo-driver"_s, u"u-driver-2"_s }; // drv-2, oc-1's
const Person driverMustafa { u"+9647705000022"_s, u"demo-driver"_s, u"u-driver-3"_s }; // drv-3, oc-1's
const Person driverOwn { u"+9647705000023"_s, u"demo-driver"_s, u"u-driver-4"_s }; // drv-4, s-01's own
const Person admin { u"+9647701000005"_s, u"demo-admin"_s, u"u-admin"_s };

const QList<Person> customers { customerZainab, customerAli };
// Every store's owner: each order can be taken along.
const QList<std::pair<Person, QString>> merchants = [] {
    // The first store goes in by hand because its owner's id and phone do not follow the numbered
    // pattern the loop builds.
    QList<std::pair<Person, QString>> list { { merchantAhmed, u"s-01"_s } };
    // Numbers are padded to two digits: 3 gives u-owner-03 and s-03, the same person as
    // merchantBasra. Together with s-01 the list has twelve owners.
    for (int number = 2; number <= 12; ++number)
        list.append({ Person { u"+96477020000%1"_s.arg(number, 2, 10, QLatin1Char('0')), u"demo-merchant"_s,
                               u"u-owner-%1"_s.arg(number, 2, 10, QLatin1Char('0')) },
                      u"s-%1"_s.arg(number, 2, 10, QLatin1Char('0')) });
    return list;
}();
// Each driver is paired with the id of the driver record, because shipments name that record while
// signing in and notifications go by the user id. The suspended and banned drivers used further
// down are not here, since they are only assigned to and never send.
const QList<std::pair<Person, QString>> drivers { { driverKarwan, u"drv-1"_s },
                                                  { driverHaidar, u"drv-2"_s },
                                                  { driverMustafa, u"drv-3"_s },
                                                  { driverOwn, u"drv-4"_s } };
// The eight named people and the twelve store owners, twenty in all. personOfUser() and
// wrongPerson() draw on this list, so a user who is not in it cannot send a step.
const QList<Person> everyone = [] {
    QList<Person> list { customerZainab, customerAli,   company,   driverKarwan,
                         driverHaidar,   driverMustafa, driverOwn, admin };
    for (const auto &[owner, store] : merchants)
        list.append(owner);
    return list;
}();

// One request of a step.
struct Request
{
    // It goes into the printed log and into the messages of failed checks; nothing is decided by
    // it.
    QString said; // what it is, for the printed steps
    QByteArray method;
    // An empty path marks a request that could not be drawn: assignRequest() and
    // confirmCashRequest() return one when no order is found, and their callers then send nothing.
    QString path; // relative to /api/v1/, or an absolute address
    Person who;
    QJsonObject body;
    // Sent without a bearer token. Such a request is also not repeated after a 401, since signing
    // in again could not help it.
    bool anonymous = false;
    // False does not promise that the request is taken: the state of the order may still forbid
    // it. Only true makes a demand, namely that the answer is a refusal.
    bool wrong = false; // sent by someone who may not take it: it must be refused
    // Who must be told when it is taken: user id -> notification kinds.
    QList<std::pair<QString, QString>> notices;
};

struct Answer
{
    // Stays 0 when no answer came in time, which send() counts as a failure of the server.
    int status = 0;
    QJsonObject json;
    // Gives an empty object when "data" is missing or is an array. Checkout answers an array of
    // orders, so buy() reads the json itself.
    QJsonObject data() const { return json.value(u"data"_s).toObject(); }
    bool taken() const { return status >= 200 && status < 300; }
};

// A step as drawn: which action, and the number every choice of the step is drawn from.
struct Step
{
    // An index into Walk::actions(). Adding, removing or moving an entry of that list, or changing
    // a weight, makes an old seed stand for another walk.
    int action = 0;
    // Each step carries its own number, so leaving out other steps does not shift the choices of
    // this one by itself. What it ends up acting on still depends on the records present at that
    // moment. shrink() relies on this.
    quint32 draw = 0;
};

using Figures = demo::ledger::Figures;

// A field that is missing or not a whole number counts as 0, so sums can run over records that
// lack it.
qint64 amountOf(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toInteger();
}

// The two methods paid through a payment page. Every other method, cash on delivery and debt
// included, counts as money the platform did not receive at checkout, and that decides between
// credit and debt in check().
bool isOnline(const QJsonObject &order)
{
    const QString method = str(order, "payment_method");
    return method == u"fib"_s || method == u"qicard"_s;
}

// An order without a currency is counted in dinars, so that it lands in the same totals as those
// that name IQD.
QString currencyOf(const QJsonObject &order)
{
    return str(order, "currency").isEmpty() ? u"IQD"_s : str(order, "currency");
}

// One walk over a fresh marketplace: the steps, and the checks after each.
class Walk
{
public:
    // Every walk works on its own copy of the seeded store, so shrink() and the replay can start
    // again and again from the same state. The figures gathered here are the baseline for check()
    // and have to be read before the first step.
    explicit Walk(const demo::DemoStore &seeded)
        : _store(seeded)
    {
        // No step names a port: start() resolves its paths against the address the server reports.
        _server = std::make_unique<demo::DemoServer>(_store, demo::DemoOptions { .port = 0 });
        demo::registerAllRoutes(*_server);
        // The second customer gets an address, so both buy with delivery.
        _store.insert(u"addresses"_s,
                      { { u"id"_s, u"a-walk"_s },
                        { u"user_id"_s, customerAli.userId },
                        { u"label"_s, u"Home"_s },
                        { u"city"_s, u"Erbil"_s },
                        { u"district"_s, u"Ankawa"_s },
                        { u"is_default"_s, true } });
        // check() tells seeded orders from new ones by these ids. The goods of a seeded order had
        // already left the stock when the baseline below is read, so counting them as sold would
        // subtract them twice.
        for (const QJsonObject &order : _store.all(u"orders"_s))
            _seededOrders.insert(str(order, "id"));
        // Starts from what is on hand now, not from what was ever bought in. After this only
        // orders made in the walk, restocking and canceled seeded orders may move the figure.
        for (const QJsonObject &product : _store.all(u"products"_s))
            for (const QJsonValue &variant : product.value(u"variants"_s).toArray())
                _stock[str(variant.toObject(), "id")] = amountOf(variant.toObject(), "stock_on_hand");
        // Everything the store was ever credited: with 50,000 available, 20,000 on hold and 30,000
        // paid out, the opening figure is 100,000. check() adds this to the credit it works out
        // from the orders.
        for (const QJsonObject &wallet : _store.all(u"wallets"_s))
            _opening[str(wallet, "id")] = amountOf(wallet, "available_balance_minor")
                + amountOf(wallet, "on_hold_balance_minor") + amountOf(wallet, "total_paid_out_minor");
        // Marks where the check of new notifications may stop reading.
        for (const QJsonObject &notification : _store.all(u"notifications"_s))
            _seededNotifications.insert(str(notification, "id"));
    }

    // The actions a step may draw, each with its weight.
    struct Action
    {
        const char *name;
        // A share of the sum of all weights, not a percentage. The weights add up to 117, so an
        // action of weight 24 is drawn about once in five steps.
        int weight;
        // Gets a generator seeded from the step's own number and must take all its chances from
        // it, or the same steps would not make the same choices again.
        void (Walk::*run)(QRandomGenerator &);
    };
    static const QList<Action> &actions();

    // Runs the steps, checking after each; the index of the first step after which the
    // marketplace no longer adds up (-1 when none), and why.
    std::pair<qsizetype, QString> run(const QList<Step> &steps, QStringList *log)
    {
        // A seed that is already wrong must not be blamed on the first step. The index is then -1
        // as after a good walk, and only the text that comes with it tells the two apart.
        const QString broken = check();
        if (!broken.isEmpty())
            return { -1, u"the seed itself: "_s + broken };
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // A new generator for each step: how many numbers an earlier step used has no effect
            // on this one.
            QRandomGenerator pick(steps[i].draw);
            // Both belong to a single step. A failure left over from the step before would be
            // reported against this one.
            _said.clear();
            _failure.clear();
            (this->*actions().at(steps[i].action).run)(pick);
            // Written before the checks, so the step that breaks the marketplace is in the log
            // too. A step that found nothing to act on leaves only its number.
            if (log)
                log->append(u"%1. %2"_s.arg(i + 1).arg(_said.join(u"; "_s)));
            // Measures check() alone. The snapshots send() takes around its requests are not part
            // of this time.
            QElapsedTimer checking;
            checking.start();
            // A failure noted while the step was running comes first, and check() is skipped then,
            // because the step already gives a closer reason.
            QString why = _failure.isEmpty() ? check() : _failure;
            _checkingMs += checking.elapsed();
            if (!why.isEmpty())
                return { i, why };
        }
        // No index and no reason: the marketplace added up after every step.
        return { -1, QString() };
    }

    // Counts all that went through start(), sign-ins and repeated requests included, so it is
    // higher than the sum of taken and refused in summary().
    qsizetype requestsSent() const { return _sent; }
    qint64 checkingMs() const { return _checkingMs; }
    // What the walk did: requests taken and refused, and the orders by status.
    QString summary() const
    {
        // The key joins status and payment method, giving parts such as "12 completed/debt". The
        // map keeps its keys sorted, so two summaries can be compared line by line.
        std::map<QString, int> statuses;
        int dollars = 0;
        for (const QJsonObject &order : _store.all(u"orders"_s))
            if (!_seededOrders.contains(str(order, "id"))) {
                ++statuses[str(order, "status") + u'/' + str(order, "payment_method")];
                dollars += currencyOf(order) == u"USD"_s;
            }
        QStringList parts;
        for (const auto &[status, count] : statuses)
            parts.append(u"%1 %2"_s.arg(count).arg(status));
        return u"%1 taken, %2 refused; new orders: %3; in dollars: %4"_s.arg(_taken)
            .arg(_refused)
            .arg(parts.join(u", "_s))
            .arg(dollars);
    }

private:
    // ---- HTTP

    QString token(const Person &person, bool fresh = false)
    {
        // Signs in once for each phone and reuses the token; `fresh` forces a new sign-in. A
        // sign-in that fails is remembered as an empty token, start() then leaves the header out,
        // and the retry in send() is what signs in again after a 401.
        if (fresh || !_tokens.contains(person.phone)) {
            // Goes through http() and not send(), so a sign-in is neither logged as part of the
            // step nor held to the rules for answers.
            const Answer answer = http("POST", u"auth/login/"_s, QString(),
                                       { { "phone_number", person.phone }, { "password", person.password } });
            _tokens.insert(person.phone, answer.data().value(u"access_token"_s).toString());
        }
        return _tokens.value(person.phone);
    }

    // Returns without waiting for the answer. This is what lets send() have two requests under way
    // at the same time.
    QNetworkReply *start(const QByteArray &method, const QString &path, const QString &bearer,
                         const QJsonObject &body)
    {
        // A payment page comes as a full address and is used as it is; everything else is relative
        // to the server's base address.
        const QUrl url = path.startsWith(u"http"_s) ? QUrl(path) : _server->baseUrl().resolved(QUrl(path));
        QNetworkRequest request(url);
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        ++_sent;
        // The network manager has no call of its own for PATCH, so every method takes this one
        // way. The body is sent even when there is nothing in it, as an empty object.
        return _network.sendCustomRequest(request, method,
                                          QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Waits up to 20 seconds for the reply. On a timeout the answer keeps its status of 0, which
    // can be told from any real HTTP status.
    static Answer finish(QNetworkReply *reply)
    {
        if (!testsupport::waitUntil([&] { return reply->isFinished(); }, 20s))
            return {};
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object, such as a page or an empty body, gives an empty object
        // and is no error here.
        answer.json = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    Answer http(const QByteArray &method, const QString &path, const QString &bearer, const QJsonObject &body)
    {
        return finish(start(method, path, bearer, body));
    }

    // ---- what a step may change, and must not when refused

    struct Snapshot
    {
        // Whole records, compared by value, so a change in any field of the collections named in
        // snapshot() is seen, and so is a change in their order.
        QHash<QString, QList<QJsonObject>> collections;
        // The count is enough, and it spares copying a list that keeps growing.
        int notifications = 0; // only ever added to
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const
    {
        Snapshot shot;
        // Only these collections are compared around a refused step. Return requests are covered
        // because they are kept inside their orders, and the books are covered by their running
        // totals. A new collection that steps can change has to be added here by name.
        for (const char *name : { "orders", "shipments", "payments", "payouts", "ledger_totals", "products",
                                  "drivers", "stores", "users" })
            shot.collections.insert(QLatin1String(name), _store.all(QLatin1String(name)));
        shot.notifications = _store.count(u"notifications"_s);
        return shot;
    }

    // The notifications added since there were `before` (the newest come first).
    QSet<std::pair<QString, QString>> noticesSince(int before) const
    {
        // With 40 notifications before and 43 now, the first three of the list are the new ones.
        // Being a set, it tells that someone was told a kind, not how many times.
        QSet<std::pair<QString, QString>> added;
        const QList<QJsonObject> all = _store.all(u"notifications"_s);
        for (qsizetype i = 0; i < all.size() - before; ++i)
            added.insert({ str(all.at(i), "user_id"), str(all.at(i), "notification_type") });
        return added;
    }

    // Sends requests together (one, or a pair at once) and checks what their answers
    // demand: a refusal changes nothing and says why; a request that must be refused is;
    // a request taken tells everyone it names.
    QList<Answer> send(const QList<Request> &requests)
    {
        QList<std::pair<QString, QString>> notices;
        for (const Request &request : requests) {
            // The text is noted before anything is sent, so the log shows the request even when no
            // answer arrives.
            _said.append(
                u"%1 %2 %3"_s.arg(request.said, QString::fromLatin1(request.method), request.path)
                + (request.body.isEmpty() ? QString()
                                          : u" "_s
                           + QString::fromUtf8(QJsonDocument(request.body).toJson(QJsonDocument::Compact))));
            notices += request.notices;
        }
        // Taken before the first request starts, so it is the common starting point of a pair.
        const Snapshot before = snapshot();
        // All requests are started before any answer is awaited, which is what makes a pair run at
        // once. A sender without a cached token is signed in first, and for the second of a pair
        // that happens after the first request has been started.
        QList<QNetworkReply *> replies;
        for (const Request &request : requests)
            replies.append(start(request.method, request.path,
                                 request.anonymous ? QString() : token(request.who), request.body));
        // Answers are collected in the order of the requests, whichever the server finished first,
        // so answers[i] always belongs to requests[i].
        QList<Answer> answers;
        for (QNetworkReply *reply : std::as_const(replies))
            answers.append(finish(reply));
        // A token ended by the step before (a driver suspended and let back): sign in again.
        for (qsizetype i = 0; i < requests.size(); ++i)
            if (answers[i].status == 401 && !requests[i].anonymous) {
                token(requests[i].who, true);
                answers[i]
                    = http(requests[i].method, requests[i].path, token(requests[i].who), requests[i].body);
            }
        // When one of a pair is taken, the marketplace may change, so the comparison with the
        // snapshot is made only when every request was refused.
        bool anyTaken = false;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const Answer &answer = answers[i];
            ++(answer.taken() ? _taken : _refused);
            _said.last() += u" -> %1"_s.arg(answer.status);
            // A status of 0 means that no answer came within the waiting time. Any 5xx counts the
            // same, since a step that does not fit should be refused, not crash the server.
            if (answer.status >= 500 || answer.status == 0)
                fail(u"the server failed: %1 %2"_s.arg(answer.status).arg(requests[i].path));
            // The only place where `wrong` is enforced. Leaving the flag out of a request from the
            // wrong sender would let such a break pass here.
            if (requests[i].wrong && answer.taken())
                fail(u"someone who may not was let: %1 %2"_s.arg(requests[i].said, requests[i].path));
            if (!answer.taken()) {
                // A refusal may carry its words in either field, so both are joined and one of
                // them is enough.
                const QString message
                    = answer.json.value(u"message"_s).toString() + answer.json.value(u"detail"_s).toString();
                // Payment pages, recognized by their full address, are exempt, as they need not
                // answer with a JSON message.
                if (message.trimmed().isEmpty() && !requests[i].path.startsWith(u"http"_s))
                    fail(u"a refusal without words: %1"_s.arg(requests[i].path));
                _said.last() += u" ("_s + message + u')';
            }
            anyTaken = anyTaken || answer.taken();
        }
        // Includes the number of notifications: a refused step may not tell anyone anything
        // either.
        if (!anyTaken && !(snapshot() == before))
            fail(u"a refused step changed the marketplace"_s);
        // Read once after all answers, so the two requests of a pair look for their notices in the
        // same set.
        const QSet<std::pair<QString, QString>> told = noticesSince(before.notifications);
        // Only a taken request must have told the people it names. That is why the steps can list
        // notices without knowing whether the server will accept them.
        for (qsizetype i = 0; i < requests.size(); ++i)
            if (answers[i].taken())
                for (const auto &notice : requests[i].notices)
                    if (!told.contains(notice))
                        fail(u"%1 was not told %2"_s.arg(notice.first, notice.second));
        return answers;
    }

    Answer send(const Request &request) { return send(QList<Request> { request }).first(); }

    // Keeps the first reason of a step, because later ones are often only its consequences. It
    // does not stop the step, so the remaining requests still go out before run() sees the
    // failure.
    void fail(const QString &why)
    {
        if (_failure.isEmpty())
            _failure = why;
    }

    // ---- picking

    template<typename T> static const T &any(QRandomGenerator &pick, const QList<T> &list)
    {
        // The list must not be empty: bounded(n) draws from 0 to n - 1 and has nothing to draw
        // from for 0. The callers check this first.
        return list.at(pick.bounded(int(list.size())));
    }

    QList<QJsonObject> orders(const std::function<bool(const QJsonObject &)> &wanted) const
    {
        return _store.where(u"orders"_s, wanted);
    }

    // A record of the list, or none: most steps act on what is there, now and then on
    // anything at all (the server must refuse what does not fit).
    std::optional<QJsonObject> choose(QRandomGenerator &pick, const QList<QJsonObject> &fitting,
                                      const QString &collection)
    {
        // One time in eight the fitting records are ignored, and the same happens when there are
        // none. The record drawn then may still fit by chance, so a caller cannot conclude from
        // here whether the server should refuse. Only an empty collection gives nothing.
        if (pick.bounded(8) == 0 || fitting.isEmpty()) {
            const QList<QJsonObject> all = _store.all(collection);
            if (all.isEmpty())
                return std::nullopt;
            return any(pick, all);
        }
        return any(pick, fitting);
    }

    // An unknown store gives an empty id. No person of the walk has one, so personOfUser() then
    // finds nobody.
    QString ownerOf(const QString &storeId) const
    {
        const std::optional<QJsonObject> store = _store.find(u"stores"_s, storeId);
        return store ? str(*store, "owner_id") : QString();
    }

    std::optional<QJsonObject> shipmentOf(const QString &orderId) const
    {
        return _store.findFirst(u"shipments"_s,
                                [&](const QJsonObject &s) { return str(s, "order_id") == orderId; });
    }

    // Looks in the store and not in the list of drivers above, so it also finds the users of the
    // suspended and the banned driver.
    QString driverUser(const QString &driverId) const
    {
        const std::optional<QJsonObject> driver = _store.find(u"drivers"_s, driverId);
        return driver ? str(*driver, "user_id") : QString();
    }

    // The pointer leads into the constant list `everyone` and so stays valid for the whole run.
    // Null means the walk cannot sign in as this user; the callers then send as someone else or
    // skip the step.
    const Person *personOfUser(const QString &userId) const
    {
        for (const Person &person : everyone)
            if (person.userId == userId)
                return &person;
        return nullptr;
    }

    // Someone else, for a step that must be refused: another role, or another store's owner.
    Person wrongPerson(QRandomGenerator &pick, const QString &rightUser) const
    {
        // Draws until someone fits. It ends because at most two of the twenty people are ruled
        // out, the rightful one and the administrator.
        for (;;) {
            const Person &person = any(pick, everyone);
            if (person.userId != rightUser && person.userId != admin.userId)
                return person;
        }
    }

    // ---- customers

    void buy(QRandomGenerator &pick)
    {
        const Person &buyer = any(pick, customers);
        QList<QJsonObject> products;
        // Only goods a customer could see and get are collected, so most carts are accepted. A
        // quantity above what is left can still be refused.
        for (const QJsonObject &product : _store.all(u"products"_s))
            if (demo::views::isProductVisible(_store, product) && product.value(u"in_stock"_s).toBool())
                products.append(product);
        // The dollar silk now and then, so that both currencies move.
        const std::optional<QJsonObject> dollars = _store.find(u"products"_s, u"p-101"_s);
        // One or two lines. They may be of different stores or currencies, as each line draws its
        // product on its own.
        const int lines = 1 + pick.bounded(2);
        for (int i = 0; i < lines && !products.isEmpty(); ++i) {
            const QJsonObject product = dollars && pick.bounded(4) == 0 ? *dollars : any(pick, products);
            QList<QJsonObject> variants;
            for (const QJsonValue &variant : product.value(u"variants"_s).toArray())
                if (amountOf(variant.toObject(), "stock_on_hand") > 0)
                    variants.append(variant.toObject());
            // A product without a variant in stock costs the line but not the step; checkout goes
            // on with whatever the cart holds.
            if (variants.isEmpty())
                continue;
            const QJsonObject variant = any(pick, variants);
            // The answer is not looked at. If nothing could be put in the cart, checkout is tried
            // all the same and its refusal is checked like any other.
            send(Request { u"%1 puts in the cart"_s.arg(buyer.phone),
                           "POST",
                           u"cart/items/"_s,
                           buyer,
                           { { "product_id", str(product, "id") },
                             { "variant_id", str(variant, "id") },
                             { "quantity", 1 + pick.bounded(3) } } });
        }
        // Repeating an entry raises its chance: cash on delivery comes up two times in five, each
        // other method once in five.
        const QString method = any(pick,
                                   QList<QString> { u"cash_on_delivery"_s, u"cash_on_delivery"_s, u"fib"_s,
                                                    u"qicard"_s, u"debt"_s });
        // Platform delivery is drawn half the time, the other two a quarter each. The choice
        // matters later, because it helps decide who keeps the delivery fee.
        const QString delivery = any(pick,
                                     QList<QString> { u"platform_delivery"_s, u"platform_delivery"_s,
                                                      u"merchant_delivery"_s, u"self_delivery"_s });
        const std::optional<QJsonObject> address = _store.findFirst(
            u"addresses"_s, [&](const QJsonObject &a) { return str(a, "user_id") == buyer.userId; });
        QJsonObject body { { "payment_method", method }, { "delivery_method", delivery } };
        // Only sent when something is delivered. Both customers have an address, the second one
        // through the constructor, so a delivery order does not fail for want of one.
        if (address && delivery != u"self_delivery"_s)
            body.insert(u"address_id"_s, str(*address, "id"));
        if (pick.bounded(5) == 0)
            body.insert(u"coupon_code"_s, u"WELCOME10"_s);
        // The stores hear of their new orders: checked on the orders made.
        const QSet<QString> before = ids(u"orders"_s);
        // Counted after the cart requests, so only what checkout itself sends is looked at below.
        const int notificationsBefore = _store.count(u"notifications"_s);
        const Answer placed = send(Request { u"%1 checks out"_s.arg(buyer.phone), "POST",
                                             u"checkout/create-order/"_s, buyer, body });
        if (!placed.taken())
            return;
        // One checkout can make several orders, so each one in the answer is checked against the
        // owner of its own store.
        for (const QJsonValue &value : placed.json.value(u"data"_s).toArray()) {
            const QString id = str(value.toObject(), "id");
            // The ids known before the request show whether checkout made something new or handed
            // back an order that was there already.
            if (before.contains(id))
                fail(u"checkout answered an old order"_s);
            // The order is read from the store, not from the answer, because the notice must match
            // what was really saved.
            const std::optional<QJsonObject> order = _store.find(u"orders"_s, id);
            if (!order)
                continue;
            // The kind follows the payment method: an online order is announced as waiting for its
            // payment, a debt order and a cash order each with a kind of their own.
            const QString kind = isOnline(*order)            ? u"merchant_order_pending_payment"_s
                : str(*order, "payment_method") == u"debt"_s ? u"new_debt_order"_s
                                                             : u"new_cod_order"_s;
            if (!noticesSince(notificationsBefore).contains({ ownerOf(str(*order, "merchant_id")), kind }))
                fail(u"the store of %1 was not told of it"_s.arg(id));
        }
    }

    QSet<QString> ids(const QString &collection) const
    {
        QSet<QString> set;
        for (const QJsonObject &record : _store.all(collection))
            set.insert(str(record, "id"));
        return set;
    }

    // The customer pays an online order (or declines on the payment page); now and then
    // two payments are started at once and both pages paid.
    void pay(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> order = choose(pick, orders([](const QJsonObject &o) {
                                                            return isOnline(o)
                                                                && str(o, "payment_status") != u"paid"_s
                                                                && str(o, "status") != u"canceled"_s;
                                                        }),
                                                        u"orders"_s);
        if (!order)
            return;
        const QString customer = str(*order, "customer_id");
        const Person *buyer = personOfUser(customer);
        // Unknown buyers and one draw in ten go to someone else. wrongPerson() never returns the
        // rightful customer, so the request is then marked as one to refuse.
        const bool wrong = !buyer || pick.bounded(10) == 0;
        const Person who = wrong ? wrongPerson(pick, customer) : *buyer;
        const QString owner = ownerOf(str(*order, "merchant_id"));
        // The same order is opened for payment twice in one step out of three. check() allows at
        // most one pending and one paid payment for an order, whatever the timing was.
        const bool twice = pick.bounded(3) == 0;
        QList<Request> starts;
        // The gateway is drawn anew for each start, so the two payments may go through different
        // ones.
        for (int i = 0; i < (twice ? 2 : 1); ++i)
            starts.append(Request { u"%1 starts paying %2"_s.arg(who.phone, str(*order, "id")),
                                    "POST",
                                    u"payments/initiate/"_s,
                                    who,
                                    { { "order_id", str(*order, "id") },
                                      { "gateway", pick.bounded(2) ? u"fib"_s : u"qicard"_s } },
                                    false,
                                    wrong && who.userId != customer });
        QList<Request> decisions;
        // Drawn once for the step: with two pages open, either both are paid or both are declined.
        const bool decline = pick.bounded(4) == 0;
        for (const Answer &answer : send(starts)) {
            // A refused start has no page address and adds no decision. When all were refused, the
            // step ends before anything is decided.
            const QString page = answer.data().value(u"payment_url"_s).toString();
            if (page.isEmpty())
                continue;
            Request decision { u"the payment page %1"_s.arg(decline ? u"declines"_s : u"pays"_s), "POST",
                               page + (decline ? u"decline/"_s : u"pay/"_s), who };
            // The page is opened without a token; its address alone names the payment.
            decision.anonymous = true;
            decisions.append(decision);
        }
        if (decisions.isEmpty())
            return;
        // Read after the payments were started and before they are decided, so that only the
        // change made by the pages counts.
        const bool wasPaid = str(*_store.find(u"orders"_s, str(*order, "id")), "payment_status") == u"paid"_s;
        const int notificationsBefore = _store.count(u"notifications"_s);
        send(decisions);
        const QJsonObject after = *_store.find(u"orders"_s, str(*order, "id"));
        // The notices are checked here and not through the requests, because a declined page is
        // answered as taken too and then nobody must hear of a payment. Only a real change from
        // unpaid to paid has to be told.
        if (!wasPaid && str(after, "payment_status") == u"paid"_s) {
            for (const auto &[user, kind] : QList<std::pair<QString, QString>> {
                     { customer, u"payment_verified"_s }, { owner, u"merchant_order_paid"_s } })
                if (!noticesSince(notificationsBefore).contains({ user, kind }))
                    fail(u"%1 was not told %2"_s.arg(user, kind));
        }
    }

    // The customer's half of a cash delivery: the order has to wait in handover_pending. One time
    // in six someone else tries to confirm in the customer's place.
    void confirmReceipt(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> order = choose(
            pick, orders([](const QJsonObject &o) { return str(o, "status") == u"handover_pending"_s; }),
            u"orders"_s);
        if (!order)
            return;
        const QString customer = str(*order, "customer_id");
        const Person *buyer = personOfUser(customer);
        const bool wrong = !buyer || pick.bounded(6) == 0;
        const Person who = wrong ? wrongPerson(pick, customer) : *buyer;
        send(Request { u"%1 confirms receipt"_s.arg(who.phone),
                       "POST",
                       u"orders/%1/confirm-receipt/"_s.arg(str(*order, "id")),
                       who,
                       { { "note", "" } },
                       false,
                       who.userId != customer });
    }

    void askReturn(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> order
            = choose(pick, orders([](const QJsonObject &o) {
                         // A return fits only once the goods have arrived, which is either of
                         // these two states.
                         return str(o, "status") == u"completed"_s || str(o, "status") == u"delivered"_s;
                     }),
                     u"orders"_s);
        if (!order)
            return;
        const QString customer = str(*order, "customer_id");
        const Person *buyer = personOfUser(customer);
        const bool wrong = !buyer || pick.bounded(8) == 0;
        const Person who = wrong ? wrongPerson(pick, customer) : *buyer;
        QJsonObject body { { "reason", "damaged" } };
        const QJsonArray items = order->value(u"items"_s).toArray();
        // Half the time the return names a single item of the order. Otherwise no item is given,
        // and the request is for the order as a whole.
        if (pick.bounded(2) && !items.isEmpty())
            body.insert(u"order_item_id"_s, str(items.at(pick.bounded(int(items.size()))).toObject(), "id"));
        Request request { u"%1 asks for a return"_s.arg(who.phone),
                          "POST",
                          u"orders/%1/request-refund/"_s.arg(str(*order, "id")),
                          who,
                          body,
                          false,
                          who.userId != customer };
        // Both the store's owner and the administrator must hear of it. These are demanded only if
        // the server takes the request.
        request.notices = { { ownerOf(str(*order, "merchant_id")), u"refund_requested"_s },
                            { admin.userId, u"admin_refund_requested"_s } };
        send(request);
    }

    // ---- stores

    // A store's order and its owner, or someone else's order now and then.
    std::optional<std::pair<QJsonObject, Person>>
    storeOrder(QRandomGenerator &pick, const std::function<bool(const QJsonObject &)> &fits)
    {
        const std::optional<QJsonObject> order = choose(pick, orders(fits), u"orders"_s);
        if (!order)
            return std::nullopt;
        const Person *owner = personOfUser(ownerOf(str(*order, "merchant_id")));
        // The owner drawn one time in ten is any of the twelve and may turn out to be the right
        // one. The callers therefore compare the owner again before they mark a request as wrong.
        if (!owner || pick.bounded(10) == 0)
            return std::pair { *order, any(pick, merchants).first };
        return std::pair { *order, *owner };
    }

    // The next step of an order: placed, confirmed, ready_for_pickup, out_for_delivery, then
    // handover_pending for cash or delivered for the rest, and at last completed. A cash order
    // stops at handover_pending because the money still has to be confirmed.
    static QString nextStatus(const QJsonObject &order)
    {
        const QString status = str(order, "status");
        if (status == u"placed"_s)
            return u"confirmed"_s;
        if (status == u"confirmed"_s)
            return u"ready_for_pickup"_s;
        if (status == u"ready_for_pickup"_s)
            return u"out_for_delivery"_s;
        if (status == u"out_for_delivery"_s)
            return str(order, "payment_method") == u"cash_on_delivery"_s ? u"handover_pending"_s
                                                                         : u"delivered"_s;
        // Also the answer for orders that are already completed or canceled, which choose() can
        // hand over. The server then has to decide on a move that does not fit.
        return u"completed"_s;
    }

    void storeStep(QRandomGenerator &pick)
    {
        const auto chosen = storeOrder(pick, [](const QJsonObject &o) {
            return str(o, "status") != u"completed"_s && str(o, "status") != u"canceled"_s;
        });
        if (!chosen)
            return;
        const auto &[order, owner] = *chosen;
        // Worked out anew, since storeOrder() may have returned another store's owner, or by
        // chance the right one.
        const bool mine = ownerOf(str(order, "merchant_id")) == owner.userId;
        Request request { u"%1 moves %2 on"_s.arg(owner.phone, str(order, "id")),
                          "PATCH",
                          u"merchant/orders/%1/status/"_s.arg(str(order, "id")),
                          owner,
                          { { "status", nextStatus(order) } },
                          false,
                          !mine };
        // Only the move to confirmed demands a notice here; the other moves are sent without
        // naming one.
        if (nextStatus(order) == u"confirmed"_s)
            request.notices = { { str(order, "customer_id"), u"order_status_changed"_s } };
        send(request);
    }

    void storeCancels(QRandomGenerator &pick)
    {
        // Placed and confirmed orders are preferred. Through choose() an order further along can
        // come up as well, and then the refusal must leave it as it was.
        const auto chosen = storeOrder(pick, [](const QJsonObject &o) {
            return str(o, "status") == u"placed"_s || str(o, "status") == u"confirmed"_s;
        });
        if (!chosen)
            return;
        const auto &[order, owner] = *chosen;
        const bool mine = ownerOf(str(order, "merchant_id")) == owner.userId;
        Request request { u"%1 cancels %2"_s.arg(owner.phone, str(order, "id")),
                          "PATCH",
                          u"merchant/orders/%1/status/"_s.arg(str(order, "id")),
                          owner,
                          { { "status", "canceled" } },
                          false,
                          !mine };
        // The notices are worked out from the state before the request. Once it is taken, the
        // order is canceled and the shipment may have changed, so who had to be told could no
        // longer be read from them.
        request.notices = { { str(order, "customer_id"), u"order_canceled"_s } };
        if (isOnline(order) && str(order, "payment_status") == u"paid"_s)
            request.notices.append({ str(order, "customer_id"), u"order_payment_returned"_s });
        // A driver hears of the cancellation only while the parcel still counts as theirs, which
        // is not so once it is delivered or canceled.
        if (const std::optional<QJsonObject> shipment = shipmentOf(str(order, "id")))
            if (!str(*shipment, "driver_id").isEmpty() && str(*shipment, "current_status") != u"delivered"_s
                && str(*shipment, "current_status") != u"canceled"_s)
                request.notices.append(
                    { driverUser(str(*shipment, "driver_id")), u"driver_order_canceled"_s });
        send(request);
    }

    // Draws an assignment without sending it. Orders the customer fetches are left out of the
    // fitting ones, since nobody has to carry them.
    Request assignRequest(QRandomGenerator &pick)
    {
        const auto chosen = storeOrder(pick, [](const QJsonObject &o) {
            return str(o, "status") != u"completed"_s && str(o, "status") != u"canceled"_s
                && str(o, "delivery_method") != u"self_delivery"_s;
        });
        if (!chosen)
            return {};
        const auto &[order, owner] = *chosen;
        const bool mine = ownerOf(str(order, "merchant_id")) == owner.userId;
        // The company, the store itself, the platform's driver, a store's own driver, or a
        // suspended one (refused).
        const int target = pick.bounded(6);
        // The fee is 1,000, 1,500, 2,000 or 2,500.
        QJsonObject body { { "driver_fee_minor", 1000 + 500 * pick.bounded(4) } };
        Request request { u"%1 assigns %2"_s.arg(owner.phone, str(order, "id")),
                          "PATCH",
                          u"merchant/orders/%1/assign-driver/"_s.arg(str(order, "id")),
                          owner,
                          body,
                          false,
                          !mine };
        // Of the six equal draws, two go to the company and one each to the store itself, drv-1,
        // drv-4 and drv-6.
        if (target <= 1) {
            request.body.insert(u"order_company_id"_s, u"oc-1"_s);
            request.notices = { { company.userId, u"company_shipment_assigned"_s } };
        } else if (target == 2) {
            // The store carries the parcel itself, so there is no driver to tell and no notice is
            // named.
            request.body.insert(u"driver_id"_s, u"self"_s);
        } else {
            const QString driver = target == 3 ? u"drv-1"_s : target == 4 ? u"drv-4"_s : u"drv-6"_s;
            request.body.insert(u"driver_id"_s, driver);
            // Also set for drv-6, whose assignment should be refused. That does no harm, because
            // notices are checked only for taken requests.
            request.notices = { { driverUser(driver), u"driver_shipment_assigned"_s } };
        }
        // A driver who loses the parcel must be told, but not one who is given it again. For the
        // company the body has no driver_id; the empty value differs from any former driver, so
        // that driver has to be told in this case as well.
        if (const std::optional<QJsonObject> shipment = shipmentOf(str(order, "id")); shipment
            && !str(*shipment, "driver_id").isEmpty()
            && str(*shipment, "driver_id") != request.body.value(u"driver_id"_s).toString())
            request.notices.append(
                { driverUser(str(*shipment, "driver_id")), u"driver_shipment_unassigned"_s });
        return request;
    }

    void storeAssigns(QRandomGenerator &pick)
    {
        const Request request = assignRequest(pick);
        if (!request.path.isEmpty())
            send(request);
    }

    Request confirmCashRequest(QRandomGenerator &pick)
    {
        // The store's half of a cash delivery, which fits once the customer has confirmed the
        // receipt.
        const auto chosen = storeOrder(pick, [](const QJsonObject &o) {
            return str(o.value(u"cash_collection"_s).toObject(), "status") == u"customer_confirmed"_s;
        });
        if (!chosen)
            return {};
        const auto &[order, owner] = *chosen;
        const bool mine = ownerOf(str(order, "merchant_id")) == owner.userId;
        Request request { u"%1 confirms the cash of %2"_s.arg(owner.phone, str(order, "id")),
                          "POST",
                          u"merchant/orders/%1/confirm-cash-collected/"_s.arg(str(order, "id")),
                          owner,
                          {},
                          false,
                          !mine };
        request.notices = { { str(order, "customer_id"), u"cod_completed"_s } };
        return request;
    }

    void storeConfirmsCash(QRandomGenerator &pick)
    {
        Request request = confirmCashRequest(pick);
        if (request.path.isEmpty())
            return;
        // Twice at once now and then: one takes it, the other is refused.
        if (pick.bounded(3) == 0) {
            // send() does not itself demand that one of the two is refused. Cash booked twice
            // would show in check(), where the store's figures are compared with its orders.
            Request again = request;
            again.notices.clear();
            send({ request, again });
        } else {
            send(request);
        }
    }

    void storeDecidesReturn(QRandomGenerator &pick)
    {
        const auto &[owner, storeId] = any(pick, merchants);
        QList<QJsonObject> waiting;
        // Goes through the returns of all stores while the owner was drawn on its own, so most of
        // these decisions come from the wrong store. Returns that are already decided are let in
        // one time in six, to try deciding them again.
        for (const QJsonObject &refund : demo::merchantRefunds(*_server, {}))
            if (str(refund, "status") == u"requested"_s || pick.bounded(6) == 0)
                waiting.append(refund);
        if (waiting.isEmpty())
            return;
        const QJsonObject refund = any(pick, waiting);
        const bool mine = str(refund, "merchant_id") == storeId;
        const QString decision = pick.bounded(2) ? u"approved"_s : u"rejected"_s;
        const std::optional<QJsonObject> order = _store.find(u"orders"_s, str(refund, "order_id"));
        Request request { u"%1 %2 the return %3"_s.arg(owner.phone, decision, str(refund, "id")),
                          "PATCH",
                          u"merchant/refunds/%1/"_s.arg(str(refund, "id")),
                          owner,
                          { { "status", decision } },
                          false,
                          !mine };
        // The decision is part of the kind: refund_approved or refund_rejected.
        if (order)
            request.notices = { { str(*order, "customer_id"), u"refund_"_s + decision } };
        send(request);
    }

    void storeAsksPayout(QRandomGenerator &pick)
    {
        const auto &[owner, storeId] = any(pick, merchants);
        const QString currency = pick.bounded(4) == 0 ? u"USD"_s : u"IQD"_s;
        // Asks for the balance at this moment, so the amount below can be drawn around the limit.
        const qint64 available = demo::MerchantWallets(*_server)
                                     .of(storeId, currency)
                                     .value(u"available_balance_minor"_s)
                                     .toInteger();
        // Draws from 1 up to 2,000 more than is available: with 10,000 available it is 1 to
        // 12,000, so some requests ask for too much. With nothing available every amount is too
        // high. The cap of 400,000 also keeps the number within the range bounded() can draw from.
        const qint64 amount = 1 + qint64(pick.bounded(quint32(std::min<qint64>(available, 400000) + 2000)));
        const Request request { u"%1 asks for %2 %3"_s.arg(owner.phone).arg(amount).arg(currency),
                                "POST",
                                u"merchant/payouts/request/"_s,
                                owner,
                                { { "amount_minor", amount }, { "currency", currency } } };
        // Two at once now and then: together they may not take more than is there.
        if (pick.bounded(3) == 0)
            send({ request, request });
        else
            send(request);
    }

    void storeRestocks(QRandomGenerator &pick)
    {
        const auto &[owner, storeId] = any(pick, merchants);
        const QString store = storeId;
        const QList<QJsonObject> mine = _store.where(
            u"products"_s, [&](const QJsonObject &p) { return str(p, "merchant_id") == store; });
        if (mine.isEmpty())
            return;
        const QJsonObject product = any(pick, mine);
        const QJsonArray variants = product.value(u"variants"_s).toArray();
        if (variants.isEmpty())
            return;
        const QJsonObject variant = variants.at(pick.bounded(int(variants.size()))).toObject();
        const qint64 before = amountOf(variant, "stock_on_hand");
        // The change is between -5 and +14 and the result is not below 0. With 3 on hand and a
        // draw of -5 the new figure is 0, a change of -3.
        const qint64 after = std::max<qint64>(0, before + pick.bounded(20) - 5);
        const Answer answer = send(
            Request { u"%1 restocks %2"_s.arg(owner.phone, str(variant, "id")),
                      "PATCH",
                      u"merchant/products/%1/variants/%2/"_s.arg(str(product, "id"), str(variant, "id")),
                      owner,
                      { { "stock_on_hand", after } } });
        // The difference is added, because _stock holds what was stocked and not what is on hand.
        // With 20 stocked and 4 sold, 16 are on hand; setting 21 makes 25 stocked, and 25 less 4
        // is 21 again. A refused request must leave the figure alone.
        if (answer.taken())
            _stock[str(variant, "id")] += after - before;
    }

    // ---- two at once

    // The store cancels an online order while its customer pays on the payment page.
    void cancelWhilePaying(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> order = choose(pick, orders([](const QJsonObject &o) {
                                                            return isOnline(o)
                                                                && str(o, "status") == u"placed"_s
                                                                && str(o, "payment_status") != u"paid"_s;
                                                        }),
                                                        u"orders"_s);
        if (!order)
            return;
        const Person *buyer = personOfUser(str(*order, "customer_id"));
        const Person *owner = personOfUser(ownerOf(str(*order, "merchant_id")));
        // Both must be able to sign in. This step has no wrong senders, because it is about the
        // timing and not about rights.
        if (!buyer || !owner)
            return;
        // The payment is opened and answered first. Only the decision on its page then runs
        // against the cancellation.
        const Answer started = send(Request { u"%1 starts paying %2"_s.arg(buyer->phone, str(*order, "id")),
                                              "POST",
                                              u"payments/initiate/"_s,
                                              *buyer,
                                              { { "order_id", str(*order, "id") }, { "gateway", "fib" } } });
        const QString page = started.data().value(u"payment_url"_s).toString();
        if (page.isEmpty())
            return;
        Request payment { u"the payment page pays"_s, "POST", page + u"pay/"_s, *buyer };
        payment.anonymous = true;
        const Request cancel { u"%1 cancels %2"_s.arg(owner->phone, str(*order, "id")),
                               "PATCH",
                               u"merchant/orders/%1/status/"_s.arg(str(*order, "id")),
                               *owner,
                               { { "status", "canceled" } } };
        // The order of sending is drawn, so either side can reach the server first. Neither
        // request names a notice, as it is open which one wins; check() must find the money and
        // the order in agreement either way.
        if (pick.bounded(2))
            send({ payment, cancel });
        else
            send({ cancel, payment });
    }

    // The store and the delivery company give the same parcel to drivers at once.
    void assignTogether(QRandomGenerator &pick)
    {
        // Prefers parcels of oc-1 that nobody has accepted yet, where both the store and the
        // company may still choose a driver.
        const std::optional<QJsonObject> shipment
            = choose(pick,
                     _store.where(u"shipments"_s,
                                  [](const QJsonObject &s) {
                                      return str(s, "order_company_id") == u"oc-1"_s
                                          && (str(s, "current_status") == u"pending_assignment"_s
                                              || str(s, "current_status") == u"assigned"_s);
                                  }),
                     u"shipments"_s);
        if (!shipment)
            return;
        const std::optional<QJsonObject> order = _store.find(u"orders"_s, str(*shipment, "order_id"));
        const Person *owner = order ? personOfUser(ownerOf(str(*order, "merchant_id"))) : nullptr;
        if (!owner)
            return;
        const Request byStore { u"%1 gives %2 to the platform's driver"_s.arg(owner->phone,
                                                                              str(*order, "id")),
                                "PATCH",
                                u"merchant/orders/%1/assign-driver/"_s.arg(str(*order, "id")),
                                *owner,
                                { { "driver_id", "drv-1" }, { "driver_fee_minor", 2000 } } };
        const Request byCompany { u"the company gives %1 to drv-2"_s.arg(str(*shipment, "id")),
                                  "PATCH",
                                  u"order-company/shipments/%1/assign-driver/"_s.arg(str(*shipment, "id")),
                                  company,
                                  { { "driver_id", "drv-2" }, { "driver_fee_minor", 1500 } } };
        // Two different drivers and fees, and no notices, since the outcome depends on which
        // request is served last. check() afterwards wants the parcel, if under way, to be with a
        // driver who may drive.
        send({ byStore, byCompany });
    }

    // ---- the company and the drivers

    void companyAssigns(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> shipment
            = choose(pick,
                     _store.where(u"shipments"_s,
                                  [](const QJsonObject &s) {
                                      return str(s, "order_company_id") == u"oc-1"_s
                                          && str(s, "current_status") != u"delivered"_s
                                          && str(s, "current_status") != u"canceled"_s;
                                  }),
                     u"shipments"_s);
        if (!shipment)
            return;
        // Its two drivers, or the banned one (refused).
        const QString driver = any(pick, QList<QString> { u"drv-2"_s, u"drv-3"_s, u"drv-2"_s, u"drv-7"_s });
        Request request { u"the company assigns %1 to %2"_s.arg(str(*shipment, "id"), driver),
                          "PATCH",
                          u"order-company/shipments/%1/assign-driver/"_s.arg(str(*shipment, "id")),
                          company,
                          { { "driver_id", driver }, { "driver_fee_minor", 1500 + 500 * pick.bounded(3) } } };
        request.notices = { { driverUser(driver), u"driver_shipment_assigned"_s } };
        // Giving the parcel to the same driver again must not be reported as taking it away.
        if (!str(*shipment, "driver_id").isEmpty() && str(*shipment, "driver_id") != driver)
            request.notices.append(
                { driverUser(str(*shipment, "driver_id")), u"driver_shipment_unassigned"_s });
        send(request);
    }

    void driverActs(QRandomGenerator &pick)
    {
        // Fits shipments that have a driver and are still open. A failed one is left out, because
        // its driver has nothing more to do until it is recovered.
        const std::optional<QJsonObject> shipment
            = choose(pick,
                     _store.where(u"shipments"_s,
                                  [&](const QJsonObject &s) {
                                      const QString status = str(s, "current_status");
                                      return !str(s, "driver_id").isEmpty() && status != u"delivered"_s
                                          && status != u"canceled"_s && status != u"failed"_s;
                                  }),
                     u"shipments"_s);
        if (!shipment)
            return;
        // Its driver, or now and then another one.
        auto holder = std::find_if(drivers.begin(), drivers.end(), [&](const auto &each) {
            return each.second == str(*shipment, "driver_id");
        });
        // No holder is found when the shipment has no driver or one who does not walk. The random
        // driver taken then, or one time in ten, can be the holder after all, so the right to act
        // is compared again below.
        if (holder == drivers.end() || pick.bounded(10) == 0)
            holder = drivers.begin() + pick.bounded(int(drivers.size()));
        const Person &person = holder->first;
        const QString mineId = holder->second;
        const QString status = str(*shipment, "current_status");
        const QString base = u"driver/shipments/%1/"_s.arg(str(*shipment, "id"));
        const bool mine = str(*shipment, "driver_id") == mineId;
        // An assigned parcel has to be accepted before anything else. One time in ten a driver
        // accepts in some other state, where it is up to the server whether that still fits.
        if (status == u"assigned"_s || pick.bounded(10) == 0) {
            send(Request { u"%1 accepts %2"_s.arg(person.phone, str(*shipment, "id")),
                           "PATCH",
                           base + u"accept/"_s,
                           person,
                           {},
                           false,
                           !mine });
            return;
        }
        // A picked up parcel may go straight to delivered or by way of in_transit. An accepted or
        // ready one is picked up next.
        QString to = status == u"picked_up"_s ? any(pick, QList<QString> { u"in_transit"_s, u"delivered"_s })
            : status == u"in_transit"_s       ? u"delivered"_s
                                              : u"picked_up"_s;
        if (pick.bounded(7) == 0)
            to = u"failed"_s;
        QJsonObject body { { "status", to } };
        // Counts pieces, not lines: two of one item and one of another make 3. The count goes
        // along with the pickup below.
        qint64 items = 0;
        if (const std::optional<QJsonObject> order = _store.find(u"orders"_s, str(*shipment, "order_id")))
            for (const QJsonValue &item : order->value(u"items"_s).toArray())
                items += amountOf(item.toObject(), "quantity");
        if (to == u"picked_up"_s) {
            // The code and the count the pickup is checked by. They are read from the records, so
            // the pickup should not be refused because of them.
            body.insert(u"pickup_code"_s, str(*shipment, "tracking_code"));
            body.insert(u"verified_item_count"_s, items);
        } else if (to == u"delivered"_s) {
            // One time in five the driver reports that no cash was collected, so the delivery
            // without money is walked too.
            body.insert(u"cod_cash_collected"_s, pick.bounded(5) != 0);
            body.insert(u"receiver_name"_s, u"Zainab"_s);
        } else if (to == u"failed"_s) {
            body.insert(u"exception_code"_s, u"customer_not_home"_s);
        }
        send(Request { u"%1 marks %2 %3"_s.arg(person.phone, str(*shipment, "id"), to), "PATCH",
                       base + u"status/"_s, person, body, false, !mine });
    }

    void driverAvailability(QRandomGenerator &pick)
    {
        // Drawn without looking at the driver's shipments, so a driver may also go offline while
        // carrying a parcel.
        const auto &[person, driverId] = any(pick, drivers);
        send(Request { u"%1 goes %2"_s.arg(person.phone),
                       "PATCH",
                       u"driver/availability/"_s,
                       person,
                       { { "status", pick.bounded(2) ? u"available"_s : u"offline"_s } } });
    }

    // ---- the administrator

    void adminSettlesCash(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> shipment
            = choose(pick,
                     _store.where(u"shipments"_s,
                                  [](const QJsonObject &s) {
                                      // Delivered cash shipments whose collection is not finished.
                                      // The field is empty for shipments without cash to collect,
                                      // which is why an empty value is left out.
                                      return str(s, "current_status") == u"delivered"_s
                                          && !str(s, "cod_collection_status").isEmpty()
                                          && str(s, "cod_collection_status") != u"completed"_s;
                                  }),
                     u"shipments"_s);
        if (!shipment)
            return;
        // Half the draws finalize at once, without regard to whether customer and store have
        // confirmed before.
        const QString action = any(pick,
                                   QList<QString> { u"confirm_customer_receipt"_s, u"confirm_merchant_cash"_s,
                                                    u"finalize_cod"_s, u"finalize_cod"_s });
        const Request request { u"the administrator does %1 on %2"_s.arg(action, str(*shipment, "id")),
                                "PATCH",
                                u"admin/shipments/%1/"_s.arg(str(*shipment, "id")),
                                admin,
                                { { "cod_action", action }, { "note", "" } } };
        // Finalizing twice at once must not book the cash a second time. Both requests are the
        // same, so either of them may be the one that is taken.
        if (action == u"finalize_cod"_s && pick.bounded(3) == 0)
            send({ request, request });
        else
            send(request);
        // Someone else may not.
        if (pick.bounded(6) == 0)
            send(Request { u"someone else settles"_s, "PATCH", request.path, wrongPerson(pick, admin.userId),
                           request.body, false, true });
    }

    void adminRecovers(QRandomGenerator &pick)
    {
        // Failed shipments fit here as well; recovering is what brings them back into work.
        const std::optional<QJsonObject> shipment
            = choose(pick,
                     _store.where(u"shipments"_s,
                                  [](const QJsonObject &s) {
                                      return str(s, "current_status") != u"delivered"_s
                                          && str(s, "current_status") != u"canceled"_s;
                                  }),
                     u"shipments"_s);
        if (!shipment)
            return;
        const QString action = any(pick,
                                   QList<QString> { u"return_to_queue"_s, u"reassign"_s, u"reassign"_s,
                                                    u"ready_for_pickup"_s, u"cancel_order"_s });
        QJsonObject body { { "recovery_action", action }, { "note", "" } };
        Request request { u"the administrator does %1 on %2"_s.arg(action, str(*shipment, "id")), "PATCH",
                          u"admin/shipments/%1/"_s.arg(str(*shipment, "id")), admin };
        // Kept from before the request, because the shipment may name another driver or none
        // afterwards.
        const QString former = str(*shipment, "driver_id");
        if (action == u"reassign"_s) {
            // drv-6 is among them, so that handing a parcel to a suspended driver is tried through
            // the administrator too.
            const QString driver
                = any(pick, QList<QString> { u"drv-1"_s, u"drv-2"_s, u"drv-4"_s, u"drv-6"_s });
            body.insert(u"assigned_driver_id"_s, driver);
            request.notices = { { driverUser(driver), u"driver_shipment_assigned"_s } };
            // The former driver is told only if the parcel really goes to someone else.
            if (!former.isEmpty() && former != driver)
                request.notices.append({ driverUser(former), u"driver_shipment_unassigned"_s });
        } else if (action == u"return_to_queue"_s && !former.isEmpty()) {
            request.notices = { { driverUser(former), u"driver_shipment_unassigned"_s } };
        }
        // Filled in last, because the driver is added to the body only when the action is a
        // reassignment.
        request.body = body;
        send(request);
    }

    void adminEditsShipment(QRandomGenerator &pick)
    {
        const QList<QJsonObject> all = _store.all(u"shipments"_s);
        if (all.isEmpty())
            return;
        // Any shipment, whatever its state, with any of the statuses below. This tries jumps the
        // other steps do not make, such as from waiting for a driver straight to delivered. No
        // notices are named, so the checks after the step have to judge the outcome.
        const QJsonObject shipment = any(pick, all);
        const QString status
            = any(pick,
                  QList<QString> { u"assigned"_s, u"accepted"_s, u"ready_for_pickup"_s, u"picked_up"_s,
                                   u"in_transit"_s, u"delivered"_s, u"failed"_s, u"pending_assignment"_s });
        QJsonObject body { { "note", "" }, { "current_status", status }, { "failed_reason", "" } };
        // One time in three another driver is set, the banned drv-7 among them. Otherwise the
        // present value is sent back, which is empty when the shipment has no driver.
        body.insert(u"assigned_driver_id"_s,
                    pick.bounded(3) == 0 ? any(pick, QList<QString> { u"drv-1"_s, u"drv-7"_s, u"drv-2"_s })
                                         : str(shipment, "driver_id"));
        send(Request { u"the administrator edits %1"_s.arg(str(shipment, "id")), "PATCH",
                       u"admin/shipments/%1/"_s.arg(str(shipment, "id")), admin, body });
    }

    void adminDecidesRefund(QRandomGenerator &pick)
    {
        const QList<QJsonObject> all = demo::merchantRefunds(*_server, {});
        if (all.isEmpty())
            return;
        QList<QJsonObject> open;
        for (const QJsonObject &refund : all)
            if (str(refund, "status") == u"approved"_s || str(refund, "status") == u"requested"_s)
                open.append(refund);
        // Undecided returns are preferred. One time in six any return is taken, so that deciding a
        // finished one again is tried as well.
        const QJsonObject refund = open.isEmpty() || pick.bounded(6) == 0 ? any(pick, all) : any(pick, open);
        const QString to
            = any(pick, QList<QString> { u"approved"_s, u"rejected"_s, u"processed"_s, u"processed"_s });
        Request request { u"the administrator marks return %1 %2"_s.arg(str(refund, "id"), to),
                          "PATCH",
                          u"admin/refunds/%1/"_s.arg(str(refund, "id")),
                          admin,
                          { { "status", to } } };
        const std::optional<QJsonObject> order = _store.find(u"orders"_s, str(refund, "order_id"));
        // Setting the status a return already has changes nothing for the customer, so a notice is
        // named only for a real change.
        if (order && to != str(refund, "status") && to != u"requested"_s)
            request.notices = { { str(*order, "customer_id"), u"refund_"_s + to } };
        // Only a processed return moves the store's money, so the owner is told in addition to the
        // customer.
        if (order && to == u"processed"_s && str(refund, "status") != to)
            request.notices.append({ ownerOf(str(*order, "merchant_id")), u"merchant_refund_processed"_s });
        send(request);
    }

    void adminDecidesPayout(QRandomGenerator &pick)
    {
        const QList<QJsonObject> all = _store.all(u"payouts"_s);
        if (all.isEmpty())
            return;
        // Finished payouts are drawn like open ones: marking a paid one as failed must be refused
        // or leave the books in agreement.
        const QJsonObject payout = any(pick, all);
        const QString to
            = any(pick, QList<QString> { u"processing"_s, u"paid"_s, u"paid"_s, u"failed"_s, u"rejected"_s });
        Request request { u"the administrator marks payout %1 %2"_s.arg(str(payout, "id"), to),
                          "PATCH",
                          u"admin/payouts/%1/"_s.arg(str(payout, "id")),
                          admin,
                          { { "status", to }, { "bank_reference", "TRX-1" }, { "notes", "" } } };
        // Repeating the present status is no new decision and needs no notice.
        if (to != str(payout, "status"))
            request.notices = { { ownerOf(str(payout, "merchant_id")), u"payout_decided"_s } };
        send(request);
    }

    void adminSuspendsDriver(QRandomGenerator &pick)
    {
        const auto &[person, driverId] = any(pick, drivers);
        // Suspended or banned now and then, mostly let back.
        const QString to
            = any(pick, QList<QString> { u"available"_s, u"available"_s, u"suspended"_s, u"banned"_s });
        Request request { u"the administrator makes %1 %2"_s.arg(driverId, to),
                          "PATCH",
                          u"admin/drivers/%1/"_s.arg(driverId),
                          admin,
                          { { "status", to } } };
        // A driver taken off the road hears of each shipment taken away.
        const bool holdsWork = _store
                                   .findFirst(u"shipments"_s,
                                              [&](const QJsonObject &s) {
                                                  // A parcel counts as the driver's work unless it is
                                                  // delivered, canceled, failed or waiting for a
                                                  // driver.
                                                  const QString status = str(s, "current_status");
                                                  return str(s, "driver_id") == driverId
                                                      && status != u"delivered"_s && status != u"canceled"_s
                                                      && status != u"failed"_s
                                                      && status != u"pending_assignment"_s;
                                              })
                                   .has_value();
        // One notice is named even if several shipments are taken away, because the notices are
        // compared as a set and equal ones fall together.
        if (to != u"available"_s && holdsWork)
            request.notices.append({ person.userId, u"driver_shipment_unassigned"_s });
        send(request);
        // The cached token may have ended with the change of status. Dropping it makes the driver
        // sign in again at the next request.
        _tokens.remove(person.phone);
    }

    // The approval of an application that would leave a store without its owner.
    void adminApprovesStoreOwner(QRandomGenerator &pick)
    {
        const std::optional<QJsonObject> application
            = _store.findFirst(u"driver_applications"_s, [](const QJsonObject &a) {
                  return str(a, "status") != u"approved"_s && str(a, "status") != u"rejected"_s;
              });
        if (!application)
            return;
        // Half the time the application is turned into one from a store's owner before it is
        // approved.
        const bool ownerApplies = pick.bounded(2);
        // Those who walk keep their roles; a store owner's approval is refused.
        if (!ownerApplies && personOfUser(str(*application, "user_id")))
            return;
        // Written straight to the store and not through a request, so nothing is checked here yet.
        // The change stays: from then on this application belongs to someone who walks, and the
        // branch above passes over it when it is not meant to be an owner's.
        if (ownerApplies)
            _store.update(u"driver_applications"_s, str(*application, "id"),
                          { { u"user_id"_s, merchantBasra.userId } });
        // Not marked as wrong, because the administrator may review applications. If the approval
        // of an owner were taken and changed the role, the check of the store owners would find
        // it.
        send(Request { u"the administrator approves application %1%2"_s.arg(
                           str(*application, "id"), ownerApplies ? u" of a store owner"_s : QString()),
                       "PATCH",
                       u"admin/driver-applications/%1/review/"_s.arg(str(*application, "id")),
                       admin,
                       { { "decision", "approved" } } });
    }

    // ---- the checks

    // What a store is owed and owes, worked out from its orders, not from the books.
    struct StoreMoney
    {
        qint64 credited = 0; // what the platform owes it and has paid it
        // The platform's share of sales whose money did not pass through it: commission, plus the
        // delivery fee when the platform carried the parcel.
        qint64 owes = 0;
    };

    // Returns the first thing that does not add up, or an empty text. It runs after every step, so
    // records are gathered into lookups once instead of being searched for each order. It also
    // remembers the notifications it has read, which is why it is not const.
    QString check()
    {
        // The books agree with themselves.
        const Figures totals = demo::ledger::totals(_store);
        const Figures recount = demo::ledger::recount(_store);
        // Comes first because everything below reads the running totals. Once they equal the
        // bookings, a later difference means a wrong booking and not a wrong sum.
        if (totals != recount)
            return u"the running totals differ from the bookings"_s;
        // Every currency is balanced on its own; a surplus in one may not hide a gap in another.
        QSet<QString> currencies;
        for (const auto &account : totals)
            for (auto it = account.cbegin(); it != account.cend(); ++it)
                currencies.insert(it.key());
        for (const QString &currency : std::as_const(currencies)) {
            qint64 paid = 0, refunded = 0, held = 0, paidOut = 0, dues = 0, owed = 0;
            for (auto account = totals.cbegin(); account != totals.cend(); ++account) {
                const QHash<QString, qint64> figures = account->value(currency);
                // The customers' account only says what came in and went back. It holds no cash,
                // so it stays out of the sums for the other parties.
                if (account.key() == demo::ledger::customers) {
                    paid = figures.value(u"paid"_s);
                    refunded = figures.value(u"refunded"_s);
                    continue;
                }
                held += figures.value(u"cash"_s);
                paidOut += figures.value(u"paid_out"_s);
                // Nobody but the platform may hold less than nothing, since a driver or store
                // cannot hand on cash it never had.
                if (account.key() != demo::ledger::platform && figures.value(u"cash"_s) < 0)
                    return u"%1 holds %2 %3"_s.arg(account.key()).arg(figures.value(u"cash"_s)).arg(currency);
                if (account.key() != demo::ledger::platform) {
                    dues += figures.value(u"due"_s);
                    owed += figures.value(u"owes"_s);
                }
            }
            // For example, 100,000 paid and 20,000 refunded leave 80,000, which must equal 50,000
            // still held plus 30,000 paid out.
            if (paid - refunded != held + paidOut)
                return u"%1: customers paid %2 less %3 back, but %4 is held and %5 paid out"_s.arg(currency)
                    .arg(paid)
                    .arg(refunded)
                    .arg(held)
                    .arg(paidOut);
            const QHash<QString, qint64> platform = totals.value(demo::ledger::platform).value(currency);
            // With 90,000 in cash, 50,000 in escrow, 40,000 due to others and 10,000 owed to it,
            // the platform must have earned 10,000. What others owe is added because it counts as
            // earned before the cash arrives.
            if (platform.value(u"cash"_s) - platform.value(u"escrow"_s) - dues + owed
                != platform.value(u"revenue"_s))
                return u"%1: the platform's cash does not answer for what it owes and earned"_s.arg(currency);
        }

        // From the orders themselves.
        QHash<QString, QJsonObject> shipmentByOrder;
        for (const QJsonObject &shipment : _store.all(u"shipments"_s))
            shipmentByOrder.insert(str(shipment, "order_id"), shipment);
        QHash<QString, QJsonObject> driversById;
        for (const QJsonObject &driver : _store.all(u"drivers"_s))
            driversById.insert(str(driver, "id"), driver);
        QHash<QString, qint64> rates;
        // A store without a rate of its own pays 1000 basis points, which is 10 percent.
        for (const QJsonObject &store : _store.all(u"stores"_s))
            rates.insert(str(store, "id"), store.value(u"commission_rate_bps"_s).toInteger(1000));
        std::map<std::pair<QString, QString>, StoreMoney> expected; // (store, currency)
        // The opening credit has no order in the walk behind it, so it is put in first. Seeded
        // wallets are counted in dinars.
        for (auto it = _opening.cbegin(); it != _opening.cend(); ++it)
            expected[{ it.key(), u"IQD"_s }].credited += it.value();
        std::map<QString, qint64> escrow;
        QHash<QString, qint64> sold; // variant -> quantity of orders made in the walk and not canceled
        QHash<QString, int> paidPayments, pendingPayments;
        // Counted once for all orders, so each order below only has to look up its own numbers.
        for (const QJsonObject &payment : _store.all(u"payments"_s)) {
            if (str(payment, "status") == u"paid"_s)
                ++paidPayments[str(payment, "order_id")];
            if (str(payment, "status") == u"pending"_s)
                ++pendingPayments[str(payment, "order_id")];
        }
        for (const QJsonObject &order : _store.all(u"orders"_s)) {
            const QString id = str(order, "id");
            const QString status = str(order, "status");
            const QString storeId = str(order, "merchant_id");
            const QString currency = currencyOf(order);
            const qint64 total = amountOf(order, "grand_total_minor");
            const qint64 fee = amountOf(order, "delivery_fee_minor");
            const qint64 rate = rates.value(storeId, 1000);
            // Looks at the payment records themselves, so a second payment is found even if the
            // order simply reads "paid".
            if (paidPayments.value(id) > 1)
                return u"%1 was paid %2 times"_s.arg(id).arg(paidPayments.value(id));
            // Starting a second payment has to end the first one, or both pages could still be
            // paid.
            if (pendingPayments.value(id) > 1)
                return u"%1 has %2 payments under way"_s.arg(id).arg(pendingPayments.value(id));
            const bool fresh = !_seededOrders.contains(id);
            // An online order may not move past placed before its money is there. Refunded is
            // allowed too, because the money was there before it went back.
            if (isOnline(order) && status != u"placed"_s && status != u"canceled"_s
                && str(order, "payment_status") != u"paid"_s && str(order, "payment_status") != u"refunded"_s)
                return u"%1 is %2 although its online payment is %3"_s.arg(id, status,
                                                                           str(order, "payment_status"));
            // Asked only of orders made in the walk; seeded orders are not required to have a
            // payment record.
            if (fresh && isOnline(order) && str(order, "payment_status") == u"paid"_s
                && paidPayments.value(id) != 1)
                return u"%1 is paid without a payment"_s.arg(id);
            // Goods count as sold from the moment the order exists, paid or not. A canceled order
            // is left out, so its goods must be back on hand. The variant is taken from the copy
            // kept in the item.
            if (fresh && status != u"canceled"_s)
                for (const QJsonValue &item : order.value(u"items"_s).toArray())
                    sold[str(item.toObject().value(u"variant_snapshot"_s).toObject(), "id")]
                        += amountOf(item.toObject(), "quantity");
            // A seeded order was not counted as sold, so goods that come back from it count as a
            // negative sale. With a baseline of 10 and 2 returned, 12 are expected on hand.
            if (!fresh && status == u"canceled"_s && !str(order, "stock_returned_at").isEmpty())
                for (const QJsonValue &item : order.value(u"items"_s).toArray())
                    sold[str(item.toObject().value(u"variant_snapshot"_s).toObject(), "id")]
                        -= amountOf(item.toObject(), "quantity");
            // Money paid online is held from the payment until the order is completed or canceled.
            if (isOnline(order) && status != u"completed"_s && status != u"canceled"_s
                && str(order, "payment_status") == u"paid"_s) {
                bool refundedAny = false;
                for (const QJsonValue &refund : order.value(u"refund_requests"_s).toArray())
                    refundedAny = refundedAny || str(refund.toObject(), "status") == u"processed"_s;
                // Once a return is processed the order counts as settled, so its whole total
                // leaves the held sum, even if the return was only for one item.
                if (!refundedAny)
                    escrow[currency] += total;
            }

            // Who carried it: the platform (a company, or a driver not the store's own) keeps
            // the delivery fee.
            bool platformCarries = str(order, "delivery_method") == u"platform_delivery"_s;
            // The shipment has the last word over the delivery method chosen at checkout, because
            // the store may have given the parcel to someone else since. A shipment with neither a
            // company nor a driver leaves the choice as it was.
            if (shipmentByOrder.contains(id)) {
                const QJsonObject shipment = shipmentByOrder.value(id);
                const QJsonObject driver = driversById.value(str(shipment, "driver_id"));
                // Asked before the company and the driver: if the store delivered itself, an entry
                // left in those fields must not give the fee to the platform.
                if (shipment.value(u"delivered_by_merchant"_s).toBool())
                    platformCarries = false;
                else if (!str(shipment, "order_company_id").isEmpty()
                         || (!driver.isEmpty() && str(driver, "merchant_id").isEmpty()))
                    platformCarries = true;
                else if (!driver.isEmpty())
                    platformCarries = false;
            }
            // Commission is taken on the goods, not on the delivery fee: a total of 55,000 with a
            // fee of 5,000 at 1000 basis points gives 5,000. The division drops fractions, so the
            // books have to round the same way.
            const qint64 commission = (total - fee) * rate / 10000;
            const qint64 platformFee = platformCarries ? fee : 0;
            bool refundProcessed = false;
            for (const QJsonValue &value : order.value(u"refund_requests"_s).toArray())
                refundProcessed = refundProcessed || str(value.toObject(), "status") == u"processed"_s;
            // Money is due for completed orders and for those with a processed return. An online
            // order must also have been paid, or there would be nothing to share out.
            const bool settled = status != u"canceled"_s && (status == u"completed"_s || refundProcessed)
                && (!isOnline(order) || str(order, "payment_status") == u"paid"_s
                    || str(order, "payment_status") == u"refunded"_s);
            // Makes an entry for every store and currency that has an order, even if it stays at
            // zero. The books are then compared for that store too and have to show nothing.
            StoreMoney &money = expected[{ storeId, currency }];
            // In the example above the store is credited 55,000 less 5,000 commission, and less
            // another 5,000 if the platform carried the parcel, so 45,000.
            if (settled && isOnline(order))
                money.credited += total - commission - platformFee;
            // Cash that was settled to the end has already covered the platform's share, so the
            // store owes nothing more for that order.
            const bool cashSettled = str(order, "payment_method") == u"cash_on_delivery"_s
                && str(order.value(u"cash_collection"_s).toObject(), "status") == u"completed"_s;
            // For cash not yet settled and for debt sales the customer's money is not with the
            // platform, so the store owes its share: 10,000 in the same example.
            if (settled && !isOnline(order) && !cashSettled)
                money.owes += commission + platformFee;
            for (const QJsonValue &value : order.value(u"refund_requests"_s).toArray()) {
                const QJsonObject refund = value.toObject();
                if (str(refund, "status") == u"processed"_s && settled) {
                    const qint64 amount = amountOf(refund, "refund_amount_minor");
                    // The store gives back the refund without the commission on it, which the
                    // platform returns. Of 22,000 at 10 percent, 2,200 is commission and the store
                    // loses 19,800. This holds for cash and debt orders as well.
                    money.credited -= amount - amount * rate / 10000;
                }
            }

            // Work goes with its order.
            if (shipmentByOrder.contains(id)) {
                const QString shipmentStatus = str(shipmentByOrder.value(id), "current_status");
                // A parcel still waiting for a driver counts as under way here, so canceling an
                // order must close that shipment too.
                const bool underWay = shipmentStatus != u"canceled"_s && shipmentStatus != u"delivered"_s
                    && shipmentStatus != u"failed"_s;
                if (status == u"canceled"_s && underWay)
                    return u"%1 is canceled but its shipment is %2"_s.arg(id, shipmentStatus);
                // While someone has the parcel in hand, the order can be in one state only.
                if ((shipmentStatus == u"picked_up"_s || shipmentStatus == u"in_transit"_s)
                    && status != u"out_for_delivery"_s)
                    return u"%1 is %2 while its parcel is %3"_s.arg(id, status, shipmentStatus);
                if (fresh && shipmentStatus == u"delivered"_s && status != u"handover_pending"_s
                    && status != u"delivered"_s && status != u"completed"_s)
                    return u"%1 is %2 although it was delivered"_s.arg(id, status);
                // The reverse of the check before: an order that waits for its cash or is
                // completed must have a delivered shipment. Orders without any shipment, such as
                // those the customer fetches, do not come here.
                if (fresh && (status == u"handover_pending"_s || status == u"completed"_s)
                    && shipmentStatus != u"delivered"_s)
                    return u"%1 is %2 while its shipment is %3"_s.arg(id, status, shipmentStatus);
            }
        }
        // The figure from the orders against the one in the books, currency by currency.
        for (const auto &[currency, amount] : escrow)
            if (demo::ledger::figure(_store, demo::ledger::platform, currency, u"escrow"_s) != amount)
                return u"%1 held for paid orders on their way, the books say %2"_s.arg(amount).arg(
                    demo::ledger::figure(_store, demo::ledger::platform, currency, u"escrow"_s));
        demo::MerchantWallets wallets(*_server);
        for (const auto &[key, money] : expected) {
            const QString account = demo::ledger::storeAccount(key.first);
            // A payout moves money from "due" to "paid_out", so their sum shows only what was
            // credited. With 45,000 credited and 30,000 paid out, 15,000 is still due and the sum
            // stays 45,000.
            const qint64 credited = demo::ledger::figure(_store, account, key.second, u"due"_s)
                + demo::ledger::figure(_store, account, key.second, u"paid_out"_s);
            if (credited != money.credited)
                return u"%1 was credited %2 %3 for its sales, the books say %4"_s.arg(key.first)
                    .arg(money.credited)
                    .arg(key.second)
                    .arg(credited);
            const qint64 owes = demo::ledger::figure(_store, account, key.second, u"owes"_s);
            if (owes != money.owes)
                return u"%1 owes %2 %3 on its cash sales, the books say %4"_s.arg(key.first)
                    .arg(money.owes)
                    .arg(key.second)
                    .arg(owes);
            // What the store's wallet shows is what the books say.
            const QJsonObject wallet = wallets.of(key.first, key.second);
            // The wallet may show more than this debt, but not less.
            if (amountOf(wallet, "owed_to_platform_minor") < owes)
                return u"%1's wallet hides what it owes"_s.arg(key.first);
        }

        // Stock: stocked, less sold and not given back.
        for (const QJsonObject &product : _store.all(u"products"_s))
            for (const QJsonValue &value : product.value(u"variants"_s).toArray()) {
                const QJsonObject variant = value.toObject();
                const QString id = str(variant, "id");
                // Goods stocked less goods sold: 25 stocked and 4 sold leave 21. A difference
                // means that an order took the wrong amount, or that a cancellation gave goods
                // back twice or not at all.
                const qint64 expectedStock = _stock.value(id) - sold.value(id);
                if (amountOf(variant, "stock_on_hand") != expectedStock)
                    return u"%1 has %2 on hand, %3 were stocked and not sold"_s.arg(id)
                        .arg(amountOf(variant, "stock_on_hand"))
                        .arg(expectedStock);
            }

        // Work is held by those who can do it.
        for (const QJsonObject &shipment : _store.all(u"shipments"_s)) {
            const QString status = str(shipment, "current_status");
            // Narrower than the test used with the orders: a parcel waiting for a driver has none
            // yet, so it is not asked for one.
            const bool underWay = status == u"assigned"_s || status == u"accepted"_s
                || status == u"ready_for_pickup"_s || status == u"picked_up"_s || status == u"in_transit"_s;
            // A store that delivers itself has no driver record to look up.
            if (!underWay || shipment.value(u"delivered_by_merchant"_s).toBool())
                continue;
            const QJsonObject driver = driversById.value(str(shipment, "driver_id"));
            if (driver.isEmpty())
                return u"%1 is %2 without a driver"_s.arg(str(shipment, "id"), status);
            // Suspending or banning a driver must take the open parcels away in the same step, or
            // this fails right after it.
            if (str(driver, "status") == u"suspended"_s || str(driver, "status") == u"banned"_s)
                return u"%1 is held by %2, who is %3"_s.arg(str(shipment, "id"), str(driver, "id"),
                                                            str(driver, "status"));
        }
        for (const QJsonObject &store : _store.all(u"stores"_s)) {
            const std::optional<QJsonObject> owner = _store.find(u"users"_s, str(store, "owner_id"));
            // Only approved stores need an owner who can act. A change of the owner's role, as by
            // approving a driver application, would show here.
            if (str(store, "status") == u"approved"_s && (!owner || str(*owner, "role") != u"merchant"_s))
                return u"%1 is approved but its owner cannot run it"_s.arg(str(store, "id"));
        }

        // Everyone is told in a kind the app has texts for (the new ones come first).
        const QStringList kinds = demo::views::notificationKinds();
        const QList<QJsonObject> notifications = _store.all(u"notifications"_s);
        for (const QJsonObject &notification : notifications) {
            // The newest come first, so the first known one means that all after it were read
            // before. This keeps the check short as the list grows.
            if (_seededNotifications.contains(str(notification, "id")))
                break;
            const QString kind = str(notification, "notification_type");
            // A title equal to the kind means that no text was found and the bare name was shown
            // in its place.
            if (!kinds.contains(kind) || str(notification, "title").isEmpty()
                || str(notification, "title") == kind)
                return u"a notification of kind %1 has no text"_s.arg(kind);
            _seededNotifications.insert(str(notification, "id"));
        }
        return {};
    }

    // Declared before the server, which is given this store. Members are destroyed in reverse
    // order, so the server is gone before the store it works on.
    demo::DemoStore _store;
    std::unique_ptr<demo::DemoServer> _server;
    QNetworkAccessManager _network;
    // Phone number to access token, kept from step to step so that not every request needs a
    // sign-in.
    QHash<QString, QString> _tokens;
    QSet<QString> _seededOrders;
    // Starts with the seeded ones and grows with every new notification check() has read.
    QSet<QString> _seededNotifications;
    QHash<QString, qint64> _stock; // variant -> stocked (as seeded, plus the stores' restocking)
    QHash<QString, qint64> _opening; // store -> what its seeded wallet was credited
    // One entry for each request of the present step; run() empties it before the next.
    QStringList _said;
    QString _failure;
    qsizetype _sent = 0;
    qint64 _checkingMs = 0;
    int _taken = 0;
    int _refused = 0;
};

const QList<Walk::Action> &Walk::actions()
{
    // The position in this list is what a step stores. Work that needs many moves to finish an
    // order, the drivers' and the stores', has the highest weights, so that orders reach their end
    // within a walk.
    static const QList<Action> list {
        { "buy", 7, &Walk::buy },
        { "pay", 8, &Walk::pay },
        { "confirm receipt", 6, &Walk::confirmReceipt },
        { "ask for a return", 3, &Walk::askReturn },
        { "store step", 18, &Walk::storeStep },
        { "store cancels", 2, &Walk::storeCancels },
        { "store assigns", 10, &Walk::storeAssigns },
        { "store confirms cash", 6, &Walk::storeConfirmsCash },
        { "store decides a return", 3, &Walk::storeDecidesReturn },
        { "store asks for a payout", 3, &Walk::storeAsksPayout },
        { "store restocks", 2, &Walk::storeRestocks },
        { "company assigns", 6, &Walk::companyAssigns },
        { "driver acts", 24, &Walk::driverActs },
        { "driver availability", 1, &Walk::driverAvailability },
        { "administrator settles cash", 4, &Walk::adminSettlesCash },
        { "administrator recovers", 2, &Walk::adminRecovers },
        { "administrator edits a shipment", 2, &Walk::adminEditsShipment },
        { "administrator decides a refund", 3, &Walk::adminDecidesRefund },
        { "administrator decides a payout", 2, &Walk::adminDecidesPayout },
        { "administrator suspends a driver", 1, &Walk::adminSuspendsDriver },
        { "administrator reviews an application", 1, &Walk::adminApprovesStoreOwner },
        { "cancel while paying", 1, &Walk::cancelWhilePaying },
        { "assign together", 2, &Walk::assignTogether },
    };
    return list;
}

// Steps drawn from a seed, each action as often as its weight says.
QList<Step> drawSteps(quint32 seed, int count)
{
    // The generator depends on the seed alone, so the same seed gives the same steps, and a longer
    // walk begins with the steps of a shorter one.
    QRandomGenerator draw(seed);
    int total = 0;
    for (const Walk::Action &action : Walk::actions())
        total += action.weight;
    QList<Step> steps;
    for (int i = 0; i < count; ++i) {
        // The roll is worn down weight by weight: a roll of 9 passes "buy" with its 7, leaves 2,
        // and stops at "pay". As the roll is below the sum of the weights, the loop ends inside
        // the list.
        int roll = draw.bounded(total);
        int action = 0;
        while (roll >= Walk::actions().at(action).weight)
            roll -= Walk::actions().at(action++).weight;
        steps.append({ action, draw.generate() });
    }
    return steps;
}

} // namespace marketplacewalk

using namespace marketplacewalk;

class MarketplaceWalkTest : public QObject
{
    Q_OBJECT

    demo::DemoStore _seeded;

    // The shortest steps found that still break the marketplace (removing chunks, then
    // single steps, while it still breaks), within a time bound.
    QList<Step> shrink(QList<Step> steps)
    {
        // The limit of two minutes is looked at between walks, so a walk already running is
        // finished first.
        QElapsedTimer clock;
        clock.start();
        // Begins with half the steps and halves the chunk down to single steps. Large cuts come
        // first because they remove the most for the cost of one walk.
        for (qsizetype chunk = steps.size() / 2; chunk >= 1 && clock.elapsed() < 120000; chunk /= 2) {
            for (qsizetype start = 0; start + chunk <= steps.size() && clock.elapsed() < 120000;) {
                QList<Step> fewer = steps;
                fewer.remove(start, chunk);
                // Every try starts from the untouched seed, since the state left by the last try
                // would change what the steps find.
                Walk walk(_seeded);
                const auto [broke, why] = walk.run(fewer, nullptr);
                // Still broken: the cut is kept, and all steps after the breaking one go too.
                // `start` stays where it is, because the next chunk has moved into that place. Any
                // break counts, so the shortened steps may fail for another reason than the full
                // walk.
                if (broke >= 0)
                    steps = fewer.mid(0, broke + 1);
                else
                    start += chunk;
            }
        }
        return steps;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Built once and only copied by the walks. The records are made for the present time, so a
        // walk seed fixes the steps drawn but not the dates in the data.
        demo::prepareSeed(_seeded, {}, demo::SeedSize::demoSize(), QDateTime::currentDateTime());
    }

    void theMarketplaceAddsUpAfterEveryStep_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("count");
        // An unset or unreadable variable gives 0, and the default lengths below are used then.
        const int count = qEnvironmentVariableIntValue("KESTOVA_WALK_STEPS");
        bool chosen = false;
        // `chosen` tells a seed of 0 that was asked for from a variable that is not set.
        const quint32 seed = quint32(qEnvironmentVariableIntValue("KESTOVA_WALK_SEED", &chosen));
        if (chosen) {
            // A single seed asked for by hand walks 3,000 steps unless a length is given, twice as
            // many as each of the fixed seeds.
            QTest::newRow("the seed asked for") << seed << (count > 0 ? count : 3000);
            return;
        }
        for (const quint32 each : { 8737u, 2026u })
            QTest::newRow(qPrintable(u"seed %1"_s.arg(each))) << each << (count > 0 ? count : 1500);
    }

    void theMarketplaceAddsUpAfterEveryStep()
    {
        QFETCH(quint32, seed);
        QFETCH(int, count);
        const QList<Step> steps = drawSteps(seed, count);
        QElapsedTimer clock;
        clock.start();
        Walk walk(_seeded);
        QStringList log;
        // Setting the variable is enough, whatever its value. Without it no log is gathered,
        // because a failing walk is replayed with one anyway.
        const bool printed = qEnvironmentVariableIsSet("KESTOVA_WALK_LOG");
        const auto [broke, why] = walk.run(steps, printed ? &log : nullptr);
        if (printed)
            qInfo("%s", qPrintable(log.join(u'\n')));
        qInfo("walk %u: %d steps, %lld requests, %lld ms (%lld ms of it checking)", seed, count,
              qlonglong(walk.requestsSent()), qlonglong(clock.elapsed()), qlonglong(walk.checkingMs()));
        qInfo("%s", qPrintable(walk.summary()));
        if (broke < 0) {
            // An index of -1 with a reason means that the seeded data itself did not add up; no
            // step is to blame then and there is nothing to shorten.
            QVERIFY2(why.isEmpty(), qPrintable(why));
            return;
        }
        // Steps after the breaking one were not run, so they are cut before the search begins.
        const QList<Step> shortest = shrink(steps.mid(0, broke + 1));
        log.clear();
        // Run once more because shrink() keeps neither the log nor the reason of its tries.
        Walk replay(_seeded);
        const auto [again, reason] = replay.run(shortest, &log);
        // The replay may come out whole: requests sent at once can be served in another order than
        // before. The message says so then, and still gives the reason from the full walk.
        QFAIL(qPrintable(
            u"walk seed %1 breaks after step %2: %3\nthe shortest steps found (%4) break it so: %5\n%6"_s
                .arg(seed)
                .arg(broke + 1)
                .arg(why)
                .arg(shortest.size())
                .arg(again >= 0 ? reason : u"(the shortened walk did not break again)"_s)
                .arg(log.join(u'\n'))));
    }
};

KESTOVA_TEST(MarketplaceWalkTest)
#include "marketplace_walk_test.moc"
