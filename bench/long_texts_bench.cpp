// Screens that show a server's text large, against the fake backend, offscreen, in a
// 1280 x 900 window: a text far too long for any screen must cost the screen no more than
// the longest text it shows. Each label's text is cut before it is laid out
// (servertext::CappedLabel, themedlabel), so a broken or hostile server's megabytes never
// reach the layout.
//
// productPage: the customer's product page for a product whose title and description are
// 5,000,000 characters each. merchantOrderPage: the merchant's order page for an order
// whose customer's name is 5,000,000 characters.
//
// Each iteration opens the page twice, once with the long texts and once with the same
// answer holding texts as long as a label shows whole (servertext::fullLength, 10,000
// characters: the yardstick), in turn, and closes it again. Both pages show the same
// characters, so what the long texts may add is only what the cut costs. The clock starts
// when the provider holds the parsed answer (the network and the JSON are not the
// screen's) and stops when the page shows its content and the window is painted. Budget:
// the long texts' p50 at most 1.5 times the yardstick's.
#include "providers/catalog_provider.h"
#include "providers/merchant_provider.h"
#include "support/bench_main.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support_app/app_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/server_text.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "utils/constants/route_names.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

namespace {

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("long_texts_bench");
    return all;
}

constexpr qsizetype kLongText = 5'000'000;
// What a label shows of a server's text at most.
constexpr qsizetype kShownText = servertext::fullLength;

// A text of `length` characters that reads as words, Arabic and Latin mixed, so that
// shaping and line breaking have their usual work.
QString longTextOf(qsizetype length)
{
    const QString words = u"قماش حرير Baghdad silk "_s;
    QString text;
    text.reserve(length);
    while (text.size() + words.size() <= length)
        text += words;
    text += QString(length - text.size(), u'x');
    return text;
}

// One page opened with one answer: the clock from the provider holding the answer to the
// page shown and painted. Every opening asks for another record (a new product, a new order), so that no
// provider's copy of an earlier answer shows before this one arrives.
struct LongTextsPageRun
{
    AppHarness *harness;
    // Opens the page of the record `key`.
    std::function<void(const QString &key)> open;
    // The page shows its content.
    std::function<bool()> shown;
    // The provider holds the answer for `key`: checked at each of its notifications.
    std::function<bool(const QString &key)> holds;
    ChangeNotifier *provider;
};

// Opens and closes the page `iterations` times in each variant, alternating; the times
// of the long texts and of the yardstick's in ms.
bool measureLongTexts(benchmark::State &state, LongTextsPageRun &run, bool &answerLong,
                      std::vector<double> &longTimes, std::vector<double> &shownTimes,
                      std::vector<double> &totals)
{
    bool isLong = false;
    int opened = 0;
    const auto once = [&](bool useLong) -> bool {
        answerLong = useLong;
        const QString key = u"r%1"_s.arg(++opened);
        QElapsedTimer sinceAnswer;
        QElapsedTimer sinceOpen;
        bool answered = false;
        const QMetaObject::Connection connection
            = QObject::connect(run.provider, &ChangeNotifier::changed, run.provider, [&] {
                  if (!answered && run.holds(key)) {
                      answered = true;
                      sinceAnswer.start();
                  }
              });
        sinceOpen.start();
        run.open(key);
        QElapsedTimer limit;
        limit.start();
        while (!(answered && run.shown()) && limit.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QObject::disconnect(connection);
        if (!answered || !run.shown()) {
            qWarning("long_texts_bench: %s: answered %d, shown %d", qPrintable(key), int(answered),
                     int(run.shown()));
            return false;
        }
        run.harness->window()->repaint();
        const double ms = double(sinceAnswer.nsecsElapsed()) / 1e6;
        (useLong ? longTimes : shownTimes).push_back(ms);
        if (useLong)
            totals.push_back(double(sinceOpen.nsecsElapsed()) / 1e6);
        run.harness->navigator().pop();
        run.harness->settle();
        return true;
    };
    // One of each first, unmeasured: fonts, caches and the first layouts.
    if (!once(true) || !once(false))
        return false;
    longTimes.clear();
    shownTimes.clear();
    totals.clear();
    for (auto _ : state) {
        QElapsedTimer iteration;
        iteration.start();
        // Which comes first alternates, so that neither gains from the other's warm caches.
        for (int i = 0; i < 2; ++i) {
            if (!once(isLong))
                return false;
            isLong = !isLong;
        }
        isLong = !isLong;
        state.SetIterationTime(double(iteration.nsecsElapsed()) / 1e9);
    }
    return true;
}

void reportLongTexts(benchmark::State &state, const std::string &figure, const std::vector<double> &longTimes,
                     const std::vector<double> &shownTimes, const std::vector<double> &totals)
{
    const double longP50 = bench::percentile(longTimes, 0.50);
    const double shownP50 = bench::percentile(shownTimes, 0.50);
    state.counters["long_p50_ms"] = longP50;
    state.counters["long_p90_ms"] = bench::percentile(longTimes, 0.90);
    state.counters["shown_p50_ms"] = shownP50;
    state.counters["shown_p90_ms"] = bench::percentile(shownTimes, 0.90);
    state.counters["long_open_to_frame_p50_ms"] = bench::percentile(totals, 0.50);
    verdicts().add(figure, longP50, "ms", shownP50, "the same page with 10,000-character texts, p50",
                   bench::Verdicts::Budget::ratioAtMost, 1.5);
}

QJsonObject productAnswer(bool useLong)
{
    static const QString longText = longTextOf(kLongText);
    static const QString shownText = longText.left(kShownText);
    return QJsonObject {
        { "id", "p-silk" },
        { "slug", "silk" },
        { "title_ar", u"قماش حرير"_s },
        { "title_ku", u"قوماشی ئاوریشم"_s },
        { "title_en", useLong ? longText : shownText },
        { "description_ar", u"حرير ناعم من بغداد."_s },
        { "description_ku", u"ئاوریشمی نەرم لە بەغدا."_s },
        { "description_en", useLong ? longText : shownText },
        { "base_price_minor", 9000 },
        { "current_price_minor", 7500 },
        { "currency", "IQD" },
        { "cover_image", "" },
        { "rating_avg", 4.5 },
        { "rating_count", 3 },
        { "product_type", "standard" },
        { "in_stock", true },
        { "images", QJsonArray {} },
        { "variants", QJsonArray {} },
        { "related_products", QJsonArray {} },
        { "merchant_products", QJsonArray {} },
        { "merchant",
          QJsonObject { { "id", "s-01" }, { "slug", "baghdad-silk" }, { "store_name_en", "Baghdad Silk" } } },
    };
}

void productPage(benchmark::State &state)
{
    AppHarness harness { AppHarness::Options { .windowSize = { 1280, 900 } } };
    harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
    harness.markOnboardingSeen();
    harness.signInAs(AppHarness::user(u"customer"_s));
    auto &backend = harness.backend();
    backend.on(u"GET"_s, u"categories/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"notifications/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"products/"_s,
               Reply::json(QJsonObject { { "data", QJsonArray {} }, { "meta", QJsonObject {} } }));
    backend.on(u"GET"_s, u"cart/"_s, Reply::json(QJsonObject { { "items", QJsonArray {} } }));
    backend.setRecording(false);
    harness.start();
    harness.settle();

    // The answers are made once; each request gets its own slug in a copy.
    const QJsonObject longAnswer = productAnswer(true);
    const QJsonObject shownAnswer = productAnswer(false);
    bool answerLong = false;
    backend.on(u"GET"_s, u"products/*/"_s, [&](const testsupport::RecordedRequest &request) {
        QJsonObject answer = answerLong ? longAnswer : shownAnswer;
        const QString slug = request.decodedPath().section(u'/', -2, -2);
        answer.insert(u"slug"_s, slug);
        answer.insert(u"id"_s, u"p-"_s + slug);
        return Reply::json(answer);
    });
    CatalogProvider &catalog = harness.read<CatalogProvider>();
    LongTextsPageRun run {
        &harness,
        [&](const QString &key) { harness.navigator().pushNamed(routenames::product, key); },
        [&] {
            auto *screen = harness.currentPage<ProductDetailScreen>();
            auto *title = screen ? screen->findChild<QLabel *>(u"productTitle"_s) : nullptr;
            return title && title->isVisible() && !title->text().isEmpty();
        },
        [&](const QString &key) {
            return !catalog.isLoading() && catalog.currentProduct() && catalog.currentProduct()->slug == key;
        },
        &catalog,
    };
    std::vector<double> longTimes, shownTimes, totals;
    const bool done = measureLongTexts(state, run, answerLong, longTimes, shownTimes, totals);
    if (!done) {
        state.SkipWithError("the product page did not show its content within 30 s");
        verdicts().fail("product page, 5M-character title and description, p50", "the page did not open");
        return;
    }
    reportLongTexts(state, "product page, 5M-character title and description, p50", longTimes, shownTimes,
                    totals);
}

QJsonObject merchantOrderAnswer(bool useLong)
{
    static const QString longName = longTextOf(kLongText);
    static const QString shownName = longName.left(kShownText);
    const auto line = [](const char *id, const QString &title, qint64 price, qint64 quantity) {
        return QJsonObject { { "id", id },
                             { "title_snapshot", title },
                             { "variant_snapshot", QJsonObject { { "option_summary", "" } } },
                             { "product_snapshot", QJsonObject {} },
                             { "unit_price_minor", price },
                             { "quantity", quantity },
                             { "line_total_minor", price * quantity } };
    };
    return QJsonObject {
        { "id", "o-1" },
        { "merchant_name", "Baghdad Silk" },
        { "merchant_slug", "baghdad-silk" },
        { "customer_name", useLong ? longName : shownName },
        { "customer_phone_number", "+9647701000001" },
        { "status", "placed" },
        { "payment_status", "pending" },
        { "delivery_status", "pending" },
        { "subtotal_minor", 32000 },
        { "discount_minor", 0 },
        { "delivery_fee_minor", 3500 },
        { "grand_total_minor", 35500 },
        { "currency", "IQD" },
        { "payment_method", "cash_on_delivery" },
        { "delivery_method", "merchant_delivery" },
        { "notes", "" },
        { "delivery_address_snapshot",
          QJsonObject { { "label", "Home" },
                        { "city", "Baghdad" },
                        { "district", "Karrada" },
                        { "street", "Street 62" },
                        { "building", "House 14" } } },
        { "items",
          QJsonArray { line("i-1", u"Red silk"_s, 8000, 1), line("i-2", u"Black velvet"_s, 12000, 2) } },
        { "status_events", QJsonArray {} },
        { "refund_requests", QJsonArray {} },
        { "created_at", "2026-12-07T09:00:00+03:00" },
    };
}

void merchantOrderPage(benchmark::State &state)
{
    AppHarness harness { AppHarness::Options { .windowSize = { 1280, 900 } } };
    harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
    harness.signInAs(AppHarness::user(u"merchant"_s));
    auto &backend = harness.backend();
    backend.on(u"GET"_s, u"**merchant/onboarding/status/"_s,
               Reply::json(QJsonObject { { "merchant_exists", true },
                                         { "merchant_status", "approved" },
                                         { "kyc_submitted", true },
                                         { "payout_configured", true },
                                         { "merchant",
                                           QJsonObject { { "id", "s-01" },
                                                         { "slug", "baghdad-silk" },
                                                         { "store_name_en", "Baghdad Silk" },
                                                         { "can_sell_on_debt", false } } },
                                         { "kyc", QJsonObject { { "review_notes", "" } } } }));
    backend.on(u"GET"_s, u"**merchant/wallet/"_s,
               Reply::json(QJsonObject { { "available_balance_minor", 125000 },
                                         { "pending_balance_minor", 40000 } }));
    backend.on(u"GET"_s, u"**merchant/payouts/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"**chat/rooms/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"**notifications/unread-count/"_s,
               Reply::json(QJsonObject { { "unread_count", 0 } }));
    backend.on(u"GET"_s, u"**notifications/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"merchant/orders/"_s, Reply::json(QJsonArray {}));
    backend.on(u"GET"_s, u"merchant/refunds/"_s, Reply::json(QJsonArray {}));
    backend.setRecording(false);
    harness.start();
    harness.settle();

    // The answers are made once; each request gets its own order id in a copy.
    const QJsonObject longAnswer = merchantOrderAnswer(true);
    const QJsonObject shownAnswer = merchantOrderAnswer(false);
    bool answerLong = false;
    backend.on(u"GET"_s, u"merchant/orders/*/"_s, [&](const testsupport::RecordedRequest &request) {
        QJsonObject answer = answerLong ? longAnswer : shownAnswer;
        answer.insert(u"id"_s, request.decodedPath().section(u'/', -2, -2));
        return Reply::json(answer);
    });
    MerchantProvider &merchant = harness.read<MerchantProvider>();
    LongTextsPageRun run {
        &harness,
        [&](const QString &key) { harness.navigator().pushNamed(routenames::merchantOrderDetail, key); },
        [&] {
            auto *screen = harness.currentPage<MerchantOrderDetailScreen>();
            auto *name = screen ? screen->findChild<QLabel *>(u"merchantOrderCustomerName"_s) : nullptr;
            return name && name->isVisible() && !name->text().isEmpty();
        },
        [&](const QString &key) { return merchant.orderById(key).has_value(); },
        &merchant,
    };
    std::vector<double> longTimes, shownTimes, totals;
    const bool done = measureLongTexts(state, run, answerLong, longTimes, shownTimes, totals);
    if (!done) {
        state.SkipWithError("the order page did not show its content within 30 s");
        verdicts().fail("merchant order page, 5M-character customer name, p50", "the page did not open");
        return;
    }
    reportLongTexts(state, "merchant order page, 5M-character customer name, p50", longTimes, shownTimes,
                    totals);
}

} // namespace

BENCHMARK(productPage)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(merchantOrderPage)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
