/*
 * Runs the notifications screen against a small scripted server that remembers which ids were
 * marked read, and checks the cards, the counters, marking one or all as read, and where a tap
 * leads. The customer's home page underneath loads the same list into the same provider, so the
 * fixture's open() waits for that load, clears the request log and only then pushes the screen.
 * Tests call serve() first, replace single answers after it when a request should be refused, and
 * then call open(). State shown while a request runs is checked by holding its answer, and state
 * after it by waiting on the provider's marking flags.
 */
#include "customer_fixture.h"
#include "providers/notifications_provider.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/record_list.h"
#include "toolkit/swipe_action_row.h"
#include "uis/screens/chat/chat_room_screen.h"
#include "uis/screens/customer/notifications_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/count_tile.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "utils/constants/route_names.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <memory>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace notificationsscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString listPath = u"notifications/"_s;
const QString readPath = u"notifications/read/"_s;
const QString readAllPath = u"notifications/read-all/"_s;

// Title and body are derived from the id, so n1 gives "Title n1" and "Body n1" and the order of
// the cards can be read from their texts. The time is 09:07 UTC, which the card shows as 12:07 PM
// in Baghdad, three hours ahead.
QJsonObject notification(const QString &id, bool read, const QString &type = u"store_news"_s,
                         const QJsonObject &payload = {})
{
    return QJsonObject { { "id", id },
                         { "notification_type", type },
                         { "title", "Title " + id },
                         { "body", "Body " + id },
                         { "payload", payload },
                         { "is_read", read },
                         { "created_at", "2026-03-05T09:07:00Z" } };
}

// One running app with its scripted server. screen is null until open() has run, and the card and
// tile lookups depend on it.
struct Notifications : CustomerApp
{
    NotificationsScreen *screen = nullptr;
    // What the server holds: the list, and the ids it has marked read since.
    std::shared_ptr<QSet<QString>> marked = std::make_shared<QSet<QString>>();

    using CustomerApp::CustomerApp;

    // Answers the list as the server holds it (the home page underneath loads it too, at
    // its own time), and marks read as asked.
    void serve(const QJsonArray &list)
    {
        // The handler keeps its own copy of the list but shares the set of marked ids with the two
        // POST handlers. An id marked by a POST is therefore read in the next GET: n1, listed as
        // unread, comes back with is_read true once marked holds it.
        backend().on(u"GET"_s, listPath, [list, marked = marked](const testsupport::RecordedRequest &) {
            QJsonArray answer;
            for (const QJsonValue &each : list) {
                // toObject() gives a separate object, so setting is_read here changes this answer
                // only; the captured list keeps its original values.
                QJsonObject item = each.toObject();
                if (marked->contains(item.value(u"id"_s).toString()))
                    item.insert(u"is_read"_s, true);
                answer.append(item);
            }
            return Reply::json(answer);
        });
        // Records the ids but answers with a fixed marked_count of 1, so no test can draw a
        // conclusion from that number.
        backend().on(u"POST"_s, readPath, [marked = marked](const testsupport::RecordedRequest &request) {
            for (const QJsonValue &id : request.jsonObject().value(u"notification_ids"_s).toArray())
                marked->insert(id.toString());
            return Reply::json(QJsonObject { { "marked_count", 1 } });
        });
        // Adds the ids of the whole list, including those already read. The set drops duplicates,
        // so repeating this has no further effect.
        backend().on(u"POST"_s, readAllPath, [list, marked = marked](const testsupport::RecordedRequest &) {
            for (const QJsonValue &each : list)
                marked->insert(each.toObject().value(u"id"_s).toString());
            return Reply::json(QJsonObject { { "marked_count", 1 } });
        });
    }

    // `settled`: waits for the loads of the home page underneath and of the screen.
    void open(bool settled = true)
    {
        if (!harness.isStarted())
            start();
        // The home page underneath loads the list once: let it end first.
        const std::optional<UserProfile> &user = harness.read<AuthProvider>().user();
        // Only a signed-in customer gets this wait. In the other roles no list request from the
        // page underneath is expected, and waiting for one would run into the time limit.
        if (settled && user && user->role == AppRole::customer)
            testsupport::expectInTime(waitUntil([&] {
                                          return backend().requestCount(u"GET"_s, listPath) > 0
                                              && !provider().isLoading();
                                      }),
                                      "the home page's notifications to load");
        harness.settle();
        // Forgets the home page's request. Without this the wait below could be met by the earlier
        // load, and a test that expects exactly one GET would count two.
        backend().clearRequests();
        harness.navigator().pushNamed(routenames::notifications);
        harness.settle();
        screen = harness.currentPage<NotificationsScreen>();
        // The screen's own load has answered: a later answer would replace what a test marks.
        if (settled)
            testsupport::expectInTime(waitUntil([&] {
                                          return backend().requestCount(u"GET"_s, listPath) > 0
                                              && !provider().isLoading();
                                      }),
                                      "the notifications to load");
        harness.settle();
    }

    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"notificationsList"_s); }
    QWidget *card(int index) { return list()->rowWidget(index); }
    // Looks inside one card only, since the same object names occur in every card. The default
    // type is enough for clicks and visibility; tests name a class when they need its own methods.
    template<class T = QWidget> T *part(int index, const QString &name)
    {
        return testsupport::findChild<T>(card(index), name);
    }
    QString text(int index, const QString &name)
    {
        return testsupport::readText(part<QLabel>(index, name)->text());
    }
    // Visibility is taken relative to the card, so a card outside the visible part of the list
    // gives the same result. The part has to exist even when hidden.
    bool partShown(int index, const QString &name) { return part(index, name)->isVisibleTo(card(index)); }
    // Reads the state the card publishes as a property. An invalid QVariant converts to false, so
    // a card without the property would count as read.
    bool unread(int index) { return card(index)->property("unread").toBool(); }
    QString tile(const QString &name) { return testsupport::findChild<CountTile>(screen, name)->value(); }
    QString message() { return MessageBar::of(harness.window()).text(); }
    NotificationsProvider &provider() { return harness.read<NotificationsProvider>(); }
    // Index -1 picks the latest request: with two sent it reads entry 1. At least one mark-read
    // POST must have been recorded, so tests wait for it before calling this.
    QStringList sentIds(int index = -1)
    {
        const QList<testsupport::RecordedRequest> sent = backend().requests(u"POST"_s, readPath);
        QStringList ids;
        for (const QJsonValue &id :
             sent.at(index < 0 ? sent.size() - 1 : index).jsonObject().value(u"notification_ids"_s).toArray())
            ids.append(id.toString());
        return ids;
    }
};

} // namespace

class NotificationsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listWithCounts()
    {
        Notifications f;
        // Two of the three are unread, which gives the tiles 2 and 3. The read one sits in the
        // middle, so its different look cannot come from its being first or last.
        f.serve(QJsonArray { notification(u"n1"_s, false), notification(u"n2"_s, true),
                             notification(u"n3"_s, false) });
        f.open();
        QVERIFY(waitUntil([&] { return f.shows(u"notificationsList"_s) && f.card(2); }));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"Notifications"_s);
        QCOMPARE(f.tile(u"notificationsUnread"_s), u"2"_s);
        QCOMPARE(f.tile(u"notificationsTotal"_s), u"3"_s);
        QCOMPARE(testsupport::findChild<CountTile>(f.screen, u"notificationsTotal"_s)->label(), u"Total"_s);
        QVERIFY(f.shows(u"notificationsMarkAll"_s));
        QCOMPARE(testsupport::findChild<QPushButton>(f.screen, u"notificationsMarkAll"_s)->text(),
                 u"Mark all read"_s);

        // In the server's order; the server's texts for a type without one of its own.
        QCOMPARE(f.text(0, u"notificationCardTitle"_s), u"Title n1"_s);
        QCOMPARE(f.text(0, u"notificationCardBody"_s), u"Body n1"_s);
        QCOMPARE(f.text(1, u"notificationCardTitle"_s), u"Title n2"_s);
        // Local time (Baghdad), US English.
        QCOMPARE(f.text(0, u"notificationCardTime"_s), u"Mar 5, 12:07 PM"_s);
        // Unread: NEW and the button; read: the word, and the card stands back.
        QVERIFY(f.partShown(0, u"notificationCardNew"_s));
        QCOMPARE(f.part<Pill>(0, u"notificationCardNew"_s)->color(), toneColor(Tone::success));
        QVERIFY(f.partShown(0, u"notificationCardMarkRead"_s));
        QVERIFY(!f.partShown(0, u"notificationCardRead"_s));
        QVERIFY(!f.partShown(1, u"notificationCardNew"_s));
        QVERIFY(!f.partShown(1, u"notificationCardMarkRead"_s));
        QVERIFY(f.partShown(1, u"notificationCardRead"_s));
        QCOMPARE(f.text(1, u"notificationCardRead"_s), u"Read"_s);
        auto *readEffect = qobject_cast<QGraphicsOpacityEffect *>(
            f.part<AppCard>(1, u"notificationCardSurface"_s)->graphicsEffect());
        QVERIFY(readEffect);
        QCOMPARE(readEffect->opacity(), 0.55);
        // An unread card carries an opacity effect as well, at 1.0, so the state shows in the
        // value and not in whether an effect is present.
        auto *unreadEffect = qobject_cast<QGraphicsOpacityEffect *>(
            f.part<AppCard>(0, u"notificationCardSurface"_s)->graphicsEffect());
        QCOMPARE(unreadEffect->opacity(), 1.0);
        // open() cleared the log before pushing the screen, so this counts the screen's own load
        // and shows that it asked just once.
        QCOMPARE(f.backend().requestCount(u"GET"_s, listPath), 1);
    }

    // Loading while the first answer is out; a refused load shows the failure and a retry,
    // never the empty state, and no message; the retry loads again.
    void failedFirstLoadShowsTheFailureAndARetry()
    {
        Notifications f;
        f.backend().on(u"GET"_s, listPath, Reply::error(500, u"Down."_s));
        // Held before the app starts, so the home page's request is caught as well and the
        // provider cannot be filled before the screen opens.
        f.backend().hold(u"GET"_s, listPath);
        // With the answers held, the waits in open() could not be met, so this test opens without
        // them and does its own waiting.
        f.open(false);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, listPath, 1));
        QVERIFY(waitUntil([&] { return f.shows(u"notificationsLoading"_s); }));
        QVERIFY(!f.shows(u"notificationsMarkAll"_s));
        f.backend().stopHolding(u"GET"_s, listPath);
        QVERIFY(waitUntil([&] { return f.shows(u"notificationsError"_s); }));
        QVERIFY(!f.shows(u"notificationsEmpty"_s));
        QVERIFY(!MessageBar::of(f.harness.window()).isShowing());

        // The retry loads again. The home page underneath asked for the same list and was
        // held too: its failed answer may still be on its way.
        QVERIFY(waitUntil([&] { return !f.provider().isLoading(); }));
        f.harness.settle();
        // Replaces the standing 500 for the list. This has to come after the failed answers are
        // in; the retry below is then the first request to get the list.
        f.serve(QJsonArray { notification(u"n1"_s, false) });
        click(testsupport::findChild<NetworkErrorWidget>(f.screen, u"notificationsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.shows(u"notificationsList"_s) && f.card(0); }));
    }

    // The button, a swipe on an unread card and a swipe on a read one all send one
    // mark-read request for that id; the card stays in the list, read, and the app-bar
    // action goes once nothing is unread.
    void markingOne_data()
    {
        // "how" selects the gesture and "index" the card: 0 is the unread n1, 1 the read n2.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("index");
        QTest::newRow("button") << "button" << 0;
        QTest::newRow("swipe") << "swipe" << 0;
        QTest::newRow("swipe on a read card") << "swipe" << 1;
        QTest::newRow("swipe short of the threshold") << "short swipe" << 0;
    }

    void markingOne()
    {
        QFETCH(QString, how);
        QFETCH(int, index);
        Notifications f;
        f.serve(QJsonArray { notification(u"n1"_s, false), notification(u"n2"_s, true) });
        f.open();
        QVERIFY(waitUntil([&] { return f.card(1) != nullptr; }));
        // Fetched once and used again after the request, which relies on the row widget surviving
        // the change from unread to read.
        auto *swipe = f.part<SwipeActionRow>(index, u"notificationCardSwipe"_s);
        // A full swipe is played at 0.5 and a short one at 0.2. The first has to mark the card and
        // the second must not, so the threshold is expected to lie between them.
        if (how == u"button")
            click(f.part(index, u"notificationCardMarkRead"_s));
        else
            swipe->swipe(how == u"swipe" ? 0.5 : 0.2);
        if (how == u"short swipe") {
            // Nothing is expected to happen here, so there is nothing to wait for; the extra
            // rounds give a wrongly sent request time to show up before the count is compared with
            // 0.
            f.harness.settle(5);
            QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 0);
            QVERIFY(f.unread(0));
            return;
        }
        QVERIFY(f.backend().waitForRequests(u"POST"_s, readPath, 1));
        const QString id = index == 0 ? u"n1"_s : u"n2"_s;
        QCOMPARE(f.sentIds(), QStringList { id });
        // The card already reads as read while the request runs. The checks below are about the
        // final state, so they wait until the provider has finished with this id.
        QVERIFY(waitUntil([&] { return !f.provider().isMarking(id); }));
        f.harness.settle();
        // Never removed: the card springs back and both stay.
        QCOMPARE(f.list()->count(), 2);
        QVERIFY(waitUntil([&] { return swipe->offset() == 0; }));
        QVERIFY(!f.unread(index));
        // The action stays while another is unread.
        QCOMPARE(f.unread(0), index != 0);
        QCOMPARE(f.shows(u"notificationsMarkAll"_s), index != 0);
        QCOMPARE(f.tile(u"notificationsUnread"_s), index == 0 ? u"0"_s : u"1"_s);
        QCOMPARE(f.harness.currentPage<NotificationsScreen>(), f.screen);
    }

    // While the request runs the card shows a spinner instead of its button; a refusal
    // puts it back to unread and says so.
    void refusedMarkReadRollsBack()
    {
        Notifications f;
        f.serve(QJsonArray { notification(u"n1"_s, false) });
        // Set after serve(), so it replaces the handler that would have recorded the id; the
        // server goes on holding n1 as unread.
        f.backend().on(u"POST"_s, readPath, Reply::error(500, u"No."_s));
        f.backend().hold(u"POST"_s, readPath);
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        click(f.part(0, u"notificationCardMarkRead"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, readPath, 1));
        f.harness.settle();
        // The card switches to read before the server has answered. Neither the button nor the
        // word "Read" may show yet, only the spinner, because the change can still be undone.
        QVERIFY(!f.unread(0));
        QVERIFY(f.partShown(0, u"notificationCardSpinner"_s));
        QVERIFY(!f.partShown(0, u"notificationCardMarkRead"_s));
        QVERIFY(!f.partShown(0, u"notificationCardRead"_s));
        f.backend().stopHolding(u"POST"_s, readPath);
        // The message is the app's own text; the server's "No." is not what the user sees.
        QVERIFY(waitUntil([&] { return f.message() == u"Unable to update notification state."_s; }));
        f.harness.settle();
        QVERIFY(f.unread(0));
        QVERIFY(f.partShown(0, u"notificationCardMarkRead"_s));
        QVERIFY(!f.partShown(0, u"notificationCardSpinner"_s));
        QCOMPARE(f.tile(u"notificationsUnread"_s), u"1"_s);
        QVERIFY(f.shows(u"notificationsMarkAll"_s));
    }

    void markAllRead_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    // Every card reads as read at once and the action is busy while the request runs; a
    // refusal puts back exactly the earlier state.
    void markAllRead()
    {
        QFETCH(bool, refused);
        Notifications f;
        f.serve(QJsonArray { notification(u"n1"_s, false), notification(u"n2"_s, true),
                             notification(u"n3"_s, false) });
        // Must come after serve(), which sets the accepting handler for the same path. Holding
        // works the same way for either answer.
        if (refused)
            f.backend().on(u"POST"_s, readAllPath, Reply::error(500, u"No."_s));
        f.backend().hold(u"POST"_s, readAllPath);
        f.open();
        QVERIFY(waitUntil([&] { return f.card(2) != nullptr; }));
        click(f.screen, u"notificationsMarkAll"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, readAllPath, 1));
        f.harness.settle();
        // All three read as read and the tile is at 0 while the answer is still held, so this
        // state comes from the app alone.
        QVERIFY(!f.unread(0) && !f.unread(1) && !f.unread(2));
        QCOMPARE(f.tile(u"notificationsUnread"_s), u"0"_s);
        QVERIFY(f.shows(u"notificationsMarkAllSpinner"_s));
        QVERIFY(!f.shows(u"notificationsMarkAll"_s));

        f.backend().stopHolding(u"POST"_s, readAllPath);
        QVERIFY(waitUntil([&] { return !f.provider().isMarkingAll(); }));
        f.harness.settle();
        QVERIFY(!f.shows(u"notificationsMarkAllSpinner"_s));
        // Going back must restore each card's own earlier state. n2 was read before the click and
        // stays read, while n1 and n3 return to unread, so the tile shows 2 and not 3.
        if (refused) {
            QCOMPARE(f.message(), u"Unable to mark all notifications as read."_s);
            QVERIFY(f.unread(0));
            QVERIFY(!f.unread(1));
            QVERIFY(f.unread(2));
            QCOMPARE(f.tile(u"notificationsUnread"_s), u"2"_s);
            QVERIFY(f.shows(u"notificationsMarkAll"_s));
        } else {
            QVERIFY(!f.unread(0) && !f.unread(2));
            QVERIFY(!f.shows(u"notificationsMarkAll"_s));
        }
        QCOMPARE(f.backend().requestCount(u"POST"_s, readAllPath), 1);
    }

    // Where a tap leads, by role, type and payload: the page pushed on top of the list
    // (its class), or the list itself when nothing applies.
    void following_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("argument");

        // Most rows reuse this payload, including those where the type or role must win over the
        // order id it carries.
        const QJsonObject order { { "order_id", "o-42" } };
        QTest::newRow("order") << "customer"
                               << "order_status" << order << false << "OrderDetailScreen"
                               << "o-42";
        // The type decides before the payload does: an admin lands on the admin shell although an
        // order id is there to follow.
        QTest::newRow("admin type for an admin")
            << "admin"
            << "admin_refund_requested" << order << false << "AdminShellScreen"
            << "";
        // The same notification in the wrong role leads nowhere. It must not fall back to the
        // order either, although the payload names one; the merchant row below does the same for a
        // driver type.
        QTest::newRow("admin type for a customer")
            << "customer"
            << "admin_refund_requested" << order << false << "NotificationsScreen"
            << "";
        QTest::newRow("driver type for a driver")
            << "driver"
            << "driver_shipment_assigned" << QJsonObject {} << false << "DriverShellScreen"
            << "";
        QTest::newRow("driver type for a merchant")
            << "merchant"
            << "driver_shipment_assigned" << order << false << "NotificationsScreen"
            << "";
        // The type prefix is matched with its case, so "Admin_" is treated like an ordinary type
        // and the order id is followed.
        QTest::newRow("Admin_ is no admin type") << "customer"
                                                 << "Admin_notice" << order << false << "OrderDetailScreen"
                                                 << "o-42";
        // A room id is followed ahead of an order id when both are given, and the number 7 arrives
        // at the page as the text "7".
        QTest::newRow("room") << "customer"
                              << "chat_message" << QJsonObject { { "room_id", 7 }, { "order_id", "o-1" } }
                              << false << "ChatRoomScreen"
                              << "7";
        // An empty room id counts as absent, so the next target, the order, is used; a numeric
        // order id is turned into text as well.
        QTest::newRow("empty room, numeric order")
            << "customer"
            << "order_status" << QJsonObject { { "room_id", "" }, { "order_id", 42 } } << false
            << "OrderDetailScreen"
            << "42";
        // The slug is followed and the "screen" entry is not. This is also the one row whose
        // notification is already read, which takes the branch without a mark-read request.
        QTest::newRow("product") << "customer"
                                 << "product_published"
                                 << QJsonObject { { "product_slug", "red-silk" }, { "screen", "cart" } }
                                 << true << "ProductDetailScreen"
                                 << "red-silk";
        // A "screen" entry alone opens nothing, so the tap only marks the notification as read.
        QTest::newRow("nothing to follow")
            << "customer"
            << "promotion" << QJsonObject { { "screen", "orders" } } << false << "NotificationsScreen"
            << "";
    }

    void following()
    {
        QFETCH(QString, role);
        QFETCH(QString, type);
        QFETCH(QJsonObject, payload);
        QFETCH(bool, read);
        QFETCH(QString, page);
        QFETCH(QString, argument);
        Notifications f(role);
        f.serve(QJsonArray { notification(u"n1"_s, read, type, payload) });
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        click(f.part<AppCard>(0, u"notificationCardSurface"_s));
        // Tapping a read card navigates without any request. For an unread one the test waits
        // until marking has ended, since the target page and the final read state are checked
        // after it.
        if (read) {
            QVERIFY(waitUntil([&] { return f.harness.navigator().currentPage() != f.screen; }));
            QCOMPARE(f.backend().requestCount(u"POST"_s, readPath), 0);
        } else {
            QVERIFY(f.backend().waitForRequests(u"POST"_s, readPath, 1));
            QCOMPARE(f.sentIds(), QStringList { u"n1"_s });
            QVERIFY(waitUntil([&] { return !f.provider().isMarking(u"n1"_s); }));
        }
        f.harness.settle(3);
        QWidget *top = f.harness.navigator().currentPage();
        // Comparing the class name lets the rows name pages, such as the admin and driver shells,
        // whose headers are not included here.
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), page);
        // Staying put means the very same screen object is still on top, not a second list pushed
        // over the first.
        if (page == u"NotificationsScreen"_s) {
            QCOMPARE(top, f.screen);
        } else {
            // Pushed on top of the list: going back returns to it.
            QVERIFY(f.harness.navigator().canPop());
        }
        // At most one of these casts succeeds, depending on the page. Rows that end on a shell or
        // on the list match none of them, which is why their argument is left empty.
        if (auto *order = qobject_cast<OrderDetailScreen *>(top))
            QCOMPARE(order->orderId(), argument);
        if (auto *room = qobject_cast<ChatRoomScreen *>(top))
            QCOMPARE(room->roomId(), argument);
        if (auto *product = qobject_cast<ProductDetailScreen *>(top))
            QCOMPARE(product->slug(), argument);
        // Holds for every row: the tap leaves the notification read even where it opens no page.
        QVERIFY(f.provider().notifications().first().isRead);
    }

    // A refused mark-read does not stop the way to the page; the message is shown and
    // the notification reads as unread again.
    void refusedMarkReadStillFollows()
    {
        Notifications f;
        f.serve(QJsonArray { notification(u"n1"_s, false, u"order_status"_s, { { "order_id", "o-9" } }) });
        f.backend().on(u"POST"_s, readPath, Reply::error(500, u"No."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        click(f.part<AppCard>(0, u"notificationCardSurface"_s));
        QVERIFY(waitUntil([&] { return f.harness.navigator().currentPage() != f.screen; }));
        QCOMPARE(QString::fromLatin1(f.harness.navigator().currentPage()->metaObject()->className()),
                 u"OrderDetailScreen"_s);
        // Checked without another wait, so the refusal has to be in, and its message showing, by
        // the time the page has changed.
        QCOMPARE(f.message(), u"Unable to update notification state."_s);
        QVERIFY(!f.provider().notifications().first().isRead);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Starts in the other language and, further down, in the other theme, and switches only
        // when the cards exist. The picture therefore shows that open cards follow a change of
        // locale and theme, not just that they start out right.
        Notifications f(u"customer"_s, locale == u"en"_s ? u"ar"_s : u"en"_s);
        // A fixed answer is enough here because this test marks nothing as read.
        f.backend().on(u"GET"_s, listPath,
                       Reply::json(QJsonArray {
                           notification(u"n1"_s, false, u"order_status_changed"_s,
                                        { { "order_id", "o-002" }, { "status", "confirmed" } }),
                           merged(notification(u"n2"_s, false, u"promotion"_s),
                                  { { "title", "تخفيضات الشتاء" }, { "body", "خصم 10٪ بالرمز WELCOME10" } }),
                           merged(notification(u"n3"_s, true, u"store_news"_s),
                                  { { "title", "New fabrics at Baghdad Silk" },
                                    { "body", "Forty new silk colours arrived." } }),
                       }));
        f.setDark(!dark);
        f.start();
        f.open();
        // The cards must be built before the switch below; otherwise they would be created in the
        // final language and the change would go untested.
        QVERIFY(waitUntil([&] { return f.card(2) != nullptr; }));
        f.setLocale(locale);
        f.setDark(dark);
        f.harness.settle(3);
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"notifications"_s, locale, dark).isEmpty());
        QCOMPARE(f.screen->layoutDirection(), locale == u"en"_s ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), f.t(u"notifications"_s));
        // The server sent "Title n1", but this type has a text of its own in the app, so the title
        // is the translated one in the current language.
        QCOMPARE(f.text(0, u"notificationCardTitle"_s), f.t(u"notification_order_status_updated"_s));
    }
};

KESTOVA_TEST(NotificationsScreenTest)

} // namespace notificationsscreentest
#include "notifications_screen_test.moc"
