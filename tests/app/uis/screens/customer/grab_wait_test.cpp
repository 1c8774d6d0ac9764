#include "customer_fixture.h"
#include "providers/notifications_provider.h"
#include "support/test_registry.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/notifications_screen.h"
#include "utils/constants/route_names.h"

#include <QLabel>

// A screenshot is the page as it settles, so that two runs grab the same picture: the
// grab waits for an answer on its way, but not for one the test holds on purpose.
namespace grabwaittest {

using namespace customertest;
using testsupport::waitUntil;

namespace {

const QString listPath = u"notifications/"_s;

QJsonObject notification(const QString &id)
{
    return QJsonObject { { "id", id },
                         { "notification_type", "store_news" },
                         { "title", "Title " + id },
                         { "body", "Body " + id },
                         { "payload", QJsonObject {} },
                         { "is_read", false },
                         { "created_at", "2026-03-05T09:07:00Z" } };
}

} // namespace

class GrabWaitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grabWaitsForAnswersButNotForHeldOnes_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("an answer on its way") << false;
        QTest::newRow("an answer the test holds") << true;
    }

    void grabWaitsForAnswersButNotForHeldOnes()
    {
        QFETCH(bool, held);
        CustomerApp f;
        f.start();
        QVERIFY(waitUntil([&] { return !f.harness.read<NotificationsProvider>().isLoading(); }));
        f.harness.settle();
        // Slow enough that a grab which does not wait comes before it.
        f.backend().on(
            u"GET"_s, listPath,
            Reply::json(QJsonArray { notification(u"n1"_s) }).withDelay(std::chrono::milliseconds(700)));
        if (held)
            f.backend().hold(u"GET"_s, listPath);
        f.harness.navigator().pushNamed(routenames::notifications);
        f.harness.settle();
        auto *screen = f.harness.currentPage<NotificationsScreen>();
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return f.backend().requestCount(u"GET"_s, listPath) > 0; }));

        QVERIFY(!testsupport::grabToPng(f.window(), u"grab_wait_notifications"_s, u"en"_s).isEmpty());

        auto *list = testsupport::findChild<RecordList>(screen, u"notificationsList"_s);
        if (held) {
            // Grabbed while it loads, the answer still held.
            QCOMPARE(f.backend().heldCount(), 1);
            QCOMPARE(list->count(), 0);
            f.backend().stopHolding(u"GET"_s, listPath);
        } else {
            QVERIFY(list->isVisible());
            QCOMPARE(list->count(), 1);
            QCOMPARE(testsupport::findChild<QLabel>(list->rowWidget(0), u"notificationCardTitle"_s)->text(),
                     u"Title n1"_s);
        }
        QVERIFY(waitUntil([&] { return list->count() == 1; }));
    }
};

KESTOVA_TEST(GrabWaitTest)

} // namespace grabwaittest
#include "grab_wait_test.moc"
