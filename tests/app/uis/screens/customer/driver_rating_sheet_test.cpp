/*
 * Checks the sheet on which a customer rates the driver of a delivered order. The fixture Sheet
 * builds the order from JSON, opens the rating sheet over the current page and offers helpers that
 * tap a star and read back the posted body. The tests cover the starting values, a new and a
 * changed rating, a rating that may not be sent and a refusal by the server. The application must
 * be started before open(), which needs a page to put the sheet on.
 */
#include "classes/models/order/order_model.h"
#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/star_row.h"
#include "uis/screens/customer/driver_rating_sheet.h"
#include "uis/screens/customer/orders_fixture.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace driverratingsheettest {

using namespace orderstest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The "o1" here must match the order id that ratedOrder() uses, or the scripted answers and the
// counted requests would belong to another address.
const QString ratePath = u"orders/o1/rate-driver/"_s;

QJsonObject ratedOrder(const QJsonValue &rating)
{
    QJsonObject json
        = orderJson(u"o1"_s,
                    { { "status", "delivered" },
                      { "shipment", QJsonObject { { "driver_id", "d-7" }, { "driver_name", "Karwan" } } } });
    // An undefined value leaves the key out, which is how an order looks before its driver is
    // rated. An object is inserted as it stands.
    if (!rating.isUndefined())
        json.insert(u"driver_rating"_s, rating);
    return json;
}

struct Sheet : OrdersApp
{
    DriverRatingSheet *sheet = nullptr;
    // Closing may delete the overlay, so it is held in a QPointer that turns null instead of
    // dangling.
    QPointer<BottomSheet> overlay;

    using OrdersApp::OrdersApp;

    void open(const QJsonObject &json)
    {
        // The sheet is handed to the overlay, so it must not be used once the overlay is gone.
        sheet = new DriverRatingSheet(OrderModel::fromJson(json));
        overlay = BottomSheet::open(harness.navigator().currentPage(), sheet, { .fullHeight = true });
        harness.settle();
    }
    StarRow *stars() { return testsupport::findChild<StarRow>(sheet, u"driverRatingStars"_s); }
    AppTextField *comment() { return testsupport::findChild<AppTextField>(sheet, u"driverRatingComment"_s); }
    // Clicks the middle of star `k`, counted from 1. With a size of 34 and a gap of 8, star 4 is
    // at 42 * 3 + 17 = 143. The two numbers have to agree with the row's own layout, or the click
    // lands on another star.
    void tapStar(int k)
    {
        StarRow *row = stars();
        const int size = 34;
        const int spacing = 8;
        int x = (size + spacing) * (k - 1) + size / 2;
        // In a right-to-left layout the first star is at the right edge, so the same distance is
        // measured from there.
        if (row->isRightToLeft())
            x = row->width() - x;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(x, row->height() / 2));
        harness.settle();
    }
    // The body of the request at `index`, counted from 0. It must have arrived already, as at()
    // does not accept an index past the end.
    QJsonObject sent(int index = 0)
    {
        return backend().requests(u"POST"_s, ratePath).at(index).json.toObject();
    }
};

} // namespace

class DriverRatingSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheOrdersRating_data()
    {
        QTest::addColumn<QJsonValue>("rating");
        QTest::addColumn<int>("stars");
        QTest::addColumn<QString>("comment");

        // An order without a rating starts at five stars and an empty comment.
        QTest::newRow("not rated yet") << QJsonValue(QJsonValue::Undefined) << 5 << QString();
        QTest::newRow("rated 2") << QJsonValue(QJsonObject { { "rating", 2 }, { "comment", "Late." } }) << 2
                                 << u"Late."_s;
    }
    void startsFromTheOrdersRating()
    {
        QFETCH(QJsonValue, rating);
        QFETCH(int, stars);
        QFETCH(QString, comment);
        Sheet f;
        f.start();
        f.open(ratedOrder(rating));
        QCOMPARE(int(f.stars()->value()), stars);
        QCOMPARE(f.comment()->text(), comment);
        QCOMPARE(testsupport::findChild<PrimaryButton>(f.sheet, u"driverRatingSubmit"_s)->label(),
                 u"Submit rating"_s);
    }

    void createAndUpdate_data()
    {
        QTest::addColumn<QJsonValue>("rating");
        QTest::addColumn<int>("tap"); // 0: no star tapped
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonObject>("body");

        // A null string means that nothing is typed, so the sheet is submitted untouched and sends
        // its starting value of 5.
        QTest::newRow("create at once") << QJsonValue(QJsonValue::Undefined) << 0 << QString()
                                        << QJsonObject { { "rating", 5 }, { "comment", "" } };
        // Blanks are not a null string, so they are really typed; the expected empty comment shows
        // that they are trimmed away.
        QTest::newRow("blank comment") << QJsonValue(QJsonValue::Undefined) << 3 << u"    "_s
                                       << QJsonObject { { "rating", 3 }, { "comment", "" } };
        // The stored 2 and "Late." must both be replaced, and the spaces around the new comment
        // dropped.
        QTest::newRow("update") << QJsonValue(QJsonObject { { "rating", 2 }, { "comment", "Late." } }) << 4
                                << u"  Better this time. "_s
                                << QJsonObject { { "rating", 4 }, { "comment", "Better this time." } };
    }
    void createAndUpdate()
    {
        QFETCH(QJsonValue, rating);
        QFETCH(int, tap);
        QFETCH(QString, typed);
        QFETCH(QJsonObject, body);
        Sheet f;
        f.start();
        f.open(ratedOrder(rating));
        if (tap)
            f.tapStar(tap);
        if (!typed.isNull())
            testsupport::typeText(f.comment()->findChild<QWidget *>(u"appTextFieldInput"_s), typed);
        // The answer repeats the expected body as the order's new rating, so the sheet receives a
        // consistent order.
        f.backend().on(u"POST"_s, ratePath, Reply::json(ratedOrder(body)));
        click(f.sheet, u"driverRatingSubmit"_s);
        // A closed sheet may be deleted already or just marked as finished; either will do.
        QVERIFY(waitUntil([&] { return f.overlay.isNull() || f.overlay->isFinished(); }));
        QCOMPARE(f.sent(), body);
    }

    void ratingOutsideTheScaleWaitsForAStar()
    {
        Sheet f;
        f.start();
        f.open(ratedOrder(QJsonObject { { "rating", 0 }, { "comment", "" } }));
        // A stored 0 is kept as no stars and is not raised to the default of 5, which is meant for
        // an order without a rating.
        QCOMPARE(int(f.stars()->value()), 0);
        click(f.sheet, u"driverRatingSubmit"_s);
        // There is no event to wait for when nothing should be sent, so a short fixed time is
        // given for a wrong request to turn up.
        QTest::qWait(100);
        QCOMPARE(f.backend().requestCount(u"POST"_s, ratePath), 0);
        f.tapStar(2);
        f.backend().on(u"POST"_s, ratePath, Reply::json(ratedOrder(QJsonObject { { "rating", 2 } })));
        click(f.sheet, u"driverRatingSubmit"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ratePath, 1));
        QCOMPARE(f.sent().value(u"rating"_s).toInt(), 2);
    }

    void refusalKeepsTheSheetOpen()
    {
        Sheet f;
        f.start();
        f.open(ratedOrder(QJsonValue::Undefined));
        f.tapStar(4);
        testsupport::typeText(f.comment()->findChild<QWidget *>(u"appTextFieldInput"_s), u"Fine."_s);
        // The refusal is scripted for one request, so it does not stand in the way of the answer
        // set for the second press.
        f.backend().once(u"POST"_s, ratePath, Reply::error(400, u"The order is not delivered yet."_s));
        click(f.sheet, u"driverRatingSubmit"_s);
        QVERIFY(waitUntil([&] { return MessageBar::of(f.sheet).isShowing(); }));
        QCOMPARE(MessageBar::of(f.sheet).text(), u"The order is not delivered yet."_s);
        // The sheet stays open with the stars and the comment as entered, so the customer can try
        // again without typing anew.
        QVERIFY(!f.overlay->isFinished());
        QCOMPARE(f.sheet->rating(), 4);
        QCOMPARE(f.comment()->text(), u"Fine."_s);
        // A second press sends it again.
        f.backend().on(u"POST"_s, ratePath, Reply::json(ratedOrder(QJsonObject { { "rating", 4 } })));
        click(f.sheet, u"driverRatingSubmit"_s);
        // The refused request counts too, so two are awaited, and the repeated one is at index 1.
        QVERIFY(f.backend().waitForRequests(u"POST"_s, ratePath, 2));
        QCOMPARE(f.sent(1), QJsonObject({ { "rating", 4 }, { "comment", "Fine." } }));
    }
};

KESTOVA_TEST(DriverRatingSheetTest)

} // namespace driverratingsheettest
#include "driver_rating_sheet_test.moc"
