#pragma once

#include "toolkit/pending_result.h"
#include "toolkit/refresh_control.h"

#include <QAbstractScrollArea>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;

// The scrolling base of RecordList and RecordGrid. A screen hands it its records and
// a row type with a binder, never a widget per record: the view makes widgets only
// for the rows in sight and binds each to its record, reusing the widgets of rows
// that scroll away. Handing it new records rebinds only what is in sight, keeps the
// scroll position and leaves typed text elsewhere on the screen alone.
//
//   _orders = new RecordList(this);
//   ...in rebuild():
//   _orders->setRecords<OrderCard>(watch<OrdersProvider>().orders(),
//                                  [](OrderCard &card, const OrderModel &order) { card.setOrder(order); });
//
// Rebinding costs only what changed when the binder reads nothing but the record and a
// context given with it: a row in sight whose record equals (==) the one it shows keeps
// its binding, unless the context differs from the last call's. The context holds
// everything else the binder reads (the signed-in user, a selection, texts of the
// language), so a change of it binds every row again:
//
//   _orders->setRecords<OrderCard>(orders, bindOrder, std::tuple());              // the record alone
//   _messages->setRecords<MessageRow>(messages, bindMessage, std::tuple(userId, language));
//
// So a provider that notifies when its busy flag rises, and again when its answer
// lands, costs the list nothing the first time and one row the second time when one
// record changed. Without a context every row in sight is bound again.
//
// A header and a footer (summary cards, a "loading more" row) scroll with the rows.
// Refresh: F5 or refreshAction() (place it in the app bar) runs the refresh handler,
// with a thin progress line at the top while it runs; refresh() awaits it.
// nearEnd() tells that the last rows came into sight (load the next page).
class RecyclingView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using RowFactory = std::function<QWidget *()>;
    using RowBinder = std::function<void(QWidget *row, int index)>;
    using RefreshHandler = RefreshControl::Handler;

    explicit RecyclingView(QWidget *parent = nullptr);
    ~RecyclingView() override;

    void setRowFactory(RowFactory factory);
    void setRowBinder(RowBinder binder);
    // Sets the number of rows and rebinds the rows in sight.
    void setCount(int count);
    int count() const { return _count; }

    // Records and a binder in one call; Row is made with `new Row` unless a factory
    // was set. Every row in sight is bound again.
    template<class Row, class Record, class Bind> void setRecords(QList<Record> records, Bind bind)
    {
        _useFactoryOf<Row>();
        const int size = int(records.size());
        _binder = [records = std::move(records), bind = std::move(bind)](QWidget *row, int index) {
            bind(*static_cast<Row *>(row), records.at(index));
        };
        setCount(size);
    }

    // The same for a binder that reads only the record and `context`: rows in sight
    // whose record is unchanged keep their binding while the context is unchanged.
    template<class Row, class Record, class Bind, class Context>
    void setRecords(QList<Record> records, Bind bind, Context context)
    {
        static_assert(std::equality_comparable<Record>, "records are compared to skip unchanged rows");
        static_assert(std::equality_comparable<Context>, "the context is compared to skip unchanged rows");
        _useFactoryOf<Row>();
        auto list = std::make_shared<const QList<Record>>(std::move(records));
        auto held = std::make_shared<const Context>(std::move(context));
        std::function<bool(int)> unchanged;
        if (_kept.tag == &_tagOf<Row, Record, Context>) {
            auto before = std::static_pointer_cast<const QList<Record>>(_kept.records);
            if (*std::static_pointer_cast<const Context>(_kept.context) == *held) {
                unchanged = [before, list](int index) {
                    return index < before->size() && index < list->size()
                        && before->at(index) == list->at(index);
                };
            }
        }
        _binder = [list, bind = std::move(bind)](QWidget *row, int index) {
            bind(*static_cast<Row *>(row), list->at(index));
        };
        _kept = { &_tagOf<Row, Record, Context>, list, held };
        _setCount(int(list->size()), unchanged);
    }

    void setHeader(QWidget *header);
    void setFooter(QWidget *footer);
    QWidget *header() const { return _header; }
    QWidget *footer() const { return _footer; }
    // Blank space above the header (room for a collapsing header drawn over it).
    void setTopInset(int inset);
    void setContentMargins(const QMargins &margins);

    void scrollToTop();
    // Brings row `index` into sight at the top.
    void scrollToIndex(int index);

    // Rows in sight: [first, last], or (-1, -2) when none.
    std::pair<int, int> visibleRange() const { return { _first, _last }; }
    // The bound widget of a row in sight, or nullptr.
    QWidget *rowWidget(int index) const { return _bound.value(index); }
    // Row widgets that exist now, in sight or kept for reuse.
    int rowWidgetCount() const { return int(_bound.size() + _pool.size()); }
    // How many times a row was bound to its record so far (benchmarks and tests count
    // the rows a change costs).
    quint64 bindCount() const { return _bindCount; }

    void setRefreshHandler(RefreshHandler handler) { _refresh->setHandler(std::move(handler)); }
    QCoro::Task<> refresh() { return _refresh->refresh(); }
    QAction *refreshAction() const { return _refresh->action(); }
    bool isRefreshing() const { return _refresh->isRefreshing(); }
    // How many rows before the end count as near it (3 by default).
    void setNearEndThreshold(int rows);

Q_SIGNALS:
    void nearEnd();
    void refreshingChanged(bool refreshing);

protected:
    // Places header, rows and footer for the current scroll position.
    virtual void layoutItems() = 0;
    // Where row `index` starts, in content coordinates.
    virtual int rowTop(int index) const = 0;

    // The bound widget of row `index`, made or reused, bound when it was not yet or
    // when the records changed since.
    QWidget *acquire(int index);
    // Hands back every bound row outside [first, last].
    void recycleOutside(int first, int last);
    int measure(QWidget *widget, int width) const;
    void placeHeaderAndFooter(int headerTop, int footerTop, int width);
    int headerHeight(int width) const;
    int footerHeight(int width) const;
    void finishLayout(int first, int last, int contentHeight);
    int innerWidth() const;
    QMargins contentMargins() const { return _margins; }
    int topInset() const { return _topInset; }
    void scheduleLayout();

    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int _count = 0;
    bool _inLayout = false;

private:
    template<class Row> void _useFactoryOf()
    {
        static_assert(std::is_base_of_v<QWidget, Row>, "rows are widgets");
        if (!_factory) {
            if constexpr (std::is_default_constructible_v<Row>)
                _factory = [] { return new Row; };
        }
    }
    // One address per kind of row, record and context: a call with another kind
    // compares nothing.
    template<class Row, class Record, class Context> static inline const char _tagOf = 0;
    // Sets the count; rows in sight bound in the current generation whose index
    // `unchanged` accepts keep their binding.
    void _setCount(int count, const std::function<bool(int)> &unchanged);

    // The records and context of the last comparing setRecords.
    struct Kept
    {
        const void *tag = nullptr;
        std::shared_ptr<const void> records;
        std::shared_ptr<const void> context;
    };
    Kept _kept;

    RowFactory _factory;
    RowBinder _binder;
    QHash<int, QWidget *> _bound;
    QHash<QWidget *, quint64> _boundGeneration;
    std::vector<QWidget *> _pool;
    quint64 _generation = 1;
    quint64 _bindCount = 0;
    QPointer<QWidget> _header;
    QPointer<QWidget> _footer;
    int _topInset = 0;
    QMargins _margins;
    int _first = -1;
    int _last = -2;
    int _nearEndThreshold = 3;
    int _nearEndSignalledFor = -1;
    bool _layoutScheduled = false;

    RefreshControl *_refresh = nullptr;
};
