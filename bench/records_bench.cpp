// Reading a catalogue page of 10,000 products: QJsonDocument parsing alone against
// parsing plus ProductSummary::fromJson of every element, in one run. The figure that
// matters is the ratio printed at the end (read / parse; the budget is 2x). Beside it, the
// scan that finds a list's bound in an answer's bytes before it is decoded (the whole page,
// in the "data" envelope: every byte scanned, nothing cut) against the parse alone: at most
// a quarter of it.
#include "classes/models/catalog/product_summary.h"
#include "services/network/response_extraction.h"
#include "support/verdict.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int pageSize = 10000;

QByteArray quoted(const QString &text)
{
    return '"' + text.toUtf8() + '"';
}

// A page as the catalogue answers it: mixed texts in three languages, prices sent as
// numbers and sometimes as text, relative and absolute media, a full store record on
// every product and detail records on the special product types.
QByteArray makePage()
{
    std::mt19937 random(20240305);
    const auto pick
        = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    const QStringList arabic = { QStringLiteral("قماش حرير فاخر"), QStringLiteral("إسفنج مضغوط"),
                                 QStringLiteral("بالون مطبوع"), QStringLiteral("ستارة قطنية") };
    const QStringList kurdish
        = { QStringLiteral("قوماشی ئاوریشم"), QStringLiteral("ئیسفەنجی پەستراو"), QString() };
    const QStringList english = { QStringLiteral("Premium silk fabric"), QStringLiteral("Pressed sponge"),
                                  QStringLiteral("Printed balloon"), QStringLiteral("Cotton curtain") };
    const QStringList types
        = { QStringLiteral("standard"), QStringLiteral("standard"), QStringLiteral("fabric"),
            QStringLiteral("balloon_press"), QStringLiteral("sponge") };

    QByteArray page = "{\"count\": " + QByteArray::number(pageSize) + ", \"next\": null, \"results\": [";
    for (int i = 0; i < pageSize; ++i) {
        const QString type = types.at(pick(types.size()));
        const int store = pick(300);
        const qint64 price = 1000 * (1 + pick(500));
        QByteArray product = "{";
        product += "\"id\": \"" + QByteArray::number(100000 + i) + "\", ";
        product += "\"slug\": \"product-" + QByteArray::number(i) + "-" + QByteArray::number(pick(100000), 16)
            + "\", ";
        product += "\"title_ar\": " + quoted(arabic.at(pick(arabic.size()))) + ", ";
        product += "\"title_ku\": " + quoted(kurdish.at(pick(kurdish.size()))) + ", ";
        product += "\"title_en\": " + quoted(english.at(pick(english.size())) + QStringLiteral(" %1").arg(i))
            + ", ";
        product += "\"base_price_minor\": "
            + (pick(10) == 0 ? '"' + QByteArray::number(price) + '"' : QByteArray::number(price)) + ", ";
        product += "\"current_price_minor\": " + QByteArray::number(price - 500 * pick(3)) + ", ";
        product += QByteArray("\"currency\": ") + (pick(20) == 0 ? "\"USD\"" : "\"IQD\"") + ", ";
        product += "\"cover_image\": "
            + (pick(4) == 0 ? "\"https://cdn.kestova.example/products/" + QByteArray::number(i) + ".webp\""
                            : "\"/media/products/2024/03/" + QByteArray::number(i) + "-cover.jpg\"")
            + ", ";
        product += "\"promo_video\": "
            + (pick(8) == 0 ? "\"/media/videos/" + QByteArray::number(i) + ".mp4\"" : QByteArray("null"))
            + ", ";
        product += QByteArray("\"is_featured\": ") + (pick(10) == 0 ? "true" : "false") + ", ";
        product += "\"rating_avg\": " + QByteArray::number(pick(50) / 10.0 + 0.05, 'f', 2) + ", ";
        product += "\"rating_count\": " + QByteArray::number(pick(400)) + ", ";
        product += "\"merchant\": {\"id\": \"" + QByteArray::number(store) + "\", \"slug\": \"store-"
            + QByteArray::number(store) + "\", \"store_name_ar\": \"متجر " + QByteArray::number(store)
            + "\", \"store_name_ku\": \"فرۆشگا " + QByteArray::number(store)
            + "\", \"store_name_en\": \"Store " + QByteArray::number(store)
            + "\", \"support_phone\": \"+96475012" + QByteArray::number(10000 + store)
            + "\", \"pickup_enabled\": true, \"delivery_enabled\": true, \"can_add_product\": true, "
              "\"can_chat_with_customer\": true, \"can_sell_on_debt\": false, \"description_ar\": \"أفضل "
              "الأقمشة "
              "في أربيل\", \"description_ku\": \"باشترین قوماش لە هەولێر\", \"description_en\": \"The best "
              "fabrics "
              "in Erbil\", \"logo\": \"/media/merchants/"
            + QByteArray::number(store) + "/logo.png\", \"banner\": \"/media/merchants/"
            + QByteArray::number(store) + "/banner.jpg\"}, ";
        product += "\"product_type\": " + quoted(type);
        if (type == QLatin1StringView("fabric"))
            product += ", \"fabric_details\": {\"color_code\": \"C-" + QByteArray::number(pick(90))
                + "\", \"collection\": {\"id\": \"" + QByteArray::number(pick(20))
                + "\", \"name\": \"Spring\"}}";
        else if (type == QLatin1StringView("balloon_press"))
            product += ", \"balloon_press_details\": {\"pattern_code\": \"P-" + QByteArray::number(pick(50))
                + "\", \"collection\": null}";
        else if (type == QLatin1StringView("sponge"))
            product += ", \"sponge_details\": {\"default_length_cm\": " + QByteArray::number(180 + pick(40))
                + ", \"grade\": \"A\"}";
        product += ", \"fabric_details\": null, \"tags\": [\"new\", \"iraq\"]}";
        page += product;
        if (i + 1 < pageSize)
            page += ", ";
    }
    page += "]}";
    return page;
}

const QByteArray &page()
{
    static const QByteArray bytes = makePage();
    return bytes;
}

// Both benchmarks time the document's parse and its release; the second also reads
// every product. The records it made are released after the clock stops: a screen keeps
// them, and their release is no part of reading.
void parseOnly(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            const QJsonDocument document = QJsonDocument::fromJson(page());
            benchmark::DoNotOptimize(document);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page().size());
}

void parseAndRead(benchmark::State &state)
{
    for (auto _ : state) {
        QList<ProductSummary> products;
        const auto start = std::chrono::steady_clock::now();
        {
            const QJsonDocument document = QJsonDocument::fromJson(page());
            const QJsonArray results = document.object().value(QStringLiteral("results")).toArray();
            products.reserve(results.size());
            for (const QJsonValue &element : results)
                products.append(ProductSummary::fromJson(element.toObject()));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(products);
        if (products.size() != pageSize)
            state.SkipWithError("the page did not read completely");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page().size());
}

// Releasing a read page, for the record: what a screen pays when it drops the products.
void releaseRecords(benchmark::State &state)
{
    const QJsonDocument document = QJsonDocument::fromJson(page());
    const QJsonArray results = document.object().value(QStringLiteral("results")).toArray();
    for (auto _ : state) {
        state.PauseTiming();
        auto products = std::make_unique<QList<ProductSummary>>();
        for (const QJsonValue &element : results)
            products->append(ProductSummary::fromJson(element.toObject()));
        state.ResumeTiming();
        products.reset();
    }
}

// The budget itself: parse alone and parse plus reading, alternating in every iteration
// so that the load of the machine weighs on both alike. Counters give the two medians
// and their ratio.
void readingBudget(benchmark::State &state)
{
    std::vector<double> parseTimes;
    std::vector<double> readTimes;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            const QJsonDocument document = QJsonDocument::fromJson(page());
            benchmark::DoNotOptimize(document);
        }
        parseTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        QList<ProductSummary> products;
        start = std::chrono::steady_clock::now();
        {
            const QJsonDocument document = QJsonDocument::fromJson(page());
            const QJsonArray results = document.object().value(QStringLiteral("results")).toArray();
            products.reserve(results.size());
            for (const QJsonValue &element : results)
                products.append(ProductSummary::fromJson(element.toObject()));
        }
        readTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(products);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const double parse = median(parseTimes);
    const double read = median(readTimes);
    state.counters["parse_ms"] = parse * 1000;
    state.counters["parse_read_ms"] = read * 1000;
    state.counters["ratio"] = parse > 0 ? read / parse : 0;
}

// The scan of a list's bound against the parse alone, alternating as above.
void boundingBudget(benchmark::State &state)
{
    const QByteArray answer = "{\"data\": " + page() + "}";
    std::vector<double> parseTimes;
    std::vector<double> scanTimes;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            const QJsonDocument document = QJsonDocument::fromJson(answer);
            benchmark::DoNotOptimize(document);
        }
        parseTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        start = std::chrono::steady_clock::now();
        const responseextraction::BoundedAnswer bounded = responseextraction::boundList(answer, pageSize);
        scanTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (bounded.listed != pageSize)
            state.SkipWithError("the scan did not find the page's list");
    }
    std::sort(parseTimes.begin(), parseTimes.end());
    std::sort(scanTimes.begin(), scanTimes.end());
    state.counters["parse_ms"] = parseTimes.empty() ? 0 : parseTimes[parseTimes.size() / 2] * 1000;
    state.counters["scan_ms"] = scanTimes.empty() ? 0 : scanTimes[scanTimes.size() / 2] * 1000;
}

BENCHMARK(readingBudget)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(boundingBudget)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(parseAndRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(releaseRecords)->Unit(benchmark::kMillisecond);

// Keeps the budget's counters of every repetition (never the aggregate rows that
// repetitions add: their counters are means, deviations and variations, not times) so
// that the verdict is printed after the run from the median repetition.
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_name.function_name == "boundingBudget" && run.run_type == Run::RT_Iteration) {
                scanFailed = scanFailed || run.error_occurred;
                if (!run.error_occurred)
                    scans.push_back({ run.counters.at("parse_ms"), run.counters.at("scan_ms") });
                continue;
            }
            if (run.run_name.function_name != "readingBudget" || run.run_type != Run::RT_Iteration)
                continue;
            if (run.error_occurred) {
                failed = true;
                continue;
            }
            repetitions.push_back({ run.counters.at("parse_ms"), run.counters.at("parse_read_ms") });
        }
    }

    struct Repetition
    {
        double parseMs;
        double readMs;
    };
    std::vector<Repetition> repetitions;
    bool failed = false;
    // The scan's runs: parseMs is the parse alone, readMs the scan.
    std::vector<Repetition> scans;
    bool scanFailed = false;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("page: %d products, %.1f MB of JSON\n", pageSize, page().size() / (1024.0 * 1024.0));
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::Verdicts verdicts("records_bench");
    if (reporter.failed) {
        verdicts.fail("read 10,000 products", "a repetition of the budget failed");
    } else if (!reporter.repetitions.empty()) {
        // The repetition of the median ratio, with its own two times.
        auto repetitions = reporter.repetitions;
        std::sort(repetitions.begin(), repetitions.end(),
                  [](const auto &a, const auto &b) { return a.readMs * b.parseMs < b.readMs * a.parseMs; });
        const auto &median = repetitions.at(repetitions.size() / 2);
        verdicts.add("read 10,000 products", median.readMs, "ms", median.parseMs, "JSON parse alone",
                     bench::Verdicts::Budget::ratioAtMost, 2.0);
    }
    if (reporter.scanFailed || reporter.scans.empty()) {
        verdicts.fail("scan of a list's bound, 10,000 products", "the scan did not find the page's list");
    } else {
        auto scans = reporter.scans;
        std::sort(scans.begin(), scans.end(),
                  [](const auto &a, const auto &b) { return a.readMs * b.parseMs < b.readMs * a.parseMs; });
        const auto &median = scans.at(scans.size() / 2);
        verdicts.add("scan of a list's bound, 10,000 products", median.readMs, "ms", median.parseMs,
                     "JSON parse alone", bench::Verdicts::Budget::ratioAtMost, 0.25);
    }
    return verdicts.finish();
}
