// Who a failed request says did not answer: the network or the server.
#include "services/network/connection_state.h"
#include "services/network/http_error.h"
#include "support/test_registry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = HttpError::Kind;

Q_DECLARE_METATYPE(std::optional<ConnectionState>)

class ConnectionStateTest : public QObject
{
    Q_OBJECT

private slots:
    // Without a network every unanswered failure is the network's. With one, failures
    // before the connection was made are still the network's; a host that refuses, a
    // transfer that stood still after connecting, or a gateway that says the server is
    // down is the server's. An answer (a refusal, a fault) says nothing new.
    void whoDidNotAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<std::optional<ConnectionState>>("networkUp");
        QTest::addColumn<std::optional<ConnectionState>>("networkDown");

        const std::optional<ConnectionState> offline = ConnectionState::offline;
        const std::optional<ConnectionState> server = ConnectionState::serverNotAnswering;
        const std::optional<ConnectionState> nothing;
        QTest::newRow("no route or name") << int(Kind::connectionError) << 0 << offline << offline;
        QTest::newRow("no connection in time") << int(Kind::connectionTimeout) << 0 << offline << offline;
        QTest::newRow("refused or closed") << int(Kind::connectionRefused) << 0 << server << offline;
        QTest::newRow("unanswered") << int(Kind::receiveTimeout) << 0 << server << offline;
        QTest::newRow("not sent") << int(Kind::sendTimeout) << 0 << server << offline;
        QTest::newRow("bad gateway") << int(Kind::badResponse) << 502 << server << server;
        QTest::newRow("unavailable") << int(Kind::badResponse) << 503 << server << server;
        QTest::newRow("gateway time-out") << int(Kind::badResponse) << 504 << server << server;
        QTest::newRow("server fault") << int(Kind::badResponse) << 500 << nothing << nothing;
        QTest::newRow("not found") << int(Kind::badResponse) << 404 << nothing << nothing;
        QTest::newRow("too large") << int(Kind::answerTooLarge) << 0 << nothing << nothing;
        QTest::newRow("anything else unanswered") << int(Kind::unknown) << 0 << offline << offline;
        QTest::newRow("anything else answered") << int(Kind::unknown) << 200 << nothing << nothing;
    }

    void whoDidNotAnswer()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(std::optional<ConnectionState>, networkUp);
        QFETCH(std::optional<ConnectionState>, networkDown);
        std::optional<HttpResponse> answer;
        if (status)
            answer = HttpResponse { .statusCode = status };
        const HttpError error(Kind(kind), "GET", QUrl(u"https://api.example.iq/api/v1/orders/"_s), answer);
        QCOMPARE(connectionStateAfter(error, true), networkUp);
        QCOMPARE(connectionStateAfter(error, false), networkDown);
    }

    // A server on this machine needs no network; one elsewhere needs an interface that
    // reaches beyond this machine, which the loopback one never does.
    void aServerOnThisMachineNeedsNoNetwork()
    {
        QVERIFY(hasNetworkFor(QUrl(u"http://127.0.0.1:8000/api/v1/"_s)));
        QVERIFY(hasNetworkFor(QUrl(u"http://localhost:8000/api/v1/"_s)));
        QVERIFY(hasNetworkFor(QUrl(u"http://[::1]:8000/api/v1/"_s)));
    }
};

KESTOVA_TEST(ConnectionStateTest)
#include "connection_state_test.moc"
