/*
 * Covers support tickets from the provider down to the HTTP request: which body format goes out,
 * how attachments are named and read, and what each kind of answer does to the held tickets.
 * Request format is checked on the API directly, while state, errors and notifications are checked
 * through the provider. Cases seed the ticket list with loadTickets(), script an answer, make the
 * call and compare the list, the current ticket and the log. Loads and changes treat failure
 * differently: a failed load is swallowed, a failed create or reply is raised, and both leave the
 * held state alone.
 */
#include "apis/support/upload_file.h"
#include "apis/support_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/support_provider.h"
#include "repositories/support_repository.h"
#include "services/network/api_exception.h"
#include "services/network/http_error.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The provider stack over the scripted backend, plus a temporary folder for attachments. The
// members depend on those declared above them, so the provider has to follow the repository and
// perUser, and the log has to follow the provider.
struct Support : ServiceBackend
{
    // A local file to attach, under `name` inside a fresh folder.
    QString attachment(const QString &name, const QByteArray &bytes = "%PDF-1.4")
    {
        const QString path = folder.path() + u'/' + name;
        QFile file(path);
        // A short write counts as a failure too. The run is stopped outright, since an upload case
        // without its file would prove nothing. The file is closed when `file` leaves scope, so
        // the bytes are on disk before the path is used.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the attachment");
        return path;
    }

    // Seeds the held list through a real load and then empties the log, so a case's log starts
    // with its own first call.
    void loadTickets(const QJsonArray &tickets)
    {
        backend.once("GET", "support/tickets/", Reply::json(tickets));
        runSync(provider.loadTickets());
        log.clear();
    }

    QTemporaryDir folder;
    SupportApi api { client };
    SupportRepository repository { api };
    PerUserProviders perUser;
    SupportProvider provider { repository, perUser };
    NotificationLog log { &provider, [this] {
                             return provider.isBusy() ? QStringLiteral("busy") : idsOf(provider.tickets());
                         } };
};

QJsonObject ticket(const QString &id, const QString &subject = {})
{
    // The subject falls back to the id, so in subjectsOf() "t1:t1" marks an untouched ticket and
    // "t1:new" one replaced by an answer.
    return withId(id, { { "subject", subject.isEmpty() ? id : subject } });
}

// The ids and subjects of the tickets: "t2:new t1:t1".
QString subjectsOf(const QList<SupportTicketModel> &tickets)
{
    QStringList entries;
    for (const SupportTicketModel &each : tickets)
        entries.append(each.id + u':' + each.subject);
    return entries.join(u' ');
}

} // namespace

class SupportServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without a file the request is JSON on the request operations; with one it is a
    // multipart form, the file part last.
    void requestBodies_data()
    {
        // Chooses the call: replyToTicket() when true, createTicket() when false.
        QTest::addColumn<bool>("reply");
        // "-" and the empty text are kept apart because the API takes an optional: one becomes
        // nullopt, the other an optional holding an empty path.
        QTest::addColumn<QString>("file"); // "-": no attachment path at all
        QTest::addColumn<QString>("orderId"); // "-": none
        // Listed alphabetically, as QJsonObject returns its keys; `parts` on the other hand is in
        // the order the form sends them.
        QTest::addColumn<QStringList>("jsonKeys"); // empty: multipart
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("create, no file") << false << "-"
                                         << "-" << QStringList { "message", "subject" } << QStringList {};
        // An empty path does not switch the request to multipart, and an empty order id is left
        // out rather than sent as "".
        QTest::newRow("create, empty path and order id")
            << false << ""
            << "" << QStringList { "message", "subject" } << QStringList {};
        QTest::newRow("create for an order")
            << false << "-"
            << "o7" << QStringList { "message", "order_id", "subject" } << QStringList {};
        QTest::newRow("create with a file")
            << false << "receipt.pdf"
            << "o7" << QStringList {} << QStringList { "subject", "message", "order_id", "attachment" };
        // The form drops an empty order id as the JSON body does.
        QTest::newRow("create with a file, empty order id")
            << false << "receipt.pdf"
            << "" << QStringList {} << QStringList { "subject", "message", "attachment" };
        QTest::newRow("reply") << true << "-"
                               << "-" << QStringList { "message" } << QStringList {};
        QTest::newRow("reply with a file")
            << true << "receipt.pdf"
            << "-" << QStringList {} << QStringList { "message", "attachment" };
    }

    void requestBodies()
    {
        QFETCH(bool, reply);
        QFETCH(QString, file);
        QFETCH(QString, orderId);
        QFETCH(QStringList, jsonKeys);
        QFETCH(QStringList, parts);
        Support f;
        const QJsonObject answer = ticket(QStringLiteral("t1"));
        // This pattern is for the reply's address below tickets/, the next one for the create
        // address.
        f.backend.on("POST", "support/tickets/**", Reply::json(QJsonObject { { "data", answer } }));
        f.backend.on("POST", "support/tickets/", Reply::json(QJsonObject { { "data", answer } }));
        // Three outcomes: "-" gives nullopt, the empty text gives an optional with an empty path,
        // and "receipt.pdf" gives the full path of a real file in the fixture's folder.
        const std::optional<QString> path = file == u"-" ? std::nullopt
            : file.isEmpty()                             ? std::optional<QString>(QString())
                                                         : std::optional<QString>(f.attachment(file));
        const std::optional<QString> order = orderId == u"-" ? std::nullopt : std::optional<QString>(orderId);
        // Both calls yield an optional ticket, read here from under the answer's "data" key.
        const std::optional<SupportTicketModel> sent = reply
            ? runSync(f.api.replyToTicket(QStringLiteral("t1"), path, QStringLiteral("Where is it?")))
            : runSync(
                f.api.createTicket(path, QStringLiteral("Where is it?"), order, QStringLiteral("Late")));
        QVERIFY(sent);
        QCOMPARE(sent->id, QStringLiteral("t1"));

        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.path,
                 reply ? QStringLiteral("/api/v1/support/tickets/t1/")
                       : QStringLiteral("/api/v1/support/tickets/"));
        // An empty key list in the row stands for a multipart request, so this one check also
        // decides which branch below applies.
        QCOMPARE(request.isJson(), !jsonKeys.isEmpty());
        if (request.isJson()) {
            QCOMPARE(request.jsonObject().keys(), jsonKeys);
            QCOMPARE(request.jsonObject().value(QStringLiteral("message")).toString(),
                     QStringLiteral("Where is it?"));
        } else {
            QCOMPARE(request.partNames(), parts);
            // The path handed in was the full one in the temporary folder; the form must carry the
            // bare name.
            QCOMPARE(request.part(QStringLiteral("attachment"))->fileName, file);
            // The default content that attachment() writes, so the part holds the file's bytes
            // unchanged.
            QCOMPARE(request.part(QStringLiteral("attachment"))->data, QByteArray("%PDF-1.4"));
        }
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("folders") << "/home/me/Documents/receipt.pdf"
                                 << "receipt.pdf";
        // Backslashes separate folders whatever platform the test runs on.
        QTest::newRow("Windows") << "C:\\Users\\me\\Desktop\\receipt.pdf"
                                 << "receipt.pdf";
        // The name starts after the last separator of either kind: in "C:/Users/me\photo.jpg" that
        // is the backslash, which leaves "photo.jpg".
        QTest::newRow("mixed") << "C:/Users/me\\photo.jpg"
                               << "photo.jpg";
        QTest::newRow("bare name") << "receipt.pdf"
                                   << "receipt.pdf";
    }

    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        // Works on the text of the path alone, so none of these files has to exist.
        QCOMPARE(uploadfile::fileNameOf(path), fileName);
    }

    void windowsStylePathSendsOnlyTheFileName()
    {
        Support f;
        f.backend.on("POST", "support/tickets/", Reply::json(QJsonObject { { "data", ticket("t1") } }));
        // Where "\" is no separator, this is one file named with the whole Windows path.
        const QString path = f.attachment(QStringLiteral("C:\\Users\\me\\Desktop\\receipt.pdf"));
        runSync(f.api.createTicket(path, QStringLiteral("m"), std::nullopt, QStringLiteral("s")));
        QCOMPARE(f.backend.lastRequest().part(QStringLiteral("attachment"))->fileName,
                 QStringLiteral("receipt.pdf"));
    }

    void unreadableFileFailsBeforeSending()
    {
        Support f;
        // The folder "gone" is never created, so the file cannot be opened. failureOf() hands the
        // error back as a pointer, which is rethrown below to look at its type.
        const std::exception_ptr failure
            = failureOf(f.provider.createTicket(f.folder.path() + QStringLiteral("/gone/receipt.pdf"),
                                                QStringLiteral("m"), std::nullopt, QStringLiteral("s")));
        try {
            std::rethrow_exception(failure);
        } catch (const HttpError &error) {
            // The error may name the file but not the folder it was looked for in.
            QVERIFY(error.toString().contains(QStringLiteral("receipt.pdf")));
            QVERIFY(!error.toString().contains(QStringLiteral("gone")));
        } catch (...) {
            QFAIL("expected the transport's error");
        }
        // The file is read before anything is sent, so the backend must not have seen a request.
        QCOMPARE(f.backend.requestCount(), 0);
        // The early failure must still end the busy state, or the provider would stay busy with no
        // call running.
        QVERIFY(!f.provider.isBusy());
    }

    // What an upload's answer does to the held tickets.
    void uploadAnswers_data()
    {
        QTest::addColumn<Reply>("answer");
        // Names the exception type expected: "api" for ApiException, "http" for HttpError and
        // "read" for JsonReadError.
        QTest::addColumn<QString>("failure"); // "api", "http", "read" or "" for none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tickets");

        // The only row whose answer carries a ticket: t1 takes the new subject, and the call
        // returns it.
        QTest::newRow("ticket in data") << Reply::json(QJsonObject { { "data", ticket("t1", "new") } }) << ""
                                        << ""
                                        << "t1:new t2:t2";
        // A success without a ticket is no error: the call returns nullopt and the held tickets
        // stay as they are. A null "data" counts the same.
        QTest::newRow("no data") << Reply::json(QJsonObject { { "success", true } }) << ""
                                 << ""
                                 << "t1:t1 t2:t2";
        QTest::newRow("null data") << Reply::json(QJsonObject { { "data", QJsonValue::Null } }) << ""
                                   << ""
                                   << "t1:t1 t2:t2";
        // An answer of the wrong shape, whether the whole body or just "data" is a list, is a read
        // error even though the status was a success.
        QTest::newRow("list body") << Reply::json(QJsonArray { ticket("t1") }) << "read"
                                   << ""
                                   << "t1:t1 t2:t2";
        QTest::newRow("list in data") << Reply::json(QJsonObject { { "data", QJsonArray {} } }) << "read"
                                      << ""
                                      << "t1:t1 t2:t2";
        // A JSON refusal with a message becomes an ApiException that carries the message and the
        // status.
        QTest::newRow("refusal with a message")
            << Reply::jsonText(R"({"success":false,"message":"File type not allowed"})", 400) << "api"
            << "File type not allowed"
            << "t1:t1 t2:t2";
        // With no message to take from the body, the refusal stays an HttpError with its status.
        QTest::newRow("refusal without one") << Reply::bytes("<html>", "text/html", 502) << "http"
                                             << ""
                                             << "t1:t1 t2:t2";
    }

    void uploadAnswers()
    {
        QFETCH(Reply, answer);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, tickets);
        Support f;
        f.loadTickets({ ticket("t1"), ticket("t2") });
        // Makes t2 the current ticket while the reply goes to t1. The check on currentTicket() can
        // then tell an answer that was taken over (t1) from one that was not (t2).
        f.backend.once("GET", "support/tickets/t2/", Reply::json(ticket("t2")));
        runSync(f.provider.loadTicket(QStringLiteral("t2")));
        f.backend.on("POST", "support/tickets/t1/", answer);

        // Stays empty when nothing is thrown, which matches the rows whose failure column is "".
        QString raised;
        std::optional<SupportTicketModel> result;
        try {
            result = runSync(f.provider.replyToTicket(
                QStringLiteral("t1"), f.attachment(QStringLiteral("a.png")), QStringLiteral("Here")));
        } catch (const ApiException &error) {
            raised = QStringLiteral("api");
            QCOMPARE(error.message(), message);
            QCOMPARE(error.statusCode(), 400);
        } catch (const HttpError &error) {
            raised = QStringLiteral("http");
            QCOMPARE(error.statusCode(), 502);
        } catch (const JsonReadError &) {
            raised = QStringLiteral("read");
        }
        QCOMPARE(raised, failure);
        QCOMPARE(subjectsOf(f.provider.tickets()), tickets);
        // Derived from the expected list: just the "ticket in data" row starts with "t1:new", and
        // only there may the call return a ticket and change the current one.
        const bool shown = tickets.startsWith(QStringLiteral("t1:new"));
        QCOMPARE(result.has_value(), shown);
        QCOMPARE(f.provider.currentTicket()->id, shown ? QStringLiteral("t1") : QStringLiteral("t2"));
        // Holds for success and for each kind of failure.
        QVERIFY(!f.provider.isBusy());
    }

    void replyMovesTheTicketToTheTop()
    {
        Support f;
        f.loadTickets({ ticket("t1"), ticket("t2"), ticket("t3") });
        // The answer is a bare ticket this time, without a "data" wrapper, and is accepted as
        // well.
        f.backend.on("POST", "support/tickets/t2/", Reply::json(ticket("t2", "answered")));
        runSync(f.provider.replyToTicket(QStringLiteral("t2"), std::nullopt, QStringLiteral("Thanks")));
        // t2 moves from second place to the front with its new content, and t1 and t3 keep their
        // order behind it.
        QCOMPARE(subjectsOf(f.provider.tickets()), QStringLiteral("t2:answered t1:t1 t3:t3"));
        QCOMPARE(f.provider.currentTicket()->subject, QStringLiteral("answered"));

        // t9 was not in the loaded list, so there is nothing to move: it is added at the front and
        // the list grows to four.
        f.backend.on("POST", "support/tickets/t9/", Reply::json(ticket("t9")));
        runSync(f.provider.replyToTicket(QStringLiteral("t9"), std::nullopt, QStringLiteral("Hello")));
        QCOMPARE(idsOf(f.provider.tickets()), QStringLiteral("t9 t2 t1 t3"));
        // Each reply notifies twice, once when it starts and once when the list already has its
        // new order.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "t2 t1 t3", "busy", "t9 t2 t1 t3" }));
    }

    void createPutsTheTicketFirst()
    {
        Support f;
        f.loadTickets({ ticket("t1") });
        f.backend.on("POST", "support/tickets/", Reply::json(ticket("t2")));
        // The created ticket is returned, put ahead of the loaded one and made current, all from
        // the one answer.
        const std::optional<SupportTicketModel> created = runSync(f.provider.createTicket(
            std::nullopt, QStringLiteral("m"), QStringLiteral("o1"), QStringLiteral("s")));
        QCOMPARE(created->id, QStringLiteral("t2"));
        QCOMPARE(idsOf(f.provider.tickets()), QStringLiteral("t2 t1"));
        QCOMPARE(f.provider.currentTicket()->id, QStringLiteral("t2"));
    }

    void failedChangesAndLoadsKeepTheState()
    {
        Support f;
        f.loadTickets({ ticket("t1") });
        // The subject "shown" differs from the default "t1", so the check below can recognise this
        // very answer as the ticket still open.
        f.backend.once("GET", "support/tickets/t1/", Reply::json(ticket("t1", "shown")));
        runSync(f.provider.loadTicket(QStringLiteral("t1")));
        f.log.clear();
        // The once() replies above are used up, so the four calls below all meet this error.
        f.backend.setDefaultReply(Reply::error(500, QStringLiteral("down")));

        // The two loads keep their failure to themselves, while the two changes below pass it to
        // the caller.
        QVERIFY(!failureOf(f.provider.loadTicket(QStringLiteral("t1"))));
        QVERIFY(!failureOf(f.provider.loadTickets()));
        QVERIFY(failureOf(
            f.provider.createTicket(std::nullopt, QStringLiteral("m"), std::nullopt, QStringLiteral("s"))));
        QVERIFY(failureOf(f.provider.replyToTicket(QStringLiteral("t1"), std::nullopt, QStringLiteral("m"))));
        QCOMPARE(f.provider.currentTicket()->subject, QStringLiteral("shown"));
        QCOMPARE(idsOf(f.provider.tickets()), QStringLiteral("t1"));
        // One pair per call: even a failing call reports its start and its end, and the list is
        // "t1" each time.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "t1", "busy", "t1", "busy", "t1", "busy", "t1" }));
    }
};

KESTOVA_TEST(SupportServiceTest)
#include "support_service_test.moc"
