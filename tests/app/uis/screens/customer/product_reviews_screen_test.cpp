/*
 * Drives the product reviews page end to end against a stubbed backend: which reviews are shown,
 * how ratings are bounded, and how the review form sends and applies its answer. Each test builds
 * a Reviews fixture with the list that the GET returns, calls open() to push the route, waits
 * until the page leaves loading, and then works on widgets found by object name. The form is
 * looked up from the window, and a null result is how the tests recognise that it has closed. The
 * stubbed GET answer stays the same during a test, so a changed list after submitting comes from
 * the POST answer. Stubs have to be in place before open(), which starts the app if needed and
 * loads the page.
 */
#include "buying_fixture.h"
#include "support/test_registry.h"
#include "toolkit/star_row.h"
#include "uis/screens/customer/product_reviews_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace productreviewsscreentest {

using namespace customertest;
using namespace buyingtest;
using testsupport::click;
using testsupport::RecordedRequest;
using testsupport::waitUntil;

namespace {

// The keys follow the server's JSON, so the same helper serves the listed reviews and the answer
// to a POST. Without a comment argument the key is still there, holding an empty string.
QJsonObject review(const QString &id, const QString &name, int rating, const QString &comment = {})
{
    return QJsonObject {
        { "id", id }, { "customer_name", name }, { "rating", rating }, { "comment", comment }
    };
}

// Adds the two review endpoints of the product "silk" to the customer app. The screen pointer is
// null until open() has run, so states() and text() may only be called after it.
struct Reviews : CustomerApp
{
    ProductReviewsScreen *screen = nullptr;

    explicit Reviews(const QJsonArray &list, const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        backend().on(u"GET"_s, u"products/silk/reviews/"_s, Reply::json(list));
        // Answers like a server that stores one review per customer: the sent rating and comment
        // come back with status 201 under the fixed id "mine". A test whose list already holds
        // "mine" therefore exercises replacing, and one with an empty list exercises adding.
        backend().on(u"POST"_s, u"products/silk/reviews/"_s, [](const RecordedRequest &request) {
            const QJsonObject body = request.jsonObject();
            return Reply::json(
                review(u"mine"_s, u"me"_s, body.value("rating").toInt(), body.value("comment").toString()),
                201);
        });
    }

    void open(const QVariantMap &extra = {})
    {
        // The screenshot test starts the app itself after choosing the theme, so a second start is
        // skipped here.
        if (!harness.isStarted())
            start();
        QVariantMap arguments { { u"slug"_s, u"silk"_s }, { u"title"_s, u"Silk"_s } };
        // Inserting a map overwrites equal keys, so a test can add arguments such as canReview and
        // could also replace the slug or title.
        arguments.insert(extra);
        harness.navigator().pushNamed(routenames::productReviews, arguments);
        harness.settle();
        screen = harness.currentPage<ProductReviewsScreen>();
        QVERIFY(screen);
    }
    PageStates *states() { return screen->findChild<PageStates *>(); }
    QWidget *sheet() { return harness.window()->findChild<QWidget *>(u"reviewForm"_s); }
    // The label must exist: the lookup result is used without a null check, so a misspelt object
    // name crashes instead of failing a comparison.
    QString text(const QString &name)
    {
        return testsupport::readText(screen->findChild<QLabel *>(name)->text());
    }
};

} // namespace

// The class is declared in a source file, so the .moc include at the end is needed for its slots
// to be found and linked.
class ProductReviewsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listWithAverageAndCount()
    {
        Reviews f({ review(u"r1"_s, u"sara"_s, 5, u"Lovely"_s), review(u"r2"_s, QString(), 4),
                    review(u"r3"_s, u"Ali"_s, 4) });
        f.open();
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::content; }));
        // (5 + 4 + 4) / 3 is 4.33, shown with one decimal.
        QCOMPARE(f.text(u"reviewsAverage"_s), u"4.3"_s);
        QCOMPARE(f.text(u"reviewsCount"_s), u"3"_s);
        // open() was called without canReview, and then the write button is not created at all.
        QVERIFY(!f.screen->findChild<QWidget *>(u"reviewsWrite"_s));
        QCOMPARE(f.text(u"reviewsTitle"_s), u"Silk"_s);
    }

    void ratingsOutsideOneToFiveAreClamped()
    {
        Reviews f({ review(u"r1"_s, u"a"_s, 9), review(u"r2"_s, u"b"_s, -2) });
        // The initial rating 12 checks a second clamp, the one for the form, which must start at 5
        // stars.
        f.open({ { u"canReview"_s, true }, { u"initialRating"_s, 12 } });
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::content; }));
        // Shown within 0 to 5: (5 + 0) / 2.
        QCOMPARE(f.text(u"reviewsAverage"_s), u"2.5"_s);
        click(f.screen->findChild<QPushButton *>(u"reviewsWrite"_s));
        f.harness.settle();
        QVERIFY(f.sheet());
        QCOMPARE(f.sheet()->findChild<StarRow *>(u"reviewFormStars"_s)->value(), 5.0);
        click(f.sheet()->findChild<PrimaryButton *>(u"reviewFormSubmit"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"products/silk/reviews/"_s, 1));
        // The clamped value must also be what is sent, not just what the stars show.
        QCOMPARE(f.backend()
                     .requests(u"POST"_s, u"products/silk/reviews/"_s)
                     .first()
                     .jsonObject()
                     .value("rating")
                     .toInt(),
                 5);
    }

    void newReviewFromTheEmptyState()
    {
        Reviews f({});
        f.open({ { u"canReview"_s, true } });
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::empty; }));
        // With no review of one's own the button reads "Review"; editingTheOwnReview() expects
        // "Edit review" in the same place.
        QCOMPARE(f.screen->findChild<QPushButton *>(u"reviewsWrite"_s)->text(), u"Review"_s);
        // The empty state has an action of its own, which must open the same form as the button in
        // the page.
        click(f.screen->findChild<QWidget *>(u"reviewsEmptyAction"_s));
        f.harness.settle();
        QVERIFY(f.sheet());
        QCOMPARE(f.sheet()->findChild<QLabel *>(u"reviewFormHeading"_s)->text(), u"Leave a review"_s);
        QCOMPARE(f.sheet()->findChild<PrimaryButton *>(u"reviewFormSubmit"_s)->label(), u"Submit review"_s);
        QCOMPARE(f.sheet()->findChild<StarRow *>(u"reviewFormStars"_s)->value(), 5.0);
        click(f.sheet()->findChild<PrimaryButton *>(u"reviewFormSubmit"_s));
        // The GET stub still answers with an empty list, so the page can only reach the content
        // state by taking in the review from the POST answer.
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::content; }));
        const QJsonObject body
            = f.backend().requests(u"POST"_s, u"products/silk/reviews/"_s).first().jsonObject();
        // An empty comment is sent as an empty string rather than left out, while order_item_id is
        // left out when the route did not carry one.
        QCOMPARE(body.value("comment").toString(), QString());
        QVERIFY(body.contains("comment"));
        QVERIFY(!body.contains("order_item_id"));
        QVERIFY(waitUntil([&] { return !f.sheet(); }));
    }

    void editingTheOwnReview()
    {
        Reviews f({ review(u"mine"_s, u"me"_s, 3, u"Good"_s) });
        // The rating 3.8 is cut to 3 stars, not rounded to 4, as the form check below shows.
        f.open({ { u"canReview"_s, true },
                 { u"initialRating"_s, 3.8 },
                 { u"initialComment"_s, u"Good"_s },
                 { u"orderItemId"_s, u"item-9"_s } });
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::content; }));
        QCOMPARE(f.screen->findChild<QPushButton *>(u"reviewsWrite"_s)->text(), u"Edit review"_s);
        click(f.screen->findChild<QPushButton *>(u"reviewsWrite"_s));
        f.harness.settle();
        QCOMPARE(f.sheet()->findChild<StarRow *>(u"reviewFormStars"_s)->value(), 3.0);
        QCOMPARE(f.sheet()->findChild<AppTextField *>(u"reviewFormComment"_s)->text(), u"Good"_s);
        QCOMPARE(f.sheet()->findChild<PrimaryButton *>(u"reviewFormSubmit"_s)->label(), u"Update review"_s);
        // The signal is emitted directly, so the test does not depend on where a star is drawn.
        emit f.sheet()->findChild<StarRow *>(u"reviewFormStars"_s)->ratingChosen(4);
        f.sheet()->findChild<AppTextField *>(u"reviewFormComment"_s)->setText(u"  Better now  "_s);
        click(f.sheet()->findChild<PrimaryButton *>(u"reviewFormSubmit"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"products/silk/reviews/"_s, 1));
        const QJsonObject body
            = f.backend().requests(u"POST"_s, u"products/silk/reviews/"_s).first().jsonObject();
        QCOMPARE(body.value("rating").toInt(), 4);
        // The spaces around the typed comment are trimmed before sending.
        QCOMPARE(body.value("comment").toString(), u"Better now"_s);
        QCOMPARE(body.value("order_item_id").toString(), u"item-9"_s);
        // The answer replaces the review with its id.
        QVERIFY(waitUntil([&] { return !f.sheet() && f.text(u"reviewsAverage"_s) == u"4.0"_s; }));
        // Had the answer been appended, the count would be 2 and the average (3 + 4) / 2 = 3.5.
        QCOMPARE(f.text(u"reviewsCount"_s), u"1"_s);
    }

    void aRefusedReviewKeepsTheSheet()
    {
        Reviews f({});
        // Registered after the fixture's own POST answer, and has to take its place for the
        // refusal to be seen.
        f.backend().on(u"POST"_s, u"products/silk/reviews/"_s,
                       Reply::error(400, u"You already reviewed this."_s));
        f.open({ { u"canReview"_s, true } });
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::empty; }));
        click(f.screen->findChild<QPushButton *>(u"reviewsWrite"_s));
        f.harness.settle();
        emit f.sheet()->findChild<StarRow *>(u"reviewFormStars"_s)->ratingChosen(2);
        click(f.sheet()->findChild<PrimaryButton *>(u"reviewFormSubmit"_s));
        QVERIFY(waitUntil([&] { return barText(f.harness.window()) == u"You already reviewed this."_s; }));
        QVERIFY(f.sheet());
        // The chosen 2 stars survive the refusal, so the customer can try again without filling in
        // the form anew.
        QCOMPARE(f.sheet()->findChild<StarRow *>(u"reviewFormStars"_s)->value(), 2.0);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Reviews f({ review(u"r1"_s, u"sara"_s, 5, u"Lovely fabric, fast delivery."_s),
                    review(u"r2"_s, u"Ali"_s, 4) },
                  locale);
        // The theme is set before the start, and open() then finds the app already running.
        f.setDark(dark);
        f.start();
        // A reviewer's name as the reviewer wrote it.
        const testsupport::AllowShownTexts userData { { u"sara"_s } };
        f.open({ { u"canReview"_s, true } });
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::content; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_reviews"_s, locale, dark).isEmpty());
        click(f.screen->findChild<QPushButton *>(u"reviewsWrite"_s));
        f.harness.settle(6);
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_review_form"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(ProductReviewsScreenTest)

} // namespace productreviewsscreentest
#include "product_reviews_screen_test.moc"
