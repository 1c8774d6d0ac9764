// The demo backend put back to its seed in place, as test programs that try many things
// on the seed one after another use it: the records, the tokens and the address as a
// fresh start would have them; and a backend started without asking for it cannot be
// put back by anything.

#include "support/test_registry.h"
#include "support/wait_until.h"
#include "tools/demo_backend/demo_backend_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class BackendResetTest : public QObject
{
    Q_OBJECT

    QNetworkAccessManager _network;

    struct Answer
    {
        int status = 0;
        QJsonObject json;
    };

    Answer send(const QUrl &base, const QByteArray &method, const QString &path, const QString &token = {},
                const QJsonObject &body = {})
    {
        QNetworkRequest request(base.resolved(QUrl(path)));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = _network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        Answer answer;
        if (testsupport::waitUntil([&] { return reply->isFinished(); }, 20s)) {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.json = QJsonDocument::fromJson(reply->readAll()).object();
        }
        reply->deleteLater();
        return answer;
    }

    QString signIn(const QUrl &base)
    {
        return send(base, "POST", u"auth/login/"_s, {},
                    { { "phone_number", QLatin1String(demoaccounts::customer.phone) },
                      { "password", QLatin1String(demoaccounts::customer.password) } })
            .json.value(u"data"_s)
            .toObject()
            .value(u"access_token"_s)
            .toString();
    }

    int unread(const QUrl &base, const QString &token)
    {
        const Answer answer = send(base, "GET", u"notifications/unread-count/"_s, token);
        return answer.status == 200 ? answer.json.value(u"data"_s).toObject().value(u"unread_count"_s).toInt()
                                    : -1;
    }

private Q_SLOTS:
    void resetGivesTheSeedBackOnTheSameAddress()
    {
        DemoBackendProcess backend(DemoBackendProcess::resettable());
        QVERIFY2(backend.isRunning(), qPrintable(backend.error()));
        const QUrl base = backend.baseUrl();
        const QString before = signIn(base);
        QVERIFY(!before.isEmpty());
        const int seeded = unread(base, before);
        QVERIFY2(seeded > 0, "the seed gives the customer unread notifications");

        // Twice in a row: the second reset starts from the first one's server.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(send(base, "POST", u"notifications/read-all/"_s, signIn(base)).status, 200);
            QCOMPARE(unread(base, signIn(base)), 0);

            QVERIFY2(backend.reset(), qPrintable(backend.error()));
            _network.clearConnectionCache();
            QCOMPARE(backend.baseUrl(), base);
            QVERIFY(backend.isRunning());
            // The tokens of before are gone with the state they were issued over.
            QCOMPARE(send(base, "GET", u"notifications/unread-count/"_s, before).status, 401);
            QCOMPARE(unread(base, signIn(base)), seeded);
        }
    }

    void withoutTheOptionNothingPutsItBack()
    {
        DemoBackendProcess backend;
        QVERIFY2(backend.isRunning(), qPrintable(backend.error()));
        const QUrl base = backend.baseUrl();
        const QString token = signIn(base);
        QVERIFY(unread(base, token) > 0);
        QCOMPARE(send(base, "POST", u"notifications/read-all/"_s, token).status, 200);

        // The line is written but nobody reads it: no answer, and the state stays.
        QVERIFY(!backend.reset(300ms));
        QCOMPARE(unread(base, token), 0);
    }
};

KESTOVA_TEST(BackendResetTest)
#include "backend_reset_test.moc"
