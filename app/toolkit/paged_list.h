#pragma once

#include "services/network/error_text.h"
#include "utils/helpers/change_notifier.h"
#include "utils/helpers/list_page.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// The state of one list that a screen loads page by page (a category's products, a
// store's products, search results), without the entries themselves: see PagedList.
class PagingState : public ChangeNotifier
{
    Q_OBJECT

public:
    using ChangeNotifier::ChangeNotifier;

    // The last page taken, 0 before the first one arrived.
    int page() const { return _page; }
    // The server announced a page after the last one taken.
    bool hasMore() const { return _hasMore; }
    // A first page is on its way.
    bool isLoading() const { return _loading; }
    // A further page is on its way.
    bool isLoadingMore() const { return _loadingMore; }
    // The text of the last failure of a first page, none after a success or a new start.
    const std::optional<QString> &error() const { return _error; }
    // The text of the last failure of a further page (the entries and the page number
    // stayed as they were), none after a success or a new start.
    const std::optional<QString> &loadMoreError() const { return _loadMoreError; }
    // A further page can be asked for now.
    bool canLoadMore() const { return _hasMore && !_loading && !_loadingMore; }

protected:
    int _page = 0;
    bool _hasMore = false;
    bool _loading = false;
    bool _loadingMore = false;
    std::optional<QString> _error;
    std::optional<QString> _loadMoreError;
    // Every new start (load, reload, clear) takes the next number; an answer is taken
    // only while the number it was asked under is the current one.
    quint64 _query = 0;
};

// One list loaded page by page through a fetch function, with its own loading flags,
// errors, page number and has-more flag, so two lists on a screen never share them.
// Answers that arrive for an older query (the user typed on, chose another category,
// pulled to refresh) are dropped, whatever order they come in. A failed further page
// leaves the entries and the page number as they were, so a retry asks for the same
// page again. Nothing is thrown: failures become error texts. It notifies when a load
// starts and when its answer is taken.
//
//   _products = new PagedList<ProductSummary>(this);           // owned by the screen
//   listen(*_products);                                         // rebuild when it changes
//   ...a new category or filter:
//   detach(_products->load([catalog = &read<CatalogProvider>(), slug, query](int page) {
//       return catalog->productsForCategory(slug, std::nullopt, page, query, std::nullopt);
//   }));
//   ...the footer's "load more" and "retry":
//   detach(_products->loadMore());
//   ...in rebuild():
//   _grid->setRecords<ProductCard>(_products->items(), ...);
//   _footer->follow(*_products);
//
// The fetch function is called with the page number (1 for the first page) and must
// return a task that owns everything it needs (a member coroutine taking values, never
// a coroutine lambda with captures). Hand it over outside a co_await expression, or as
// a named variable (see "Coroutines and g++ 12" in app/README.md).
template<typename T> class PagedList : public PagingState
{
public:
    using Fetch = std::function<QCoro::Task<ListPage<T>>(int page)>;

    using PagingState::PagingState;

    const QList<T> &items() const { return _items; }

    // Starts over with `fetch` (a new query): the entries, the page, has-more and both
    // errors are cleared at once and page 1 is loaded. A load of the previous query still
    // on its way is dropped when it arrives.
    QCoro::Task<> load(Fetch fetch)
    {
        _fetch = std::move(fetch);
        return reload();
    }

    // Page 1 again with the same fetch function (a refresh, the same chip tapped again);
    // nothing after clear() or before the first load().
    QCoro::Task<> reload()
    {
        if (!_fetch)
            return _nothing();
        const quint64 query = _startOver();
        _loading = true;
        notifyListeners();
        return _take(QPointer<PagedList>(this), query, 1, false);
    }

    // The page after the last one taken, appended; nothing while a page is on its way,
    // after a failed first page or when the server announced no further page.
    QCoro::Task<> loadMore()
    {
        if (!canLoadMore() || !_fetch)
            return _nothing();
        _loadingMore = true;
        _loadMoreError.reset();
        notifyListeners();
        return _take(QPointer<PagedList>(this), _query, _page + 1, true);
    }

    // No entries, no query; answers still on their way are dropped.
    void clear()
    {
        _fetch = {};
        _startOver();
        notifyListeners();
    }

private:
    quint64 _startOver()
    {
        _items.clear();
        _page = 0;
        _hasMore = false;
        _loading = false;
        _loadingMore = false;
        _error.reset();
        _loadMoreError.reset();
        return ++_query;
    }

    static QCoro::Task<> _nothing() { co_return; }

    // Static with a guard: the list may be gone (its screen closed) when the page arrives.
    static QCoro::Task<> _take(QPointer<PagedList> self, quint64 query, int page, bool more)
    {
        std::optional<ListPage<T>> answer;
        std::optional<QString> failure;
        try {
            answer = co_await self->_fetch(page);
        } catch (const std::exception &error) {
            failure = errorText(error);
        } catch (...) {
            failure = genericErrorText();
        }
        if (!self || self->_query != query)
            co_return; // the screen closed, or a newer query took over
        if (more)
            self->_loadingMore = false;
        else
            self->_loading = false;
        if (answer) {
            if (more)
                self->_items.append(answer->items);
            else
                self->_items = std::move(answer->items);
            self->_page = page;
            self->_hasMore = answer->hasMore;
        } else if (more) {
            self->_loadMoreError = failure;
        } else {
            self->_error = failure;
        }
        self->notifyListeners();
    }

    QList<T> _items;
    Fetch _fetch;
};
