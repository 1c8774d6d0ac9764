/*
 * Drives the recycling list and grid through real windows and checks how few widgets they make,
 * which rows they bind again and where they lay them out. Records go in through setRecords
 * together with a function that fills a row from a record; the Row class counts its constructions
 * and bindings in static counters, which tests reset just before the step they measure. Further
 * tests press keys and compare the path of the focus with the order of the records, or hold an
 * operation open with a PendingResult to look at the state in between. Checks wait for exposure,
 * activation or a turn of the event loop where the result depends on it.
 */
#include "providers/base/busy_flag.h"
#include "providers/base/provider_frame.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/provider_scope.h"
#include "toolkit/record_grid.h"
#include "toolkit/record_list.h"
#include "toolkit/screen.h"
#include "toolkit/tap_widget.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Records are compared by value through the defaulted operator==, so a new list with equal
// contents counts as unchanged. A field added here takes part in that comparison at once.
struct Item
{
    int id = 0;
    QString title;
    bool tall = false;

    bool operator==(const Item &) const = default;
};

// Every third record is tall (0, 3, 6 and so on), which gives neighbouring rows different heights.
// The ids equal the positions, so a test can tell from a row's id whether it shows the right
// record.
QList<Item> items(int count, const QString &prefix = u"item"_s)
{
    QList<Item> list;
    for (int i = 0; i < count; ++i)
        list.append({ i, prefix + u" "_s + QString::number(i), i % 3 == 0 });
    return list;
}

// The static counters are shared by all rows of all tests and keep their values from one test to
// the next, so a test that reads them has to reset them first.
class Row : public QWidget
{
public:
    Row()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        title = new QLabel(this);
        extra = new QLabel(u"second line"_s, this);
        layout->addWidget(title);
        layout->addWidget(extra);
        ++made;
    }
    void set(const Item &item)
    {
        id = item.id;
        title->setText(item.title);
        // Set in both directions, because a recycled widget may have shown a tall record before
        // and would otherwise keep its second line and its height.
        extra->setVisible(item.tall);
        ++binds;
    }
    QLabel *title = nullptr;
    QLabel *extra = nullptr;
    int id = -1;
    // Counts constructions, not living widgets: a list that deletes rows and makes new ones would
    // show up here while its widget count stayed low.
    static inline int made = 0;
    static inline int binds = 0;
};

void bind(Row &row, const Item &item)
{
    row.set(item);
}

// A row that acts on a click, as an order card does.
class TappedRow : public TapWidget
{
public:
    TappedRow()
    {
        auto *layout = new QVBoxLayout(this);
        title = new QLabel(this);
        layout->addWidget(title);
        setMinimumHeight(56);
    }
    QLabel *title = nullptr;
    int id = -1;
};

// A row as a cart shows them: a group's heading without a control (every fifth record),
// or a line with three buttons.
class LineRow : public QWidget
{
public:
    LineRow()
    {
        auto *layout = new QHBoxLayout(this);
        title = new QLabel(this);
        layout->addWidget(title, 1);
        for (const char *name : { "minus", "plus", "remove" }) {
            auto *button = new QToolButton(this);
            button->setObjectName(QLatin1String(name));
            button->setText(QLatin1String(name));
            layout->addWidget(button);
            buttons.append(button);
        }
        setMinimumHeight(48);
    }
    void set(const Item &item)
    {
        id = item.id;
        title->setText(item.title);
        // A recycled widget can turn from a heading into a line and back, so the buttons are
        // hidden and shown again at every binding. Hidden buttons take no focus, which is what
        // lets Tab pass over a heading.
        for (QToolButton *button : std::as_const(buttons))
            button->setVisible(!isHeading(item.id));
    }
    static bool isHeading(int id) { return id % 5 == 0; }
    QLabel *title = nullptr;
    QList<QToolButton *> buttons;
    int id = -1;
};

// A page with a field above a list and a button below it; the list has a header and a
// footer with controls when asked, and rows made as the list is scrolled.
struct WalkedPage
{
    // The controls below are made without a parent; the layout hands them to this window in the
    // constructor, and they are deleted with it.
    QWidget window;
    QLineEdit *above = new QLineEdit;
    RecordList *list = new RecordList;
    QPushButton *below = new QPushButton(u"After"_s);
    QList<QWidget *> headerControls;
    QList<QWidget *> footerControls;

    WalkedPage(int records, bool header, bool footer, Qt::LayoutDirection direction)
    {
        window.setLayoutDirection(direction);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(above);
        layout->addWidget(list, 1);
        layout->addWidget(below);
        // The footer is made before the rows, as a screen builds it: the window's order
        // meets it before any row.
        if (footer) {
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            auto *field = new QLineEdit(box);
            auto *apply = new QPushButton(u"Apply"_s, box);
            row->addWidget(field);
            row->addWidget(apply);
            footerControls = { field, apply };
            list->setFooter(box);
        }
        if (header) {
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            for (const QString &name : { u"See all"_s, u"Filter"_s }) {
                auto *button = new QPushButton(name, box);
                row->addWidget(button);
                headerControls.append(button);
            }
            list->setHeader(box);
        }
        list->setRecords<LineRow>(items(records), [](LineRow &row, const Item &item) { row.set(item); });
        window.resize(400, 500);
        window.show();
        window.activateWindow();
    }

    // What Tab meets on its way from the field above to the button below: the controls of
    // the header, each record's buttons, the footer's, by name.
    QStringList expectedWalk() const
    {
        // The expected path is worked out from the records and not from the widgets, since most
        // rows do not exist yet. With 11 records and a footer, 0, 5 and 10 are headings, the other
        // 8 give 24 buttons, and with the field above, the footer's two controls and the button
        // below the walk has 28 names.
        QStringList walk { u"above"_s };
        for (QWidget *control : headerControls)
            walk.append(static_cast<QPushButton *>(control)->text());
        for (int id = 0; id < list->count(); ++id) {
            if (!LineRow::isHeading(id)) {
                for (const char *name : { "minus", "plus", "remove" })
                    walk.append(QString::number(id) + u' ' + QLatin1String(name));
            }
        }
        if (!footerControls.isEmpty())
            walk += { u"field"_s, u"Apply"_s };
        // A list with nothing inside that takes the focus is a stop itself (its arrows scroll it).
        if (walk.size() == 1)
            walk.append(u"RecordList"_s);
        walk.append(u"After"_s);
        return walk;
    }

    // Turns the focused widget into the same names that expectedWalk() uses, so a failed
    // comparison shows the whole path in readable form.
    QString focusedName() const
    {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return u"nothing"_s;
        if (focused == above)
            return u"above"_s;
        // Without a footer value(0) gives a null pointer, which cannot equal the focused widget
        // that was checked above.
        if (footerControls.value(0) == focused)
            return u"field"_s;
        // Buttons carry the same object names in every row, so the row around them supplies the id
        // that tells them apart, as in "3 plus". The id is read at the moment of focus because a
        // recycled row changes it.
        for (QWidget *up = focused->parentWidget(); up; up = up->parentWidget()) {
            if (auto *row = dynamic_cast<LineRow *>(up))
                return QString::number(row->id) + u' ' + focused->objectName();
        }
        if (auto *button = qobject_cast<QAbstractButton *>(focused))
            return testsupport::readText(button->text());
        // Reached for a widget that is neither named above, nor inside a row, nor a button, such
        // as the list when it takes the focus itself.
        return QString::fromLatin1(focused->metaObject()->className());
    }

    // Whether the focused control inside the list shows whole in it.
    bool focusedInSight() const
    {
        QWidget *focused = QApplication::focusWidget();
        // Controls outside the viewport, and the list itself, have nothing to be scrolled into
        // sight, so they pass.
        if (!focused || !list->viewport()->isAncestorOf(focused))
            return true;
        // A button's own geometry is relative to its row or box, so it is mapped to the viewport
        // before the two rectangles are compared.
        const QRect box(focused->mapTo(list->viewport(), QPoint(0, 0)), focused->size());
        return list->viewport()->rect().contains(box);
    }
};

// The list in a shown window of 400 x 600.
struct RecyclingViewFixture
{
    QWidget window;
    RecordList *list = new RecordList(&window);

    RecyclingViewFixture()
    {
        // Reset before the window is shown, so that a test counts its own rows from zero.
        Row::made = 0;
        Row::binds = 0;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        window.resize(400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Both ends of the range are included, hence the one added: 0 to 4 are five rows.
    int visibleRows() const { return list->visibleRange().second - list->visibleRange().first + 1; }
};

// A provider whose operation patches one record inside the usual busy frame.
class ShelfProvider : public ChangeNotifier
{
public:
    QList<Item> items;
    BusyFlag busy { *this, BusyFlag::Notify::everyCall };

    // The title and the answer are taken by value because the coroutine still uses them after it
    // has been suspended. The index is only applied after the wait, so the list must still hold
    // that position by then.
    QCoro::Task<> rename(int index, QString title, PendingResult answer)
    {
        // The frame lives as long as the coroutine: the busy flag rises here and falls when the
        // body ends, after the patched record has been announced.
        ProviderFrame frame(busy);
        co_await answer;
        // Writing through the list detaches it from copies that share its data, so whoever holds
        // the earlier copy still has the old title to compare with.
        items[index].title = title;
        notifyListeners();
    }
};

// Connects the provider to a list as a real screen would: build() makes the list, and rebuild()
// hands over the provider's records each time, whether or not they changed. The list pointer is
// null until build() has run, so a test has to wait for it.
class ShelfScreen : public Screen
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
        layout->addWidget(list);
    }
    void rebuild() override
    {
        ++rebuilds;
        // The empty tuple is a context that never differs. Passing it selects the comparing form
        // of setRecords; left out, every row in sight would be bound again on each rebuild.
        list->setRecords<Row>(watch<ShelfProvider>().items, bind, std::tuple());
    }
};

} // namespace

// Lets the change functions travel as a column of test data, which addColumn and QFETCH handle
// through Qt's meta-type system. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(std::function<QList<Item>(QList<Item>)>)

class RecyclingViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLongListMakesWidgetsOnlyForTheRowsInSight()
    {
        RecyclingViewFixture f;
        f.list->setRecords<Row>(items(1000), bind);
        const int visible = f.visibleRows();
        QVERIFY(visible > 3 && visible < 30);
        QVERIFY2(f.list->rowWidgetCount() <= visible + 1,
                 qPrintable(QString::number(f.list->rowWidgetCount())));

        // Scroll through the whole list: the widgets are reused, not multiplied.
        QScrollBar *bar = f.list->verticalScrollBar();
        // The step is well below the height of the window, so successive positions overlap and no
        // record is jumped over. The maximum is read again on every pass, so a range that changes
        // as rows are laid out is still followed to its end.
        for (int value = 0; value <= bar->maximum(); value += 173)
            bar->setValue(value);
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        QVERIFY2(Row::made <= 2 * visible + 2, qPrintable(QString::number(Row::made)));
        QCOMPARE(f.list->visibleRange().second, 999);
        auto *last = static_cast<Row *>(f.list->rowWidget(999));
        QVERIFY(last);
        QCOMPARE(last->title->text(), u"item 999"_s);
        // QRect::bottom() is the last pixel inside the rectangle: in a viewport 600 high, a row
        // ending flush has its bottom at 599. The two checks accept 598 to 600.
        QVERIFY(last->geometry().bottom() <= f.list->viewport()->height());
        QVERIFY(last->geometry().bottom() >= f.list->viewport()->height() - 2);
    }

    // A list on a tab behind another makes no rows for records it is handed; shown, it
    // makes those in sight at its own width.
    void aHiddenListMakesRowsOnlyWhenShown()
    {
        QWidget window;
        auto *stack = new QStackedWidget(&window);
        stack->addWidget(new QLabel(u"another tab"_s));
        auto *list = new RecordList;
        stack->addWidget(list);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(stack);
        window.resize(400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Row::made = 0;
        list->setRecords<Row>(items(300), bind);
        // Several turns are given so that a layout merely put off to the event loop would show up
        // in the counter.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(Row::made, 0);
        QCOMPARE(list->rowWidgetCount(), 0);

        stack->setCurrentWidget(list);
        QCoreApplication::processEvents();
        const auto [first, last] = list->visibleRange();
        QCOMPARE(first, 0);
        QVERIFY(last > 3);
        // The range starts at 0, so last + 1 is exactly the number of rows in sight: no spare
        // widget was made, and none before the list was shown.
        QCOMPARE(Row::made, last + 1);
        for (int i = first; i <= last; ++i) {
            QCOMPARE(static_cast<Row *>(list->rowWidget(i))->id, i);
            QCOMPARE(list->rowWidget(i)->width(), list->viewport()->width());
        }
    }

    void rowsInSightNeverOverlapWhateverTheirHeights()
    {
        RecyclingViewFixture f;
        f.list->setSpacing(10);
        f.list->setRecords<Row>(items(200), bind);
        QScrollBar *bar = f.list->verticalScrollBar();
        // The positions jump forward by more than a screen and then far back, so rows are reused
        // in both directions and between records of different heights.
        for (int value : { 0, 517, 2400, bar->maximum() / 2, 133 }) {
            bar->setValue(value);
            const auto [first, last] = f.list->visibleRange();
            for (int i = first + 1; i <= last; ++i) {
                const QRect above = f.list->rowWidget(i - 1)->geometry();
                const QRect below = f.list->rowWidget(i)->geometry();
                // A QRect's bottom lies one pixel above the next free line, and the spacing of 10
                // comes on top. A row 40 high at 0 has its bottom at 39, so the next one starts at
                // 50.
                QCOMPARE(below.top(), above.bottom() + 1 + 10);
                QCOMPARE(static_cast<Row *>(f.list->rowWidget(i))->id, i);
            }
        }
    }

    void newRecordsRebindOnlyTheRowsInSightAndKeepTheScrollPosition()
    {
        RecyclingViewFixture f;
        f.list->setRecords<Row>(items(1000), bind);
        f.list->verticalScrollBar()->setValue(3000);
        const auto before = f.list->visibleRange();
        const int scroll = f.list->verticalScrollBar()->value();
        Row::binds = 0;

        f.list->setRecords<Row>(items(1000, u"renamed"_s), bind);
        QCOMPARE(f.list->verticalScrollBar()->value(), scroll);
        QCOMPARE(f.list->visibleRange(), before);
        // No context is passed, so each row in sight is bound exactly once; records out of sight
        // cost nothing although their titles changed too.
        QCOMPARE(Row::binds, f.visibleRows());
        auto *row = static_cast<Row *>(f.list->rowWidget(before.first));
        QCOMPARE(row->title->text(), u"renamed "_s + QString::number(before.first));

        // Fewer records than the scroll position reaches: the view moves up to the end.
        f.list->setRecords<Row>(items(5), bind);
        QCOMPARE(f.list->visibleRange(), std::make_pair(0, 4));
        // The bound is the number of rows in sight before the change plus one, so a shorter list
        // may not leave more widgets behind than the long one needed.
        QVERIFY(f.list->rowWidgetCount() <= before.second - before.first + 2);
    }

    void theHeaderScrollsWithTheRows()
    {
        RecyclingViewFixture f;
        auto *header = new QLabel(u"summary"_s);
        header->setMinimumHeight(100);
        f.list->setHeader(header);
        f.list->setRecords<Row>(items(50), bind);
        QCOMPARE(header->geometry().top(), 0);
        QVERIFY(f.list->rowWidget(0)->geometry().top() >= 100);
        f.list->verticalScrollBar()->setValue(60);
        // Scrolled by 60 pixels, the header starts 60 above the viewport's top edge; being at
        // least 100 high, it is still partly in sight.
        QCOMPARE(header->geometry().top(), -60);
    }

    void unchangedRecordsKeepTheirRows_data()
    {
        // What the list is handed the second time, against 1,000 records scrolled to the
        // middle, and which rows in sight are bound again.
        QTest::addColumn<std::function<QList<Item>(QList<Item>)>>("change");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("rebound"); // "none", "one", "all", "from the change on"
        using Change = std::function<QList<Item>(QList<Item>)>;
        // A change receives its own copy of the records and returns the list for the second call,
        // so the first list stays as it was for the comparison.
        const Change same = [](QList<Item> list) { return list; };
        QTest::newRow("the same records") << same << u"en"_s << u"none"_s;
        QTest::newRow("equal records in a new list")
            << Change([](QList<Item> list) { return QList<Item>(list.cbegin(), list.cend()); }) << u"en"_s
            << u"none"_s;
        // The test scrolls to record 500 and verifies that 505 is in sight, so exactly one visible
        // row differs.
        QTest::newRow("one record in sight changed") << Change([](QList<Item> list) {
            list[505].title = u"renamed"_s;
            return list;
        }) << u"en"_s << u"one"_s;
        QTest::newRow("a record out of sight changed") << Change([](QList<Item> list) {
            list[3].title = u"renamed"_s;
            return list;
        }) << u"en"_s << u"none"_s;
        QTest::newRow("records added at the end") << Change([](QList<Item> list) {
            list.append({ 1000, u"new"_s, false });
            return list;
        }) << u"en"_s << u"none"_s;
        // Rows are compared by position: after the removal position 500 holds record 501, so no
        // row in sight matches what it showed, although the remaining records are the same objects
        // in the same order.
        QTest::newRow("a record removed above: the rows shift") << Change([](QList<Item> list) {
            list.removeAt(0);
            return list;
        }) << u"en"_s << u"all"_s;
        QTest::newRow("another context (a language)") << same << u"ar"_s << u"all"_s;
    }

    void unchangedRecordsKeepTheirRows()
    {
        QFETCH(std::function<QList<Item>(QList<Item>)>, change);
        QFETCH(QString, context);
        QFETCH(QString, rebound);
        RecyclingViewFixture f;
        const QList<Item> records = items(1000);
        // The binding function carries the language inside it, where comparing records cannot see
        // it. That is why the same value also goes to setRecords as the context: a new language
        // has to bind equal records again.
        const auto bindIn = [](QString language) {
            return [language](Row &row, const Item &item) {
                row.set(item);
                row.setProperty("language", language);
            };
        };
        f.list->setRecords<Row>(records, bindIn(u"en"_s), std::tuple(u"en"_s));
        f.list->scrollToIndex(500);
        const auto [first, last] = f.list->visibleRange();
        QVERIFY(first <= 505 && last >= 505);
        // Reset after the scrolling, so that only the bindings caused by the second call are
        // counted.
        Row::binds = 0;

        f.list->setRecords<Row>(change(records), bindIn(context), std::tuple(context));
        QCoreApplication::processEvents();
        const int expected = rebound == u"none"_s ? 0 : rebound == u"one"_s ? 1 : f.visibleRows();
        QCOMPARE(Row::binds, expected);
        // Whatever was skipped, every row in sight shows its record in the context given.
        const QList<Item> now = change(records);
        const auto [top, bottom] = f.list->visibleRange();
        for (int i = top; i <= bottom; ++i) {
            auto *row = static_cast<Row *>(f.list->rowWidget(i));
            QCOMPARE(row->title->text(), now.at(i).title);
            QCOMPARE(row->property("language").toString(), context);
        }
    }

    void withoutAContextEveryRowInSightIsBoundAgain()
    {
        RecyclingViewFixture f;
        f.list->setRecords<Row>(items(100), bind, std::tuple());
        // The first call left records and a context to compare with; the plain call that follows
        // has to ignore them, equal though the records are.
        Row::binds = 0;
        f.list->setRecords<Row>(items(100), bind);
        QCOMPARE(Row::binds, f.visibleRows());
        // ... and the next comparing call has nothing to compare with.
        Row::binds = 0;
        f.list->setRecords<Row>(items(100), bind, std::tuple());
        QCOMPARE(Row::binds, f.visibleRows());
        Row::binds = 0;
        f.list->setRecords<Row>(items(100), bind, std::tuple());
        QCOMPARE(Row::binds, 0);
    }

    void aRowRecycledWhileHiddenIsBoundAfresh()
    {
        // Records handed over twice before the list lays out: the rows changed the first
        // time must not count as bound when the second call sees them unchanged.
        RecyclingViewFixture f;
        f.list->setRecords<Row>(items(50), bind, std::tuple());
        f.window.hide();
        // Only the title of record 1 changes; it is not a tall one, so its height stays the same
        // and the text alone shows whether the row was bound.
        QList<Item> changed = items(50);
        changed[1].title = u"renamed"_s;
        f.list->setRecords<Row>(changed, bind, std::tuple());
        f.list->setRecords<Row>(changed, bind, std::tuple());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The layout may follow the exposure a few turns later, so the text is polled for. A row
        // wrongly counted as bound would keep "item 1" and run into the timeout.
        QTRY_COMPARE(static_cast<Row *>(f.list->rowWidget(1))->title->text(), u"renamed"_s);
    }

    void aProviderOperationCostsTheListOneRow()
    {
        // The provider notifies three times: its flag rises, the patch lands and the flag
        // falls. The screen rebuilds twice (the last two come in one turn) and only the
        // changed row is bound again.
        ShelfProvider shelf;
        shelf.items = items(300);
        ProviderScope scope;
        scope.provide<ShelfProvider>(shelf);
        QWidget window;
        scope.attach(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *screen = new ShelfScreen;
        layout->addWidget(screen);
        window.resize(400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The screen makes its list only when it builds, and the list its rows only when it lays
        // out; both have to be done before the counters are read as a baseline.
        QTRY_VERIFY(screen->list && screen->list->rowWidget(2));
        QCoreApplication::processEvents();
        Row::binds = 0;
        const int rebuildsBefore = screen->rebuilds;

        PendingResult answer;
        // A QCoro task starts at once and runs to its first suspension, so the flag is already up
        // when this returns, while the title is still the old one.
        QCoro::Task<> renaming = shelf.rename(2, u"renamed"_s, answer);
        QTRY_COMPARE(screen->rebuilds, rebuildsBefore + 1); // the flag rose
        QCOMPARE(Row::binds, 0);
        answer.complete(QVariant());
        // Waits until the coroutine has run to its end, which includes the frame's closing, so
        // both remaining notifications have been sent before the rebuilds are counted.
        runSync(std::move(renaming));
        QTRY_COMPARE(screen->rebuilds, rebuildsBefore + 2);
        QCoreApplication::processEvents();
        // Checked again after another turn of the event loop, because a third rebuild could still
        // have been waiting there.
        QCOMPARE(screen->rebuilds, rebuildsBefore + 2);
        QCOMPARE(Row::binds, 1);
        QCOMPARE(static_cast<Row *>(screen->list->rowWidget(2))->title->text(), u"renamed"_s);
    }

    void aGridKeepsItsRatioAndMakesOnlyTheTilesInSight()
    {
        QWidget window;
        auto *grid = new RecordGrid(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        grid->setColumns(2);
        grid->setAspectRatio(0.74);
        grid->setSpacing(16, 16);
        window.resize(416, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid->setRecords<Row>(items(1000), bind);
        QWidget *first = grid->rowWidget(0);
        QVERIFY(first);
        // The window is 416 wide without margins; less the gap of 16, two columns share 400 and
        // get 200 each. The height follows from the ratio, 200 / 0.74 = 270.27, rounded to 270,
        // and the second column starts at 200 + 16 = 216.
        QCOMPARE(first->width(), 200);
        QCOMPARE(first->height(), qRound(200 / 0.74));
        QCOMPARE(grid->rowWidget(1)->geometry().left(), 216);
        // Tiles repeat every 270 + 16 = 286 pixels, so three lines of two reach into the 700 in
        // sight; 8 leaves room for one more line.
        QVERIFY(grid->rowWidgetCount() <= 8);

        window.setLayoutDirection(Qt::RightToLeft);
        grid->setRecords<Row>(items(1000), bind);
        // Mirrored, the first tile touches the right edge. QRect::right() is the last column
        // inside, which is the width less one.
        QCOMPARE(grid->rowWidget(0)->geometry().right(), grid->viewport()->width() - 1);
    }

    void theEndComingIntoSightAsksForMore()
    {
        RecyclingViewFixture f;
        int asked = 0;
        QObject::connect(f.list, &RecyclingView::nearEnd, [&asked] { ++asked; });
        f.list->setRecords<Row>(items(100), bind);
        QCoreApplication::processEvents();
        // The end is far out of sight at the top of 100 records, so merely handing them over must
        // not ask for more.
        QCOMPARE(asked, 0);
        f.list->verticalScrollBar()->setValue(f.list->verticalScrollBar()->maximum());
        QTRY_COMPARE(asked, 1);
        f.list->verticalScrollBar()->setValue(f.list->verticalScrollBar()->maximum() - 1);
        QCoreApplication::processEvents();
        QCOMPARE(asked, 1); // once per length of the list
    }

    // Tab, Shift+Tab and the arrow keys walk the records in order, past the rows in sight,
    // each focused row scrolled fully into sight; Tab enters at the first record in sight
    // and leaves after the last record.
    void theKeyboardWalksEveryRecordInOrder()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *above = new QLineEdit;
        auto *list = new RecordList;
        auto *below = new QPushButton(u"After"_s);
        layout->addWidget(above);
        layout->addWidget(list, 1);
        layout->addWidget(below);
        list->setRecords<TappedRow>(items(40), [](TappedRow &row, const Item &item) {
            row.id = item.id;
            row.title->setText(item.title);
        });
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(list->visibleRange().second < 20);

        // Reads the id that the binding last wrote to the focused row, so a recycled widget
        // answers for the record it shows now. Anything that is not a row gives -1.
        const auto focusedId = [] {
            auto *row = dynamic_cast<TappedRow *>(QApplication::focusWidget());
            return row ? row->id : -1;
        };
        // A row's geometry can be compared with the viewport directly because rows are placed in
        // the viewport's own coordinates.
        const auto fullyInSight = [list] {
            QWidget *row = QApplication::focusWidget();
            return list->viewport()->rect().contains(row->geometry());
        };
        // Keys go to whatever has the focus at that moment, so there must be such a widget. The
        // short wait lets scrolling and recycling finish before the focus is looked at.
        const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QTest::qWait(1);
            QCoreApplication::processEvents();
        };

        above->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(focusedId(), 0);
        // Fewer than 20 records are in sight at first, so going on to 25 only works if the list
        // makes rows and scrolls while the focus moves.
        for (int id = 1; id <= 25; ++id) {
            press(Qt::Key_Tab);
            QCOMPARE(focusedId(), id);
            QVERIFY2(fullyInSight(), qPrintable(QString::number(id)));
        }
        press(Qt::Key_Down);
        QCOMPARE(focusedId(), 26);
        QVERIFY(fullyInSight());
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(focusedId(), 24);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedId(), 23);
        QVERIFY(fullyInSight());

        // Past the last record: out of the list.
        for (int id = 24; id <= 39; ++id) {
            press(Qt::Key_Tab);
            QCOMPARE(focusedId(), id);
        }
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), below);
        // Coming back from below, the focus has to land on the last record, where it left, and not
        // on the first one in sight.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedId(), 39);
        QVERIFY(fullyInSight());
    }

    // Tab walks a list as it reads: the header's controls, each record's (a record without
    // any, a group's heading, is passed over), the footer's, then out of the list;
    // Shift+Tab the same way back. The window's own order would meet the list itself and
    // the footer (made before the rows) first; every control on the way is scrolled into
    // sight.
    void tabWalksHeaderRecordsAndFooterInReadingOrder_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        // The counts are chosen for the headings at every fifth record: 11 begins and ends with
        // one (0 and 10), 30 has six of them and needs scrolling, and 1 leaves a heading alone, so
        // that the list itself becomes the stop.
        QTest::newRow("grouped lines and a footer (a cart)") << 11 << false << true << Qt::LeftToRight;
        QTest::newRow("header, lines longer than the view, footer") << 30 << true << true << Qt::LeftToRight;
        QTest::newRow("right to left") << 30 << true << true << Qt::RightToLeft;
        QTest::newRow("header alone over lines") << 12 << true << false << Qt::LeftToRight;
        QTest::newRow("headings only: nothing inside") << 1 << false << false << Qt::LeftToRight;
    }

    void tabWalksHeaderRecordsAndFooterInReadingOrder()
    {
        QFETCH(int, records);
        QFETCH(bool, header);
        QFETCH(bool, footer);
        QFETCH(Qt::LayoutDirection, direction);
        WalkedPage page(records, header, footer, direction);
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        const QStringList expected = page.expectedWalk();
        const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QTest::qWait(1);
            QCoreApplication::processEvents();
        };

        page.above->setFocus(Qt::TabFocusReason);
        QStringList walked { page.focusedName() };
        // Reaching the button below takes one press less than there are names. The few extra steps
        // let surplus stops appear in the compared path, and the limit ends the loop if the focus
        // never gets there.
        for (int step = 0; step < expected.size() + 3 && QApplication::focusWidget() != page.below; ++step) {
            press(Qt::Key_Tab);
            walked.append(page.focusedName());
            QVERIFY2(page.focusedInSight(), qPrintable(walked.last()));
        }
        QCOMPARE(walked, expected);

        QStringList back { page.focusedName() };
        for (int step = 0; step < expected.size() + 3 && QApplication::focusWidget() != page.above; ++step) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            // Put in front each time, so that the way back reads forwards and can be compared with
            // the same expected names.
            back.prepend(page.focusedName());
            QVERIFY2(page.focusedInSight(), qPrintable(back.first()));
        }
        QCOMPARE(back, expected);
    }

    void refreshRunsTheHandlerOnceAtATime()
    {
        RecyclingViewFixture f;
        int runs = 0;
        PendingResult gate;
        // The handler only counts and returns the task of an inner coroutine, which takes the gate
        // as a parameter. Parameters are kept in the coroutine's frame while it is suspended;
        // captures stay in the lambda object and depend on its lifetime.
        f.list->setRefreshHandler([&runs, gate]() -> QCoro::Task<> {
            ++runs;
            return [](PendingResult wait) -> QCoro::Task<> { co_await wait; }(gate);
        });
        f.list->refreshAction()->trigger(); // F5 or the app bar's refresh
        QVERIFY(f.list->isRefreshing());
        QVERIFY(f.list->findChild<QWidget *>(u"refreshIndicator"_s)->isVisible());
        QCoro::Task<> second = f.list->refresh(); // joins the refresh under way
        QCOMPARE(runs, 1);
        // The joined refresh may not report completion early: it is ready only when the run it
        // joined has ended, and that run is held up by the gate.
        QVERIFY(!second.isReady());
        gate.complete(QVariant());
        // Waiting on the second task suffices to see the first run end, after which both the state
        // and the indicator have to be back at rest.
        runSync(std::move(second));
        QVERIFY(!f.list->isRefreshing());
        QVERIFY(!f.list->findChild<QWidget *>(u"refreshIndicator"_s)->isVisible());
    }
};

KESTOVA_TEST(RecyclingViewTest)
#include "recycling_view_test.moc"
