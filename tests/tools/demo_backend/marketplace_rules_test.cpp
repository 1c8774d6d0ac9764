// The demo backend's written rules (rules.h) walked through its HTTP interface: seeded
// orders are carried along every row of the order, shipment and cash tables, and seeded
// refunds, payouts, tickets, stores, driver applications, campaigns, quotes and brands
// along the rows of theirs, by the accounts that act on them. Each step checks that
// every row it names starts where the row says, that the request is taken or refused
// with a message as the row says, and that the record ends where the row says; a step on
// one of the other records also checks that exactly the notifications the row names
// reach their readers. Every row of every table is walked.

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

// One HTTP answer. status stays 0 when no HTTP answer arrived, and json is empty when the body is
// no JSON object. data() suits answers whose "data" is an object; for a listing, where "data" is
// an array, it gives an empty object, so the listing readers take json.value("data") themselves.
struct RulesAnswer
{
    int status = 0;
    QJsonObject json;
    QJsonObject data() const { return json.value(u"data"_s).toObject(); }
};

using RuleTable = std::span<const demo::rules::Rule>;

// The one list of tables that both ruleById() and everyRowIsWalked() go through. A table left out
// here can neither be walked by id nor be missed by the last test, so a new table in rules.h has
// to be added to this list as well.
QList<RuleTable> allRuleTables()
{
    namespace r = demo::rules;
    return { RuleTable(r::orderRules),    RuleTable(r::shipmentRules), RuleTable(r::cashRules),
             RuleTable(r::refundRules),   RuleTable(r::payoutRules),   RuleTable(r::ticketRules),
             RuleTable(r::storeRules),    RuleTable(r::kycRules),      RuleTable(r::applicationRules),
             RuleTable(r::campaignRules), RuleTable(r::quoteRules),    RuleTable(r::brandRules) };
}

// Searches the tables in the order of allRuleTables() and gives the first row with this id, or
// null when there is none. The pointer leads into the rule table itself, not into the temporary
// list of spans, so the steps can keep it after the search.
const demo::rules::Rule *ruleById(const QString &id)
{
    for (const RuleTable table : allRuleTables())
        for (const demo::rules::Rule &rule : table)
            if (id == QLatin1String(rule.id))
                return &rule;
    return nullptr;
}

// The request body of an action's "key=value" words: true/false as booleans, whole
// numbers as numbers except in the members that carry text.
QJsonObject rulesBodyOf(const QStringList &pairs)
{
    // Members whose value stays text even when it looks like a number: "pickup_code=0123" is sent
    // as "0123", where a number would lose its leading zero. A new text member that may hold
    // digits alone belongs in this list.
    static const QStringList textKeys { u"pickup_code"_s,    u"response_notes"_s, u"message"_s, u"name"_s,
                                        u"bank_reference"_s, u"notes"_s,          u"size"_s };
    QJsonObject body;
    for (const QString &pair : pairs) {
        const QString key = pair.section(u'=', 0, 0);
        // Takes all that follows the first '=', so "notes=a=b" gives the value "a=b". A word
        // without '=' becomes a key with an empty text.
        const QString value = pair.section(u'=', 1);
        bool number = false;
        const qint64 asNumber = value.toLongLong(&number);
        // This test comes before the one for textKeys, so the words true and false become booleans
        // even under a text key.
        if (value == u"true" || value == u"false")
            body.insert(key, value == u"true");
        else if (number && !textKeys.contains(key))
            body.insert(key, asNumber);
        else
            body.insert(key, value);
    }
    return body;
}

// Who is told what by a row: reader -> kinds.
QHash<QString, QStringList> rulesNoticesOf(const demo::rules::Rule &rule)
{
    QHash<QString, QStringList> notices;
    // A row writes its notices as "kind->reader" parted by commas: "a->customer, b->customer,
    // c->merchant" gives customer: [a, b] and merchant: [c]. Blanks around both halves are
    // trimmed, as the reader has to match an actor's name exactly. An entry without "->" ends up
    // under an empty reader, which recordStep() reports as someone outside the walk.
    for (const QString &notice : QString::fromUtf8(rule.notices).split(u',', Qt::SkipEmptyParts))
        notices[notice.section(u"->"_s, 1).trimmed()].append(notice.section(u"->"_s, 0, 0).trimmed());
    return notices;
}

// Someone who signs in: a phone number and its password.
struct Person
{
    QString phone;
    QString password;
};

// One record walked through the rows of its kind: who acts on it, and the values its
// requests repeat ({order}, {name}, {store}, {product}).
struct RecordCast
{
    QString id; // empty until the record exists
    // The keys have to be the actor names the rows use, both for who acts and for who is told. The
    // administrator need not be listed: actorOf() and recordStep() add that account themselves.
    QHash<QString, Person> people; // by actor: customer, merchant, applicant
    QHash<QString, QString> values;
};

// The role is dropped here, so a sign-in through a Person is not compared with an expected role as
// one through an Account is.
Person personOf(const demoaccounts::Account &account)
{
    return { QString::fromUtf8(account.phone), QString::fromUtf8(account.password) };
}

// The people of one walk: who signs in for each actor.
struct Cast
{
    demoaccounts::Account customer;
    demoaccounts::Account merchant;
    demoaccounts::Account driver;
    // Finds the order itself and also its shipment, which is looked up by its order_id.
    QString orderId;
    // Fills {driver} in a row's action, as companyId fills {company}. The account in driver is
    // what signs in for the driver's rows. Walks in which no company assigns a driver leave both
    // ids empty.
    QString driverId; // the company's driver the company assigns
    QString companyId;
};

} // namespace

// Drives one backend process through the rule tables. init() puts the process back to its seed
// before each test function and each data row, so a walk depends on the seed and its own earlier
// steps, not on other walks. step() moves an order with its shipment and cash, recordStep() moves
// the other records, and both note the rows they have proved in _walked. That set outlives the
// resets, and everyRowIsWalked() compares it with the tables. Qt Test runs the slots in the order
// they are declared, so that test has to stay the last one.
class MarketplaceRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoBackendProcess> _backend;
    QNetworkAccessManager _network;
    // A phone signs in once per walk and its token is used again. Removing an entry makes the next
    // token() call sign in anew.
    QHash<QString, QString> _tokens; // by phone
    // Filled at sign-in and not refreshed afterwards, so a role changed by a decision shows up
    // here only after a new sign-in.
    QHash<QString, QString> _roles; // the role each phone signed in with
    // Ids of the rows whose step held. It is kept across init(), unlike the tokens, because the
    // tables are covered by all the walks together.
    QSet<QString> _walked;

    // Sends one request as the holder of the token and waits for its end, so the tests read as
    // plain sequences. The body goes along with GET requests too, as an empty object when none is
    // given.
    RulesAnswer send(const QByteArray &method, const QString &path, const QString &token,
                     const QJsonObject &body = {})
    {
        // The paths are relative and carry no leading slash. With one, resolving would replace the
        // path part of the base URL instead of adding to it. The same holds for the paths in the
        // rows' actions.
        QNetworkRequest request(_backend->baseUrl().resolved(QUrl(path)));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = _network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        // qFail() marks the test as failed but does not leave this function. The answer is then
        // built from the reply as it stands, with status 0 if no header has come, and the caller's
        // own checks go on from there.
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
        // The sign-in has to come first, as it is what fills _roles. A different role is only
        // warned about and the token is still returned, so the failure itself shows up in the step
        // that uses it.
        const QString t = token(personOf(account));
        if (_roles.value(QString::fromUtf8(account.phone)) != QLatin1String(account.role))
            qWarning("%s did not sign in as %s", account.phone, account.role);
        return t;
    }

    QString token(const Person &person)
    {
        const QString phone = person.phone;
        // The cache is asked by phone alone. A sign-in that failed leaves an empty token in it,
        // which is not tried again until the entry is removed or init() clears the cache.
        if (!_tokens.contains(phone)) {
            QNetworkRequest request(_backend->baseUrl().resolved(QUrl(u"auth/login/"_s)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QNetworkReply *reply = _network.post(
                request,
                QJsonDocument(QJsonObject { { "phone_number", phone }, { "password", person.password } })
                    .toJson());
            if (!waitUntil([&] { return reply->isFinished(); }, 20s))
                QTest::qFail("the demo backend did not answer in time", __FILE__, __LINE__);
            const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            const QJsonObject data = json.value(u"data"_s).toObject();
            // The role comes from the backend's answer, not from the account constant, so that
            // token(account) has something independent to compare with.
            _roles.insert(phone, data.value(u"user"_s).toObject().value(u"role"_s).toString());
            _tokens.insert(phone, data.value(u"access_token"_s).toString());
        }
        return _tokens.value(phone);
    }

    // Finds the shipment in the administrator's listing, which is not tied to one store or driver.
    // Gives an empty object when the order has no shipment, and cashOrderWithSelfDelivery() relies
    // on that.
    QJsonObject shipmentOf(const QString &orderId)
    {
        const RulesAnswer answer = send("GET", u"admin/shipments/"_s, token(demoaccounts::admin));
        for (const QJsonValue &value : answer.json.value(u"data"_s).toArray())
            if (value.toObject().value(u"order_id"_s).toString() == orderId)
                return value.toObject();
        return {};
    }

    // Read with the store's account, so the order and cash states that the steps compare are the
    // ones the store is shown.
    QJsonObject orderOf(const Cast &cast)
    {
        return send("GET", u"merchant/orders/%1/"_s.arg(cast.orderId), token(cast.merchant)).data();
    }

    // The kind is the part of a rule's id before the dot. Whatever is neither "order" nor
    // "shipment" is taken as cash. An order without a shipment gives an empty text, while an order
    // without a cash status gives "none"; the from of a row has to be written to match.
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
        // All ids are looked up before anything is sent, so a misspelt row stops the step while
        // the backend is still untouched.
        QList<const demo::rules::Rule *> rows;
        for (const QString &id : rowIds) {
            const demo::rules::Rule *rule = ruleById(id);
            if (!rule) {
                qWarning("no rule %s", qPrintable(id));
                return false;
            }
            rows.append(rule);
        }
        // Actor, action and the word "refused" are taken from the first row alone. Rows may share
        // a step only if one request moves them all, as with "shipment.ready" and "order.ready";
        // from the other rows only the from and to states are used.
        const QString actor = QString::fromUtf8(rows.first()->actor);
        const QString action = QString::fromUtf8(rows.first()->action);
        for (const demo::rules::Rule *rule : rows) {
            const QString kind = QString::fromUtf8(rule->id).section(u'.', 0, 0);
            const QString before = statusOf(kind, cast);
            // Checked before the request, so a row is not counted when the walk reached it from
            // another state. This is also why the steps of a walk cannot be put in another order
            // freely.
            if (before != QLatin1String(rule->from)) {
                qWarning("%s starts at %s, not %s", rule->id, qPrintable(before), rule->from);
                return false;
            }
        }

        // Read afresh for each step, since the shipment may have been made by the step before.
        // Without a shipment {shipment} and {tracking} become empty and {items} becomes 0.
        const QJsonObject shipment = shipmentOf(cast.orderId);
        QString request = action;
        request.replace(u"{order}"_s, cast.orderId)
            .replace(u"{shipment}"_s, shipment.value(u"id"_s).toString())
            .replace(u"{tracking}"_s, shipment.value(u"tracking_code"_s).toString())
            .replace(u"{items}"_s, QString::number(shipment.value(u"item_count"_s).toInteger()))
            .replace(u"{driver}"_s, cast.driverId)
            .replace(u"{company}"_s, cast.companyId);
        // An action reads "method path key=value ...". For instance "PATCH x/o-001/ a=1 b=true"
        // would send PATCH to x/o-001/ with the body {a: 1, b: true}. The placeholders are already
        // filled at this point, so a value with a blank in it would be cut apart here;
        // recordStep() fills them after the split for that reason.
        const QStringList words = request.split(u' ', Qt::SkipEmptyParts);
        const QJsonObject body = rulesBodyOf(words.mid(2));
        // "order_company" signs in with a fixed account, not one from the cast, and an actor not
        // named here acts as the administrator.
        const demoaccounts::Account account = actor == u"customer" ? cast.customer
            : actor == u"merchant"                                 ? cast.merchant
            : actor == u"driver"                                   ? cast.driver
            : actor == u"order_company"                            ? demoaccounts::orderCompany
                                                                   : demoaccounts::admin;
        const RulesAnswer answer = send(words[0].toLatin1(), words[1], token(account), body);

        // The string_view makes this a comparison of the text and not of two pointers. "refused"
        // stands in the row in place of a target state.
        const bool refused = rows.first()->to == std::string_view("refused");
        const bool taken = answer.status >= 200 && answer.status < 300;
        // Equal values mean the answer went the wrong way. A refused row answered with 200 gives
        // true and true; a row that should be taken but is answered with 400 gives false and
        // false.
        if (refused == taken) {
            qWarning("%s: %s answered %d %s", rows.first()->id, qPrintable(request), answer.status,
                     QJsonDocument(answer.json).toJson(QJsonDocument::Compact).constData());
            return false;
        }
        // A refusal has to say why. The check also catches a request that got no answer at all:
        // its status 0 would pass as a refusal, but it carries no message.
        if (refused && answer.json.value(u"message"_s).toString().isEmpty()) {
            qWarning("%s was refused without a message", rows.first()->id);
            return false;
        }
        for (const demo::rules::Rule *rule : rows) {
            const QString kind = QString::fromUtf8(rule->id).section(u'.', 0, 0);
            // After a refusal the record has to be where it started, so a request that is refused
            // and still changes the state fails here.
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

    // One amount of the store's wallet, in minor units. A figure missing from the answer reads as
    // 0, so a misspelt name does not show up as an error.
    qint64 walletFigure(const demoaccounts::Account &merchant, const QString &figure)
    {
        return send("GET", u"merchant/wallet/"_s, token(merchant)).data().value(figure).toInteger();
    }

    // ---- the other records

    // The record `id` in a listing read by `reader` (none when absent).
    QJsonObject listed(const QString &path, const Person &reader, const QString &id)
    {
        // The loop keeps the array returned by toArray() alive by itself, so it does not matter
        // that the answer it was taken from is a temporary.
        for (const QJsonValue &value : send("GET", path, token(reader)).json.value(u"data"_s).toArray())
            if (value.toObject().value(u"id"_s).toString() == id)
                return value.toObject();
        return {};
    }

    // The record of a kind as the party that decides it lists it.
    QJsonObject recordOf(const QString &kind, const RecordCast &cast)
    {
        // Quotes are decided by the store, so they are looked up in the store's listing and the
        // cast has to name a merchant.
        if (kind == u"quote")
            return listed(u"merchant/order-requests/"_s, cast.people.value(u"merchant"_s), cast.id);
        // "store" and "kyc" share a listing and an id because they are two states of one record;
        // recordStatus() tells them apart by the member it reads. A new kind of record needs an
        // entry here.
        static const QHash<QString, QString> listings {
            { u"refund"_s, u"admin/refunds/"_s },
            { u"payout"_s, u"admin/payouts/"_s },
            { u"ticket"_s, u"admin/support/tickets/"_s },
            { u"store"_s, u"admin/merchants/"_s },
            { u"kyc"_s, u"admin/merchants/"_s },
            { u"application"_s, u"admin/driver-applications/"_s },
            { u"campaign"_s, u"admin/ad-campaigns/"_s },
            { u"brand"_s, u"admin/brands/"_s },
        };
        return listed(listings.value(kind), personOf(demoaccounts::admin), cast.id);
    }

    QString recordStatus(const QString &kind, const RecordCast &cast)
    {
        // A record not made yet is at "none", which lets a walk begin with the row that creates
        // it.
        if (cast.id.isEmpty())
            return u"none"_s;
        const QString key = kind == u"kyc" ? u"kyc_review_status"_s
            : kind == u"campaign"          ? u"approval_status"_s
                                           : u"status"_s;
        // An empty status also counts as "none", whether the record is absent from the listing or
        // has nothing under that key, such as a store without a review state for its documents.
        const QString status = recordOf(kind, cast).value(key).toString();
        return status.isEmpty() ? u"none"_s : status;
    }

    // A reader's notifications, id -> kind (signing in again when a decision ended the
    // reader's session).
    QHash<QString, QString> notificationsOf(const Person &reader)
    {
        RulesAnswer answer = send("GET", u"notifications/"_s, token(reader));
        // Tries again once with a new token. Without this a reader whose session ended would seem
        // to have lost all notifications, and the comparison in recordStep() would go wrong.
        if (answer.status == 401) {
            _tokens.remove(reader.phone);
            answer = send("GET", u"notifications/"_s, token(reader));
        }
        // Kept by id and not by kind, so that a second notification of a kind already received can
        // still be told from the first.
        QHash<QString, QString> kinds;
        for (const QJsonValue &value : answer.json.value(u"data"_s).toArray())
            kinds.insert(value.toObject().value(u"id"_s).toString(),
                         value.toObject().value(u"notification_type"_s).toString());
        return kinds;
    }

    Person actorOf(const QString &actor, const RecordCast &cast) const
    {
        return actor == u"admin" ? personOf(demoaccounts::admin) : cast.people.value(actor);
    }

    // Takes one step on a record: the rows named share one request, made by their actor.
    // A record made by the step becomes the cast's record.
    bool recordStep(RecordCast &cast, const QString &step)
    {
        // "a+b" names two rows that one request moves. As in step(), the ids are resolved before
        // anything is sent.
        QList<const demo::rules::Rule *> rows;
        for (const QString &id : step.split(u'+')) {
            const demo::rules::Rule *rule = ruleById(id);
            if (!rule) {
                qWarning("no rule %s", qPrintable(id));
                return false;
            }
            rows.append(rule);
        }
        // Supplies the actor, the action and whether a refusal is expected for the whole step; the
        // further rows add their states and notices.
        const demo::rules::Rule &first = *rows.first();
        for (const demo::rules::Rule *rule : rows) {
            const QString before = recordStatus(QString::fromUtf8(rule->id).section(u'.', 0, 0), cast);
            if (before != QLatin1String(rule->from)) {
                qWarning("%s starts at %s, not %s", rule->id, qPrintable(before), rule->from);
                return false;
            }
        }

        // Everyone the record concerns, and what they had heard before.
        QHash<QString, Person> readers = cast.people;
        // The administrator reads along in each walk, so a notification that reaches this account
        // without being named by a row fails the step too.
        readers.insert(u"admin"_s, personOf(demoaccounts::admin));
        // Has to be collected before the request goes out: what is new afterwards is found by
        // leaving out these ids. Reading also signs each reader in, so that the request itself is
        // made with a session that already exists.
        QHash<QString, QHash<QString, QString>> heard;
        for (auto it = readers.cbegin(); it != readers.cend(); ++it)
            heard.insert(it.key(), notificationsOf(it.value()));

        // Split first and filled afterwards, so that a value with blanks stays one word:
        // "name={name}" becomes "name=Baghdad Silk House" and reaches the body whole.
        QStringList words = QString::fromUtf8(first.action).split(u' ', Qt::SkipEmptyParts);
        for (QString &word : words) {
            word.replace(u"{id}"_s, cast.id);
            for (auto it = cast.values.cbegin(); it != cast.values.cend(); ++it)
                word.replace(u'{' + it.key() + u'}', it.value());
        }
        const RulesAnswer answer
            = send(words[0].toLatin1(), words[1], token(actorOf(QString::fromUtf8(first.actor), cast)),
                   rulesBodyOf(words.mid(2)));
        const bool refused = first.to == std::string_view("refused");
        const bool taken = answer.status >= 200 && answer.status < 300;
        // Both true means a forbidden request was taken, both false means an allowed one was
        // refused.
        if (refused == taken) {
            qWarning("%s: %s answered %d %s", first.id, qPrintable(words.join(u' ')), answer.status,
                     QJsonDocument(answer.json).toJson(QJsonDocument::Compact).constData());
            return false;
        }
        if (refused && answer.json.value(u"message"_s).toString().isEmpty()) {
            qWarning("%s was refused without a message", first.id);
            return false;
        }
        // Adopts the id of the record the request has just made, so that the checks below and the
        // later steps find it. After a refusal the id stays empty and the record still counts as
        // "none", so the same cast can try again, as payout.too_much followed by payout.request
        // does.
        if (taken && cast.id.isEmpty())
            cast.id = answer.data().value(u"id"_s).toString();

        for (const demo::rules::Rule *rule : rows) {
            const QString expected = refused ? QString::fromUtf8(rule->from) : QString::fromUtf8(rule->to);
            const QString after = recordStatus(QString::fromUtf8(rule->id).section(u'.', 0, 0), cast);
            if (after != expected) {
                qWarning("%s ends at %s, not %s", rule->id, qPrintable(after), qPrintable(expected));
                return false;
            }
        }

        // Exactly the notifications the rows name reached their readers.
        QHash<QString, QStringList> expected;
        // A refused step leaves expected empty, which means that nobody in the walk may receive
        // anything from it.
        if (!refused)
            for (const demo::rules::Rule *rule : rows) {
                const QHash<QString, QStringList> notices = rulesNoticesOf(*rule);
                for (auto it = notices.cbegin(); it != notices.cend(); ++it) {
                    // A notice to someone outside the cast could not be checked, so the step fails
                    // instead of passing over it. The walk's people have to include the readers
                    // its rows name.
                    if (!readers.contains(it.key())) {
                        qWarning("%s tells %s, who is not in the walk", rule->id, qPrintable(it.key()));
                        return false;
                    }
                    // Added up over the rows, as one request can bring a reader the notices of
                    // several.
                    expected[it.key()] += it.value();
                }
            }
        // Goes over the readers and not over the expected notices, so that a reader who should
        // hear nothing is checked as well.
        for (auto it = readers.cbegin(); it != readers.cend(); ++it) {
            QStringList fresh;
            const QHash<QString, QString> now = notificationsOf(it.value());
            for (auto n = now.cbegin(); n != now.cend(); ++n)
                if (!heard.value(it.key()).contains(n.key()))
                    fresh.append(n.value());
            QStringList named = expected.value(it.key());
            fresh.sort();
            named.sort();
            // The kinds are compared as sets: new notifications [b, a, a] and named kinds [a, b]
            // both end as [a, b]. Sorting removes the order of the hash, and dropping duplicates
            // means that the number of notifications of one kind is not checked.
            fresh.removeDuplicates();
            named.removeDuplicates();
            if (fresh != named) {
                qWarning("%s: %s heard [%s], not [%s]", first.id, qPrintable(it.key()),
                         qPrintable(fresh.join(u", ")), qPrintable(named.join(u", ")));
                return false;
            }
        }
        // Noted only after states and notifications have both held, so a row with a wrong
        // notification stays unwalked.
        for (const demo::rules::Rule *rule : rows)
            _walked.insert(QString::fromUtf8(rule->id));
        return true;
    }

    // The whole wallet in one answer, so that figures compared with each other come from the same
    // moment.
    QJsonObject walletOf(const Person &merchant)
    {
        return send("GET", u"merchant/wallet/"_s, token(merchant)).data();
    }

private Q_SLOTS:
    // Each walk starts on the seed: the backend of the walk before put back to it.
    void init()
    {
        // The process is started for the first walk and used again for the rest. Qt Test calls
        // init() before each data row as well, which is why several rows of recordWalks_data() can
        // start from the same seeded record.
        if (!_backend) {
            _backend = std::make_unique<DemoBackendProcess>(DemoBackendProcess::resettable());
        } else {
            QVERIFY2(_backend->reset(), qPrintable(_backend->error()));
            // Drops the connections kept open from the walk before, so the next request opens a
            // new one on the reset backend.
            _network.clearConnectionCache();
        }
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
        // The tokens belong to sessions from before the reset, and a role may have been changed by
        // the last walk. _walked is left alone on purpose, as it gathers the rows of all walks.
        _tokens.clear();
        _roles.clear();
    }

    // This is the reset() of the unique_ptr, which destroys the process object, and not the
    // backend's own reset() that init() calls. The process then ends before the test object does.
    void cleanupTestCase() { _backend.reset(); }

    // One cash order with platform delivery, its company's driver, a reassignment on the
    // way, a failed attempt and the administrator's settlement.
    void cashOrderWithPlatformDelivery()
    {
        // The account that signs in for the driver's rows of this walk, while "drv-2" in the cast
        // is the id put in for {driver} when the company assigns someone.
        const demoaccounts::Account haidar { "+9647705000021", "demo-driver", "driver" };
        const Cast cast {
            demoaccounts::customer, demoaccounts::merchant, haidar, u"o-001"_s, u"drv-2"_s, u"oc-1"_s
        };
        // Each entry is one request, and each starts where the last one that was taken ended. The
        // refused rows are set in at the state they speak of and leave it unchanged.
        // "shipment.accept" comes three times because each reassignment needs a new acceptance.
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
        // QVERIFY2 leaves the test at the first step that fails, since the later ones would start
        // from the wrong state.
        for (const QStringList &rows : walk)
            QVERIFY2(step(cast, rows), qPrintable(rows.join(u", ")));

        // The store took the cash: nothing is payable to it for the order; it owes the
        // platform 10 % of the goods and the delivery fee (the company carried it) until
        // the administrator settles the cash.
        const QJsonObject order = orderOf(cast);
        // Both figures are read before the store confirms the cash, as the checks below look at
        // the change and not at the amount: the seeded wallet need not start at zero.
        const qint64 available = walletFigure(cast.merchant, u"available_balance_minor"_s);
        const qint64 owed = walletFigure(cast.merchant, u"owed_to_platform_minor"_s);
        QVERIFY(step(cast, { u"cash.store_confirms"_s }));
        QCOMPARE(statusOf(u"order"_s, cast), u"completed"_s);
        QCOMPARE(orderOf(cast).value(u"payment_status"_s).toString(), u"paid"_s);
        const qint64 fee = order.value(u"delivery_fee_minor"_s).toInteger();
        // The commission is taken on the goods alone, so the delivery fee comes out of the total
        // first.
        const qint64 goods = order.value(u"grand_total_minor"_s).toInteger() - fee;
        QCOMPARE(walletFigure(cast.merchant, u"available_balance_minor"_s), available);
        // 1000 of 10000 is the 10 %, and multiplying first keeps the integer division from giving
        // 0. With a total of 55000 and a fee of 5000 the goods are 50000, the commission is 5000,
        // and the debt has to grow by 5000 + 5000 = 10000.
        QCOMPARE(walletFigure(cast.merchant, u"owed_to_platform_minor"_s) - owed, goods * 1000 / 10000 + fee);
        QVERIFY(step(cast, { u"cash.settled"_s }));
        QCOMPARE(walletFigure(cast.merchant, u"available_balance_minor"_s), available);
        // Back to the figure from before the confirmation, not to zero: settling this order's cash
        // must leave other debts of the store untouched.
        QCOMPARE(walletFigure(cast.merchant, u"owed_to_platform_minor"_s), owed);
        QVERIFY(step(cast, { u"cash.settled_once"_s }));
        QVERIFY(step(cast, { u"shipment.keeps_driver"_s }));
        QVERIFY(step(cast, { u"order.finished_stays"_s }));

        // Each party heard of it.
        const auto kinds = [&](const demoaccounts::Account &account) {
            QStringList list;
            for (const QJsonValue &value :
                 send("GET", u"notifications/"_s, token(account)).json.value(u"data"_s).toArray()) {
                const QJsonObject notification = value.toObject();
                // Leaves out notifications about other orders, which the seed may hold for the
                // same accounts.
                if (notification.value(u"payload"_s).toObject().value(u"order_id"_s).toString()
                    == cast.orderId)
                    list.append(notification.value(u"notification_type"_s).toString());
            }
            return list;
        };
        const QStringList customer = kinds(cast.customer);
        // Only asks that these kinds are present. Unlike recordStep(), further notifications do
        // not fail the test.
        for (const char *kind : { "order_status_changed", "cod_handover_pending", "cod_completed" })
            QVERIFY2(customer.contains(QLatin1String(kind)), kind);
        const QStringList merchant = kinds(cast.merchant);
        for (const char *kind : { "merchant_shipment_status_changed", "cod_customer_confirmed" })
            QVERIFY2(merchant.contains(QLatin1String(kind)), kind);
        QVERIFY(kinds(haidar).contains(u"driver_shipment_assigned"_s));
        QVERIFY(kinds(demoaccounts::orderCompany).contains(u"company_shipment_assigned"_s));
    }

    // The store delivers its own order (a shipment without a driver).
    void cashOrderTheStoreDelivers()
    {
        const demoaccounts::Account buyer { "+9647703000002", "demo-customer", "customer" };
        // The driver account merely fills its place in the cast; with the store delivering, no
        // driver or company id is given.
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
        // The last step checks its cash row alone, so the order's own end, which follows from the
        // confirmed cash, is looked at separately.
        QCOMPARE(statusOf(u"order"_s, cast), u"completed"_s);
    }

    // Self delivery: no shipment at all.
    void cashOrderWithSelfDelivery()
    {
        const Cast cast {
            demoaccounts::customer, demoaccounts::merchant, demoaccounts::driver, u"o-304"_s, {}, {}
        };
        // The same way as a store delivery but with order rows only, until handing over also
        // starts the cash. A shipment row could not be added to these steps, as there is no
        // shipment to read a state from.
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
        // Shows that none of the steps has made a shipment along the way.
        QVERIFY(shipmentOf(cast.orderId).isEmpty());
    }

    // The store marks the parcel ready before the driver accepted: the driver still accepts.
    void readyBeforeTheDriverAccepts()
    {
        const demoaccounts::Account basraOwner { "+9647702000003", "demo-merchant", "merchant" };
        const demoaccounts::Account mustafa { "+9647705000022", "demo-driver", "driver" };
        // Here "drv-3" fills {driver}, and the order is read through its own store's account
        // instead of the usual one.
        const Cast cast { demoaccounts::customer, basraOwner, mustafa, u"o-010"_s, u"drv-3"_s, u"oc-1"_s };
        // Stops once the driver has accepted: the point is that "shipment.accept_when_ready"
        // starts from another state than the usual acceptance. The rest of the way is walked by
        // the first test.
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
        // A single request, so this walk needs no other steps before it and no driver or company.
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
        // The same request with nothing but the status changed. Since the first one was taken, the
        // 400 can only be about the word "approved", which a brand does not accept as a state.
        brand
            = send("PATCH", u"admin/brands/b-1/"_s, admin,
                   { { "name", "Baghdad Silk House" }, { "merchant_id", "s-01" }, { "status", "approved" } });
        QCOMPARE(brand.status, 400);

        // Sent without any earlier decision by the store, so the store's part has to end as
        // "not_required" and not stay waiting.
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
        // The requests above give no password, so these sign-ins also show that an added driver
        // starts with the demo one. An overview that is not empty means the new account is let in
        // as a driver.
        for (const char *phone : { "+9647709990011", "+9647709990012" }) {
            const demoaccounts::Account added { phone, "demo-driver", "driver" };
            QVERIFY2(!send("GET", u"driver/overview/"_s, token(added)).data().isEmpty(), phone);
        }
    }

    // The records walked through the rows of their kinds, one seeded record (or one made
    // by the first step) per row: the people it concerns by actor, its values, and the
    // steps ("a+b" when two rows share one request).
    void recordWalks_data()
    {
        // The order of the columns is the order in which each row below streams its values, and
        // recordWalks() fetches them by these names.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("people"); // actor=phone, the password by the role
        QTest::addColumn<QStringList>("values"); // key=value
        QTest::addColumn<QStringList>("steps");

        const QString customer = QString::fromUtf8(demoaccounts::customer.phone);
        const QString merchant = QString::fromUtf8(demoaccounts::merchant.phone);
        QTest::newRow("a refund the store rejects")
            << u"rf-202-1"_s << QStringList { u"customer=+9647702003102"_s, u"merchant="_s + merchant }
            << QStringList {} << QStringList { u"refund.paid_back_too_early"_s, u"refund.store_rejects"_s };
        QTest::newRow("a ticket from open to closed and open again")
            << u"t-3"_s << QStringList { u"customer="_s + customer } << QStringList {}
            << QStringList { u"ticket.take"_s,         u"ticket.author_answers"_s,
                             u"ticket.resolve"_s,      u"ticket.reopened_by_answer"_s,
                             u"ticket.close"_s,        u"ticket.closed_takes_no_answer"_s,
                             u"ticket.admin_reopens"_s };
        // One request approves the store together with its documents, so the store row and the kyc
        // row are joined with '+'. The next two steps then ask for states that are already
        // reached.
        QTest::newRow("a pending store rejected, reviewed again, approved and suspended")
            << u"s-13"_s << QStringList { u"merchant=+9647702000013"_s } << QStringList {}
            << QStringList { u"store.reject"_s,
                             u"store.back_to_review"_s,
                             u"store.approve+kyc.approve_with_store"_s,
                             u"store.same_status"_s,
                             u"kyc.same_review"_s,
                             u"store.suspend"_s };
        QTest::newRow("a rejected store approved")
            << u"s-14"_s << QStringList { u"merchant=+9647702000014"_s } << QStringList {}
            << QStringList { u"store.approve_rejected+kyc.approve_rejected"_s };
        QTest::newRow("an approved store's documents rejected, the store banned and unbanned")
            << u"s-02"_s << QStringList { u"merchant=+9647702000002"_s } << QStringList {}
            << QStringList { u"kyc.reject"_s, u"store.ban"_s, u"store.unban"_s };
        QTest::newRow("a suspended store without documents")
            << u"s-15"_s << QStringList { u"merchant=+9647702000015"_s } << QStringList {}
            << QStringList { u"store.approve_without_documents+kyc.nothing_sent"_s };
        // This row and the two after it all use da-1. Each can decide it differently because the
        // seed is restored between them.
        QTest::newRow("an application the store forwards")
            << u"da-1"_s << QStringList { u"applicant=+9647503000003"_s, u"merchant="_s + merchant }
            << QStringList {}
            << QStringList { u"application.store_forwards"_s, u"application.store_reviews_once"_s,
                             u"application.admin_approves"_s, u"application.approved_stays"_s };
        QTest::newRow("an application the store rejects")
            << u"da-1"_s << QStringList { u"applicant=+9647503000003"_s, u"merchant="_s + merchant }
            << QStringList {}
            << QStringList { u"application.store_rejects"_s, u"application.decided_once"_s };
        QTest::newRow("an application the administrator decides before the store")
            << u"da-1"_s << QStringList { u"applicant=+9647503000003"_s, u"merchant="_s + merchant }
            << QStringList {} << QStringList { u"application.admin_approves_unreviewed"_s };
        QTest::newRow("an application the administrator rejects")
            << u"da-2"_s << QStringList { u"applicant=+9647803000004"_s } << QStringList {}
            << QStringList { u"application.admin_rejects"_s, u"application.decided_once"_s };
        QTest::newRow("a campaign approved, withdrawn and approved again")
            << u"ad-5"_s << QStringList { u"merchant=+9647702000005"_s } << QStringList {}
            << QStringList { u"campaign.negative_fee"_s, u"campaign.approve"_s, u"campaign.withdraw"_s,
                             u"campaign.approve_rejected"_s };
        QTest::newRow("a campaign rejected") << u"ad-7"_s << QStringList { u"merchant="_s + merchant }
                                             << QStringList {} << QStringList { u"campaign.reject"_s };
        QTest::newRow("a quote answered twice and closed")
            << u"oq-3"_s << QStringList { u"customer="_s + customer, u"merchant="_s + merchant }
            << QStringList {}
            << QStringList { u"quote.answer_needs_text"_s, u"quote.answer"_s, u"quote.answer_again"_s,
                             u"quote.close"_s, u"quote.closed_stays"_s };
        // No id: the first step asks the quote and its answer supplies the record for the second.
        // The value fills {product} in the action.
        QTest::newRow("a quote asked and closed unanswered")
            << QString() << QStringList { u"customer="_s + customer, u"merchant=+9647702000005"_s }
            << QStringList { u"product=p-041"_s }
            << QStringList { u"quote.ask"_s, u"quote.close_unanswered"_s };
        // No people are named, so the administrator is the one reader whose notifications are
        // compared. The name holds blanks and relies on recordStep() filling it in after the
        // split.
        QTest::newRow("a brand switched off and on")
            << u"b-1"_s << QStringList {} << QStringList { u"name=Baghdad Silk House"_s, u"store=s-01"_s }
            << QStringList { u"brand.review_words"_s, u"brand.deactivate"_s, u"brand.activate"_s };
    }

    void recordWalks()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, people);
        QFETCH(QStringList, values);
        QFETCH(QStringList, steps);
        // Not const, because recordStep() writes the id of a newly made record into it for the
        // steps that follow.
        RecordCast cast { id, {}, {} };
        for (const QString &pair : people) {
            const QString actor = pair.section(u'=', 0, 0);
            cast.people.insert(
                actor,
                { pair.section(u'=', 1), actor == u"merchant" ? u"demo-merchant"_s : u"demo-customer"_s });
        }
        for (const QString &pair : values)
            cast.values.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        for (const QString &step : steps)
            QVERIFY2(recordStep(cast, step), qPrintable(step));
    }

    // Payouts move the store's money: a request holds it, paid takes it out, failed and
    // rejected give it back.
    void payoutsMoveTheWallet()
    {
        // The three figures in a fixed order: [0] available, [1] on hold, [2] paid out. The
        // comparisons below count on these places.
        const auto money = [](const QJsonObject &wallet) {
            return QList<qint64> { wallet.value(u"available_balance_minor"_s).toInteger(),
                                   wallet.value(u"on_hold_balance_minor"_s).toInteger(),
                                   wallet.value(u"total_paid_out_minor"_s).toInteger() };
        };
        const Person owner = personOf(demoaccounts::merchant);
        RecordCast seeded { u"po-1"_s, { { u"merchant"_s, owner } }, {} };
        const auto start = money(walletOf(owner));
        QVERIFY(recordStep(seeded, u"payout.processing"_s));
        QVERIFY(recordStep(seeded, u"payout.paid_without_reference"_s));
        // Neither processing nor the refused payment without a reference may move money: the
        // amount was put on hold when the payout was requested.
        QCOMPARE(money(walletOf(owner)), start);
        QVERIFY(recordStep(seeded, u"payout.paid"_s));
        const auto paid = money(walletOf(owner));
        // The 40000 of po-1 goes from on hold to paid out. The available balance must not change,
        // as the amount had already left it at the request.
        QCOMPARE(paid, (QList<qint64> { start[0], start[1] - 40000, start[2] + 40000 }));
        QVERIFY(recordStep(seeded, u"payout.paid_stays"_s));
        QCOMPARE(money(walletOf(owner)), paid);

        // Starts without an id. The refused request leaves it so, and the next one, which is
        // taken, makes the payout that then fails.
        RecordCast asked { {}, { { u"merchant"_s, owner } }, {} };
        QVERIFY(recordStep(asked, u"payout.too_much"_s));
        QCOMPARE(money(walletOf(owner)), paid);
        QVERIFY(recordStep(asked, u"payout.request"_s));
        // A request for 10000 only shifts money: available falls and on hold rises by the same
        // amount, so their sum stays as it was.
        QCOMPARE(money(walletOf(owner)), (QList<qint64> { paid[0] - 10000, paid[1] + 10000, paid[2] }));
        QVERIFY(recordStep(asked, u"payout.failed"_s));
        // The failed payout gives its hold back in full, so all three figures are those from
        // before the request.
        QCOMPARE(money(walletOf(owner)), paid);

        const Person basra { u"+9647702000005"_s, u"demo-merchant"_s };
        RecordCast processing { u"po-4"_s, { { u"merchant"_s, basra } }, {} };
        const auto before = money(walletOf(basra));
        QVERIFY(recordStep(processing, u"payout.rejected"_s));
        QVERIFY(recordStep(processing, u"payout.refused_stays"_s));
        // Checked after both steps: the rejection returns the 100000 of po-4 from on hold to
        // available once, and the refused step after it must not return it a second time.
        QCOMPARE(money(walletOf(basra)),
                 (QList<qint64> { before[0] + 100000, before[1] - 100000, before[2] }));
    }

    // Refunds: a dispute settled both ways, and what paying back does to the order's
    // payment (refunded only when the whole order went back).
    void refundsAreSettled()
    {
        const Person customer = personOf(demoaccounts::customer);
        RecordCast line { u"rf-1"_s,
                          { { u"customer"_s, customer },
                            { u"merchant"_s, { u"+9647702000003"_s, u"demo-merchant"_s } } },
                          {} };
        // The store approves, the administrator rejects and then overrules that rejection, and
        // only then is the refund paid back. The two "once" and "stays" rows try a decision again
        // after it has been taken.
        for (const char *step :
             { "refund.store_approves", "refund.store_decides_once", "refund.admin_rejects",
               "refund.admin_overrules", "refund.processed", "refund.processed_stays" })
            QVERIFY2(recordStep(line, QString::fromUtf8(step)), step);
        const auto paymentOf = [&](const QString &orderId) {
            return send("GET", u"admin/orders/%1/"_s.arg(orderId), token(demoaccounts::admin))
                .data()
                .value(u"payment_status"_s)
                .toString();
        };
        // This refund covers a part of its order, so the order still counts as paid although the
        // refund itself is processed.
        QCOMPARE(paymentOf(u"o-017"_s), u"paid"_s);

        // The refund is asked for by the first step, and {order} in that action is filled with
        // o-007. Both people are needed because recordStep() compares what each of them hears.
        RecordCast whole { {},
                           { { u"customer"_s, customer },
                             { u"merchant"_s, personOf(demoaccounts::merchant) } },
                           { { u"order"_s, u"o-007"_s } } };
        for (const char *step : { "refund.ask", "refund.admin_approves", "refund.processed" })
            QVERIFY2(recordStep(whole, QString::fromUtf8(step)), step);
        // The counterpart of the check above: here the whole order went back, so its payment
        // changes as well.
        QCOMPARE(paymentOf(u"o-007"_s), u"refunded"_s);
    }

    // What a decision changes beside its status: an approved applicant signs in as a
    // driver, an approved campaign runs, a closed quote keeps its answer.
    void decisionsChangeTheirRecords()
    {
        const Person applicant { u"+9647803000004"_s, u"demo-customer"_s };
        // Sent directly and not through recordStep(), as what counts here are the effects; the
        // rows of these decisions are walked in recordWalks().
        QCOMPARE(send("PATCH", u"admin/driver-applications/da-2/review/"_s, token(demoaccounts::admin),
                      { { "decision", "approved" } })
                     .status,
                 200);
        // Makes sure that the sign-in below is a new one. The role is recorded at sign-in, so a
        // token kept from before would leave the old role in _roles.
        _tokens.remove(applicant.phone);
        QVERIFY(!send("GET", u"driver/overview/"_s, token(applicant)).data().isEmpty());
        QCOMPARE(_roles.value(applicant.phone), u"driver"_s);

        const RulesAnswer campaign
            = send("PATCH", u"admin/ad-campaigns/ad-5/"_s, token(demoaccounts::admin),
                   { { "approval_status", "approved" }, { "is_active", true }, { "fee_minor", 25000 } });
        QCOMPARE(campaign.status, 200);
        // Read as a customer, so the test sees the campaigns that are really shown and not the
        // administrator's list with their approval states.
        const auto active = [&] {
            QStringList ids;
            for (const QJsonValue &value :
                 send("GET", u"ads/active/"_s, token(demoaccounts::customer)).json.value(u"data"_s).toArray())
                ids.append(value.toObject().value(u"id"_s).toString());
            return ids;
        };
        QVERIFY(active().contains(u"ad-5"_s));
        QCOMPARE(send("PATCH", u"admin/ad-campaigns/ad-5/"_s, token(demoaccounts::admin),
                      { { "approval_status", "rejected" }, { "is_active", false } })
                     .status,
                 200);
        // Taking the approval back also has to take the campaign out of the running ones, not just
        // change its status.
        QVERIFY(!active().contains(u"ad-5"_s));

        const QString merchant = token(demoaccounts::merchant);
        // The empty response_notes are sent on purpose: closing must not overwrite the answer the
        // store gave earlier.
        QCOMPARE(send("PATCH", u"merchant/order-requests/oq-4/"_s, merchant,
                      { { "status", "closed" }, { "response_notes", "" } })
                     .status,
                 200);
        // recordOf() reads a quote through the store's listing, so the merchant is all this cast
        // needs.
        RecordCast quote { u"oq-4"_s, { { u"merchant"_s, personOf(demoaccounts::merchant) } }, {} };
        QVERIFY(!recordOf(u"quote"_s, quote).value(u"response_notes"_s).toString().isEmpty());
    }

    // Run last: every row of every table was walked above.
    void everyRowIsWalked()
    {
        // Collects the missing ids and names them all in one message. The test relies on the walks
        // having run in the same process: started alone, it reports the rows as missing because
        // _walked is still empty.
        QStringList missing;
        for (const RuleTable table : allRuleTables())
            for (const demo::rules::Rule &rule : table)
                if (!_walked.contains(QString::fromUtf8(rule.id)))
                    missing.append(QString::fromUtf8(rule.id));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }
};

// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header, so the code moc generates has to be compiled here, after the class.
KESTOVA_TEST(MarketplaceRulesTest)
#include "marketplace_rules_test.moc"
