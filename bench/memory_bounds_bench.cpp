// What a broken or hostile server's answer may cost the application in memory, against the
// same page with an ordinary answer of the same size, each in a child process of its own
// (a clean process, so that its peak resident memory is the page's): the whole
// application through the tests' harness against the fake backend, offscreen, in a
// 1280 x 900 window.
//
// productPageLongWord: the customer's product page whose title and description are one word
// of 3,000 (then 10,000) letters without a space, with a 480 x 480 picture, against the same
// page whose texts hold as many letters in words. The page is opened, its picture loaded and
// the window painted; the figure is the child's peak resident memory (VmHWM). A word that
// made the page as wide as itself had its picture decoded at that width: gigabytes.
// Budget: at most 1.25 times the yardstick.
//
// ordersListLongAnswer: the customer's orders page whose answer holds 2,000,000 tiny orders
// (about 31 MiB, within the answer's size limit), against the same page whose answer holds
// as many orders as a list reads (HttpLimits::maxListRecords, 10,000). The figures are the
// child's resident memory once the page has closed, the reads' freed memory has gone back
// and the loopback server (in the same process) has let go of the answer it served
// (budget: at most 1.25 times the yardstick's), and its peak while the answer was read
// (reported beside it, against the same yardstick: the answer's bytes are held while the
// records past the bound are cut from them, never decoded; budget: at most 4 times).
#include "providers/catalog_provider.h"
#include "support/verdict.h"
#include "support/wait_until.h"
#include "support_app/app_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "utils/constants/route_names.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

namespace {

// A line of /proc/self/status in MiB ("VmHWM", "VmRSS"); NaN when it cannot be read.
double statusMib(const char *key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return std::nan("");
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return std::nan("");
}

QByteArray pictureBytes()
{
    QImage picture(480, 480, QImage::Format_RGB32);
    picture.fill(QColor(140, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// `length` letters: one word, or the same letters in words of eight.
QString lettersOf(qsizetype length, bool oneWord)
{
    const QString piece = u"Baghdadsilk"_s;
    QString text = piece.repeated(length / piece.size() + 1).left(length);
    if (!oneWord) {
        for (qsizetype i = 8; i < text.size(); i += 9)
            text[i] = u' ';
    }
    return text;
}

// The child of the product page: opens it once and prints its peak resident memory.
int productPageChild(qsizetype length, bool oneWord)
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
    backend.on(u"GET"_s, u"/media/silk.png"_s, Reply::bytes(pictureBytes(), "image/png"));
    const QString text = lettersOf(length, oneWord);
    backend.on(u"GET"_s, u"products/silk/"_s,
               Reply::json(QJsonObject {
                   { "id", "p-silk" },
                   { "slug", "silk" },
                   { "title_ar", u"قماش حرير"_s },
                   { "title_en", text },
                   { "description_en", text },
                   { "base_price_minor", 9000 },
                   { "current_price_minor", 7500 },
                   { "currency", "IQD" },
                   { "product_type", "standard" },
                   { "in_stock", true },
                   { "images", QJsonArray { QJsonObject { { "image", "/media/silk.png" } } } },
                   { "variants", QJsonArray {} },
                   { "related_products", QJsonArray {} },
                   { "merchant_products", QJsonArray {} },
                   { "merchant", QJsonObject { { "id", "s-01" }, { "store_name_en", "Baghdad Silk" } } },
               }));
    backend.setRecording(false);
    harness.start();
    harness.settle();
    harness.navigator().pushNamed(routenames::product, u"silk"_s);
    NetworkImage *image = nullptr;
    const bool shown = testsupport::waitUntil(
        [&] {
            auto *screen = harness.currentPage<ProductDetailScreen>();
            image = screen ? screen->findChild<NetworkImage *>(u"productImage"_s) : nullptr;
            return image && image->isVisible() && image->state() != NetworkImage::State::loading;
        },
        std::chrono::seconds(60));
    if (!shown) {
        std::printf("failed: the page or its picture did not show within 60 s\n");
        return 2;
    }
    harness.window()->repaint();
    harness.settle();
    std::printf("picture: %s\npeak-mib: %.1f\n",
                image->state() == NetworkImage::State::loaded ? "loaded" : "failed", statusMib("VmHWM"));
    std::fflush(stdout);
    return 0;
}

// The child of the orders page: opens it on an answer of `count` tiny orders, closes it,
// and prints its peak and its resident memory after.
int ordersListChild(int count)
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
    {
        // The answer's bytes are written directly: a QJsonArray of two million objects would
        // cost this process what the figure is about.
        QByteArray answer;
        answer.reserve(qsizetype(count) * 17 + 2);
        answer += '[';
        for (int i = 0; i < count; ++i) {
            if (i)
                answer += ',';
            answer += "{\"id\":\"" + QByteArray::number(i) + "\"}";
        }
        answer += ']';
        std::printf("answer-mib: %.1f\n", double(answer.size()) / (1024 * 1024));
        backend.on(u"GET"_s, u"orders/"_s, Reply::bytes(answer, "application/json"));
    }
    backend.setRecording(false);
    harness.start();
    harness.settle();
    auto *screen = new OrdersScreen;
    harness.navigator().push(screen);
    const qsizetype shown = std::min<qsizetype>(count, HttpLimits {}.maxListRecords);
    if (!testsupport::waitUntil([&] { return screen->list()->count() == shown; },
                                std::chrono::seconds(120))) {
        std::printf("failed: the orders did not show within 120 s (%d shown)\n",
                    int(screen->list()->count()));
        return 2;
    }
    harness.window()->repaint();
    const double peak = statusMib("VmHWM");
    harness.navigator().pop();
    harness.settle();
    // The loopback server lives in this process and keeps the answer it serves (the
    // whole 31 MiB for the long one): it lets go of it, so that what stays resident is the
    // application's, as it would be against a server of its own.
    backend.on(u"GET"_s, u"orders/"_s, Reply::json(QJsonArray {}));
    // The reads hand their freed memory back once they have stood still a moment.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("peak-mib: %.1f\nafter-mib: %.1f\n", peak, statusMib("VmRSS"));
    std::fflush(stdout);
    return 0;
}

struct ChildRun
{
    double peakMib = std::nan("");
    double afterMib = std::nan("");
    std::string failure;
};

ChildRun runChild(const char *program, const QStringList &arguments)
{
    ChildRun run;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(program), arguments);
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
        run.failure = "no answer in 5 minutes";
        return run;
    }
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"failed: "_s))
            run.failure = line.mid(8).toStdString();
        else if (line.startsWith(u"peak-mib: "_s))
            run.peakMib = line.mid(10).toDouble();
        else if (line.startsWith(u"after-mib: "_s))
            run.afterMib = line.mid(11).toDouble();
        else if (line == u"picture: failed"_s)
            run.failure = "the picture did not load";
    }
    if (run.failure.empty() && std::isnan(run.peakMib))
        run.failure = "the child measured nothing (exit " + std::to_string(child.exitCode())
            + (child.exitStatus() == QProcess::CrashExit ? ", crashed" : "") + ")";
    return run;
}

double median(std::vector<double> values)
{
    return bench::percentile(std::move(values), 0.5);
}

// Three children of each kind, in turn; the medians of their peaks.
void productPageLongWord(const char *program, bench::Verdicts &verdicts, qsizetype length)
{
    const std::string figure
        = "product page, one word of " + std::to_string(length) + " letters and its picture, peak resident";
    std::vector<double> word, words;
    for (int round = 0; round < 3; ++round) {
        for (const bool oneWord : { true, false }) {
            const ChildRun run = runChild(
                program, { u"--product-page"_s, QString::number(length), oneWord ? u"word"_s : u"words"_s });
            std::printf("product page, %lld letters in %s: peak %.1f MiB%s%s\n", qlonglong(length),
                        oneWord ? "one word" : "words", run.peakMib,
                        run.failure.empty() ? "" : "; failed: ", run.failure.c_str());
            std::fflush(stdout);
            if (!run.failure.empty()) {
                verdicts.fail(figure, (oneWord ? "the long word: " : "the yardstick: ") + run.failure);
                return;
            }
            (oneWord ? word : words).push_back(run.peakMib);
        }
    }
    verdicts.add(figure, median(word), "MiB", median(words),
                 "the same page with as many letters in words, peak resident",
                 bench::Verdicts::Budget::ratioAtMost, 1.25);
}

// Three children of each kind, in turn.
void ordersListLongAnswer(const char *program, bench::Verdicts &verdicts)
{
    const std::string after = "orders page, an answer of 2,000,000 tiny orders, resident after it closed";
    const std::string peak = "orders page, an answer of 2,000,000 tiny orders, peak resident";
    const int bound = int(HttpLimits {}.maxListRecords);
    std::vector<double> longAfter, boundAfter, longPeak, boundPeak;
    for (int round = 0; round < 3; ++round) {
        for (const int count : { 2'000'000, bound }) {
            const ChildRun run = runChild(program, { u"--orders-list"_s, QString::number(count) });
            std::printf("orders page, %d orders: peak %.1f MiB, after it closed %.1f MiB%s%s\n", count,
                        run.peakMib, run.afterMib,
                        run.failure.empty() ? "" : "; failed: ", run.failure.c_str());
            std::fflush(stdout);
            if (!run.failure.empty() || std::isnan(run.afterMib)) {
                const std::string why = run.failure.empty() ? "no resident figure" : run.failure;
                verdicts.fail(after, why);
                verdicts.fail(peak, why);
                return;
            }
            (count == bound ? boundAfter : longAfter).push_back(run.afterMib);
            (count == bound ? boundPeak : longPeak).push_back(run.peakMib);
        }
    }
    verdicts.add(after, median(longAfter), "MiB", median(boundAfter),
                 "the same page on an answer of as many orders as a list reads (10,000), after it closed",
                 bench::Verdicts::Budget::ratioAtMost, 1.25);
    verdicts.add(peak, median(longPeak), "MiB", median(boundPeak),
                 "the same page on an answer of 10,000 orders, peak", bench::Verdicts::Budget::ratioAtMost,
                 4.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--product-page") == 0) {
        QApplication app(argc, argv);
        return productPageChild(std::atoll(argv[2]), std::strcmp(argv[3], "word") == 0);
    }
    if (argc == 3 && std::strcmp(argv[1], "--orders-list") == 0) {
        QApplication app(argc, argv);
        return ordersListChild(std::atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    bench::Verdicts verdicts("memory_bounds_bench");
    for (const qsizetype length : { 3000, 10000 })
        productPageLongWord(argv[0], verdicts, length);
    ordersListLongAnswer(argv[0], verdicts);
    return verdicts.finish();
}
