// A screen with a list of 1,000 cards (two labels, a pill and a network image on an
// AppCard) that watches a provider: the time from one notification of the provider
// to the end of the screen's rebuild and the repaint of the window, offscreen, and the
// widgets alive against the rows in sight, in a short and a tall window. The budget is one frame (16 ms) per
// rebuild, and widgets that follow the rows in sight, not the length of the list. Every
// time budget here is of the UI thread's processor time at the 99th percentile; the
// wall-clock times are printed beside (on a busy machine they also hold the time the
// thread waited for a core).
//
// Then order rows as the order screens draw them (texts in tones set once, a status
// chip, a card): one notification that changes the status of one order of 1,000, in a
// 1440 px window. The budget is 2 ms per rebuild, and only the changed row is bound
// again ("rows_rebound" per rebuild; the rows in sight when unchanged records are bound
// again too).
#include "support/bench_main.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/provider_scope.h"
#include "toolkit/record_list.h"
#include "toolkit/screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/change_notifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRecords = 1000;

struct Product
{
    QString title;
    QString store;
    QString status;
    QString image;

    bool operator==(const Product &) const = default;
};

class CatalogueProvider : public ChangeNotifier
{
public:
    CatalogueProvider()
    {
        for (int i = 0; i < kRecords; ++i) {
            const Product product { QStringLiteral("Premium silk fabric %1").arg(i),
                                    QStringLiteral("Store %1").arg(i % 40),
                                    i % 3 ? QStringLiteral("in stock") : QStringLiteral("low stock"),
                                    // A closed port: the images fail fast and show their failure view.
                                    QStringLiteral("http://127.0.0.1:9/media/%1.jpg").arg(i) };
            _first.append(product);
            _second.append({ product.title + QStringLiteral(" (updated)"), product.store,
                             i % 3 ? QStringLiteral("low stock") : QStringLiteral("in stock"),
                             product.image });
        }
        products = _first;
    }
    QList<Product> products;

    // Every title and status changes, as after a reload or a change of language, so
    // each row in sight has something new to show.
    void reload(int serial)
    {
        products = serial % 2 ? _second : _first;
        notifyListeners();
    }

private:
    QList<Product> _first;
    QList<Product> _second;
};

class ProductRow : public AppCard
{
public:
    ProductRow()
    {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        image = new NetworkImage(content);
        image->setFixedSize(64, 64);
        image->setCornerRadius(12);
        auto *text = new QVBoxLayout;
        title = new QLabel(content);
        store = new QLabel(content);
        text->addWidget(title);
        text->addWidget(store);
        pill = new Pill({}, content);
        row->addWidget(image);
        row->addLayout(text, 1);
        row->addWidget(pill);
        setContent(content);
    }
    void set(const Product &product)
    {
        title->setText(product.title);
        store->setText(product.store);
        pill->setText(product.status);
        image->setUrl(product.image);
    }
    NetworkImage *image;
    QLabel *title;
    QLabel *store;
    Pill *pill;
};

// A screen that is one recycled list; the subclass hands its records over.
class ListScreen : public Screen
{
public:
    RecordList *list = nullptr;
    int rebuilds = 0;

protected:
    void build() override
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new RecordList(this);
        list->setContentMargins(QMargins(16, 16, 16, 16));
        layout->addWidget(list);
    }
    void rebuild() override
    {
        ++rebuilds;
        bindRecords();
    }
    virtual void bindRecords() = 0;
};

class CatalogueScreen : public ListScreen
{
protected:
    void bindRecords() override
    {
        list->setRecords<ProductRow>(watch<CatalogueProvider>().products,
                                     [](ProductRow &row, const Product &product) { row.set(product); });
    }
};

// The screen in a window of `height`, its provider in scope, scrolled to the middle of
// the list, as a user would be.
template<class Holder, class ScreenType> struct Setup
{
    Holder holder;
    ProviderScope scope;
    QWidget window;
    ScreenType *screen = new ScreenType;

    explicit Setup(int height)
    {
        scope.provide<Holder>(holder);
        scope.attach(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->setFirstPage(screen);
        window.resize(480, height);
        window.show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        screen->list->verticalScrollBar()->setValue(screen->list->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
    }

    int widgetsInList() const { return int(screen->list->template findChildren<QWidget *>().size()); }
    int rowsInSight() const
    {
        const auto [first, last] = screen->list->visibleRange();
        return last - first + 1;
    }
};

using CatalogueSetup = Setup<CatalogueProvider, CatalogueScreen>;

bench::Verdicts &verdicts()
{
    static bench::Verdicts all("list_bench");
    return all;
}

// A repaint of the window as it stands: the yardstick of a rebuild's frame (the UI
// thread's processor time).
double listRepaintMs(QWidget &window)
{
    const bench::Stretch stretch;
    window.repaint();
    return stretch.cpuMs();
}

void printTimes(const std::string &figure, const std::vector<double> &wall, const std::vector<double> &cpu)
{
    std::printf(
        "%s: wall clock p50 %.2f ms, p99 %.2f ms; UI thread's processor time p50 %.2f ms, p99 %.2f ms\n",
        figure.c_str(), bench::percentile(wall, 0.5), bench::percentile(wall, 0.99),
        bench::percentile(cpu, 0.5), bench::percentile(cpu, 0.99));
}

// Turns the event loop until the screen rebuilt; false after 10 s without.
template<typename Screen> bool waitForRebuild(const Screen &screen, int before)
{
    QElapsedTimer limit;
    limit.start();
    while (screen.rebuilds == before && limit.elapsed() < 10000)
        QCoreApplication::processEvents();
    return screen.rebuilds != before;
}

void rebuildAfterNotification(benchmark::State &state)
{
    CatalogueSetup setup(int(state.range(0)));
    int serial = 0;
    qint64 rebuildNanoseconds = 0;
    std::vector<double> frames;
    std::vector<double> frameCpu;
    std::vector<double> repaints;
    QElapsedTimer clock;
    for (auto _ : state) {
        const int before = setup.screen->rebuilds;
        clock.start();
        const bench::Stretch stretch;
        setup.holder.reload(++serial);
        if (!waitForRebuild(*setup.screen, before)) {
            state.SkipWithError("the screen did not rebuild");
            break;
        }
        rebuildNanoseconds += clock.nsecsElapsed();
        // The frame: the window painted with the new rows.
        setup.window.repaint();
        frames.push_back(stretch.wallMs());
        frameCpu.push_back(stretch.cpuMs());
        repaints.push_back(listRepaintMs(setup.window));
    }
    const std::string figure = "1,000 cards: notification to frame, p99 of the UI thread's time, "
        + std::to_string(state.range(0)) + " px";
    if (state.error_occurred()) {
        verdicts().fail(figure, "the screen did not rebuild");
        return;
    }
    printTimes(figure, frames, frameCpu);
    verdicts().add(figure, bench::percentile(frameCpu, 0.99), "ms", bench::percentile(repaints, 0.99),
                   "repaint of the same window, p99", bench::Verdicts::Budget::valueAtMost, 16);
    // The rebuild alone, without the paint.
    state.counters["rebuild_ms"] = double(rebuildNanoseconds) / 1e6 / double(qMax<qint64>(1, serial));
    state.counters["rows_in_sight"] = setup.rowsInSight();
    state.counters["row_widgets"] = setup.screen->list->rowWidgetCount();
    state.counters["widgets_in_list"] = setup.widgetsInList();
    state.counters["records"] = kRecords;
}

void scrollOnePage(benchmark::State &state)
{
    CatalogueSetup setup(int(state.range(0)));
    QScrollBar *bar = setup.screen->list->verticalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        int next = bar->value() + direction * bar->pageStep();
        if (next > bar->maximum() || next < 0) {
            direction = -direction;
            next = bar->value() + direction * bar->pageStep();
        }
        bar->setValue(next);
    }
    state.counters["row_widgets"] = setup.screen->list->rowWidgetCount();
    state.counters["widgets_in_list"] = setup.widgetsInList();
}

struct Order
{
    QString id;
    QString title;
    QString store;
    QString total;
    QString status;
    bool operator==(const Order &) const = default;
};

class OrdersHolder : public ChangeNotifier
{
public:
    OrdersHolder()
    {
        static const QString statuses[]
            = { QStringLiteral("placed"), QStringLiteral("confirmed"), QStringLiteral("out_for_delivery"),
                QStringLiteral("delivered"), QStringLiteral("canceled") };
        for (int i = 0; i < kRecords; ++i)
            orders.append({ QStringLiteral("order-%1").arg(i),
                            QStringLiteral("Premium silk fabric %1").arg(i),
                            QStringLiteral("Store %1").arg(i % 40),
                            QStringLiteral("%1 IQD").arg(25000 + i * 250), statuses[i % 5] });
    }
    QList<Order> orders;

    // One order moves on, as a live status message would have it.
    void advance(int index, int serial)
    {
        orders[index].status = serial % 2 ? QStringLiteral("out_for_delivery") : QStringLiteral("delivered");
        notifyListeners();
    }
};

int rowsBound = 0;

class OrderRow : public AppCard
{
public:
    OrderRow()
    {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        auto *text = new QVBoxLayout;
        title = themedlabel::create(TextRole::titleSmall, QStringLiteral("title"), content, Tone::text);
        store = themedlabel::create(TextRole::bodySmall, QStringLiteral("store"), content, Tone::muted);
        total = themedlabel::create(TextRole::titleMedium, QStringLiteral("total"), content, Tone::accent);
        text->addWidget(title);
        text->addWidget(store);
        text->addWidget(total);
        chip = new OrderStatusChip({}, content);
        row->addLayout(text, 1);
        row->addWidget(chip, 0, Qt::AlignTop);
        setContent(content);
    }
    // Data only: tones were set when the row was made.
    void set(const Order &order)
    {
        ++rowsBound;
        title->setText(order.title);
        store->setText(order.store);
        total->setText(order.total);
        chip->setStatus(order.status);
    }
    QLabel *title;
    QLabel *store;
    QLabel *total;
    OrderStatusChip *chip;
};

class OrdersScreen : public ListScreen
{
protected:
    void bindRecords() override
    {
        // The records are compared: only the row whose order changed is bound again.
        list->setRecords<OrderRow>(
            watch<OrdersHolder>().orders, [](OrderRow &row, const Order &order) { row.set(order); },
            std::tuple());
    }
};

void rebuildAfterOneOrderChanges(benchmark::State &state)
{
    Setup<OrdersHolder, OrdersScreen> setup(int(state.range(0)));
    const auto [first, last] = setup.screen->list->visibleRange();
    const int changed = (first + last) / 2; // a row in sight

    int serial = 0;
    qint64 rebuildNanoseconds = 0;
    rowsBound = 0;
    QElapsedTimer clock;
    std::vector<double> rebuilds;
    std::vector<double> rebuildCpu;
    std::vector<double> repaints;
    for (auto _ : state) {
        const int before = setup.screen->rebuilds;
        clock.start();
        const bench::Stretch stretch;
        setup.holder.advance(changed, ++serial);
        if (!waitForRebuild(*setup.screen, before)) {
            state.SkipWithError("the screen did not rebuild");
            break;
        }
        rebuildNanoseconds += clock.nsecsElapsed();
        rebuilds.push_back(stretch.wallMs());
        rebuildCpu.push_back(stretch.cpuMs());
        setup.window.repaint();
        repaints.push_back(listRepaintMs(setup.window));
    }
    const std::string figure = "one order of 1,000 changes: rebuild, p99 of the UI thread's time";
    if (state.error_occurred()) {
        verdicts().fail(figure, "the screen did not rebuild");
        return;
    }
    printTimes(figure, rebuilds, rebuildCpu);
    verdicts().add(figure, bench::percentile(rebuildCpu, 0.99), "ms", bench::percentile(repaints, 0.99),
                   "repaint of the same window, p99", bench::Verdicts::Budget::valueAtMost, 2);
    // Only the changed row is bound again.
    const double rebound = double(rowsBound) / double(qMax(1, serial));
    verdicts().add("one order of 1,000 changes: rows bound again", rebound, "rows", 1.0,
                   "the one changed row", bench::Verdicts::Budget::ratioAtMost, 1.0);
    state.counters["rebuild_ms"] = double(rebuildNanoseconds) / 1e6 / double(qMax(1, serial));
    state.counters["rows_rebound"] = double(rowsBound) / double(qMax(1, serial));
    state.counters["rows_in_sight"] = setup.rowsInSight();
    state.counters["records"] = kRecords;
}

} // namespace

BENCHMARK(rebuildAfterOneOrderChanges)->Arg(1440)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rebuildAfterNotification)->Arg(720)->Arg(1440)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scrollOnePage)->Arg(720)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return bench::runWithVerdicts(argc, argv, verdicts());
}
