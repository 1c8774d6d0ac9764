/*
 * Drives the reviews provider through its repository and API against a scripted backend, and
 * checks the lists held per product, the bodies sent and the notifications raised. Each case
 * builds its own fixture, scripts the replies it needs before making a call, finishes that call
 * with runSync() or failureOf(), and then reads the provider, the last request or the log. The log
 * takes a snapshot at each notification, so it shows the order of events as well as the state the
 * listeners could see.
 */
#include "apis/reviews_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/reviews_provider.h"
#include "repositories/reviews_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QJsonDocument>

using namespace testsupport;

namespace {

struct Reviews : ServiceBackend
{
    // Each member is built from the one above it, so the declaration order matters: the log goes
    // last because it points at the provider, and is destroyed first for the same reason.
    ReviewsApi api { client };
    ReviewsRepository repository { api };
    ReviewsProvider provider { repository };
    // While the provider is busy the entry is "busy"; otherwise it is the ids held for "shirt",
    // whichever product the notification was about.
    NotificationLog log { &provider, [this] {
                             return provider.isBusy() ? QStringLiteral("busy")
                                                      : idsOf(provider.reviewsFor(QStringLiteral("shirt")));
                         } };
};

} // namespace

class ReviewsServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productNeverLoadedHasNoReviews()
    {
        Reviews f;
        QVERIFY(f.provider.reviewsFor(QStringLiteral("shirt")).isEmpty());
        // Asking for a product's reviews does not start a load by itself.
        QCOMPARE(f.backend.requestCount(), 0);
    }

    void listsAreKeptPerProduct()
    {
        Reviews f;
        f.backend.on("GET", "products/shirt/reviews/",
                     Reply::json(QJsonArray { withId("v1"), withId("v2") }));
        f.backend.on("GET", "products/scarf/reviews/", Reply::json(QJsonArray { withId("v3") }));
        runSync(f.provider.loadReviews(QStringLiteral("shirt")));
        // The second load must add a list beside the first one, not replace it.
        runSync(f.provider.loadReviews(QStringLiteral("scarf")));
        QCOMPARE(idsOf(f.provider.reviewsFor(QStringLiteral("shirt"))), QStringLiteral("v1 v2"));
        QCOMPARE(idsOf(f.provider.reviewsFor(QStringLiteral("scarf"))), QStringLiteral("v3"));
    }

    void failingLoadKeepsTheEarlierList()
    {
        Reviews f;
        f.backend.once("GET", "products/shirt/reviews/", Reply::json(QJsonArray { withId("v1") }));
        runSync(f.provider.loadReviews(QStringLiteral("shirt")));
        // Drops the entries of the successful load, so the log below covers the failing one alone.
        f.log.clear();
        f.backend.on("GET", "products/shirt/reviews/", Reply::error(500, QStringLiteral("down")));
        // The provider swallows a failed load: the caller sees no error, and the log shows just
        // the busy start and the end with "v1" still held.
        QVERIFY(!failureOf(f.provider.loadReviews(QStringLiteral("shirt"))));
        QCOMPARE(f.log.seen(), (QStringList { "busy", "v1" }));
    }

    void submittedReviewPatchesTheList_data()
    {
        QTest::addColumn<QString>("loaded"); // "" for never loaded
        QTest::addColumn<QString>("answerId");
        QTest::addColumn<QString>("expected");
        // With v1 and v2 held, an answer with the unknown id v9 is put in front, giving "v9 v1
        // v2".
        QTest::newRow("new id goes first") << "v1 v2"
                                           << "v9"
                                           << "v9 v1 v2";
        // The ids are the same before and after here, so it is the comment check at the end that
        // proves v2 was replaced.
        QTest::newRow("known id replaced in place") << "v1 v2 v3"
                                                    << "v2"
                                                    << "v1 v2 v3";
        QTest::newRow("never loaded") << ""
                                      << "v9"
                                      << "v9";
    }

    void submittedReviewPatchesTheList()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, answerId);
        QFETCH(QString, expected);
        Reviews f;
        if (!loaded.isEmpty()) {
            QJsonArray list;
            // Every loaded review says "old", so finding "new" under the answer's id shows that
            // the held review now has the answer's content.
            for (const QString &id : loaded.split(u' '))
                list.append(withId(id, { { "comment", "old" } }));
            f.backend.once("GET", "products/shirt/reviews/", Reply::json(list));
            runSync(f.provider.loadReviews(QStringLiteral("shirt")));
        }
        f.backend.on("POST", "products/shirt/reviews/",
                     Reply::json(withId(answerId, { { "comment", "new" }, { "rating", 4 } })));
        runSync(f.provider.submitReview(QStringLiteral("shirt"), QStringLiteral("new"), std::nullopt, 4));
        const QList<ReviewModel> reviews = f.provider.reviewsFor(QStringLiteral("shirt"));
        QCOMPARE(idsOf(reviews), expected);
        QCOMPARE(commentOf(reviews, answerId), QStringLiteral("new"));
    }

    void reviewBody_data()
    {
        QTest::addColumn<QString>("comment");
        // A QVariant can tell "no item" (invalid) from "an item with an empty id" (valid, empty
        // text), which a plain QString column could not.
        QTest::addColumn<QVariant>("orderItemId"); // invalid: none
        QTest::addColumn<QString>("body");
        QTest::newRow("empty comment still sent, no item")
            << "" << QVariant() << R"({"comment":"","rating":5})";
        // An empty id is passed as a filled optional, yet the body must lack "order_item_id" just
        // as if none had been given.
        QTest::newRow("empty item id left out") << "ok" << QVariant("") << R"({"comment":"ok","rating":5})";
        QTest::newRow("item id") << "ok" << QVariant("i1")
                                 << R"({"comment":"ok","order_item_id":"i1","rating":5})";
    }

    void reviewBody()
    {
        QFETCH(QString, comment);
        QFETCH(QVariant, orderItemId);
        QFETCH(QString, body);
        Reviews f;
        f.backend.on("POST", "products/shirt/reviews/", Reply::json(withId("v1")));
        const std::optional<QString> item
            = orderItemId.isValid() ? std::optional(orderItemId.toString()) : std::nullopt;
        runSync(f.provider.submitReview(QStringLiteral("shirt"), comment, item, 5));
        // QJsonObject keeps its keys sorted, so the compact text has a fixed order (comment,
        // order_item_id, rating) and can be compared as a string.
        QCOMPARE(QString::fromUtf8(
                     QJsonDocument(f.backend.lastRequest().jsonObject()).toJson(QJsonDocument::Compact)),
                 body);
    }

    void failedSubmitIsPassedOnAndStoresNothing()
    {
        Reviews f;
        f.backend.on("POST", "products/shirt/reviews/",
                     Reply::error(400, QStringLiteral("You already reviewed this product.")));
        // Unlike a failed load, a failed submit reaches the caller.
        QVERIFY_THROWS_EXCEPTION(
            ApiException, runSync(f.provider.submitReview(QStringLiteral("shirt"), {}, std::nullopt, 5)));
        QVERIFY(f.provider.reviewsFor(QStringLiteral("shirt")).isEmpty());
        // The second entry is the empty "shirt" list once the provider is no longer busy.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "" }));
    }

private:
    static QString commentOf(const QList<ReviewModel> &reviews, const QString &id)
    {
        for (const ReviewModel &review : reviews) {
            if (review.id == id)
                return review.comment;
        }
        // An unknown id gives an empty text, which fails the comparison with "new".
        return {};
    }
};

KESTOVA_TEST(ReviewsServiceTest)
#include "reviews_service_test.moc"
