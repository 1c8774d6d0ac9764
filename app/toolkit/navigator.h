#pragma once

#include "toolkit/pending_result.h"
#include "toolkit/route_argument.h"
#include "toolkit/route_table.h"
#include "toolkit/variant_value.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;

// The stack of pages in the application window. The first page stays at the bottom
// (the root router); every other page is pushed above it and popped again. A page
// that another covers stays alive, hidden, with its text, focus and scroll position,
// and gets its focus back when it is uncovered.
//
//   navigator().push(new OnboardingCarouselScreen);
//   navigator().pushNamed(u"/order-detail"_s, order.id);
//   const std::optional<QString> id = co_await navigator().push<QString>(new AddressPicker);
//   ...inside the picker: navigator().pop(address.id);
//
// An unknown route name, or an argument that the route table refuses, shows the
// not-found page; nothing throws out of the navigator. A page's awaited result is
// none when it is popped without a value or of another type than awaited.
class Navigator : public QWidget
{
    Q_OBJECT

public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    RouteTable &routes() { return _routes; }
    // Makes the not-found page; the default is NotFoundPage.
    void setNotFoundPage(std::function<QWidget *()> make);

    // Puts `page` at the bottom of the stack, in place of the former first page.
    void setFirstPage(QWidget *page);

    void push(QWidget *page);
    template<class T> QCoro::Task<std::optional<T>> push(QWidget *page)
    {
        return PendingResult::awaitAs<T>(_push(page));
    }

    void pushNamed(const QString &route, RouteArgument argument = {});
    template<class T>
    QCoro::Task<std::optional<T>> pushNamed(const QString &route, RouteArgument argument = {})
    {
        return PendingResult::awaitAs<T>(_push(_buildRoute(route, argument.value())));
    }

    // Closes the top page and shows `page` in its place. Whoever awaits the closed page
    // gets none, or `result`. On the first page nothing is closed: it is a push, since
    // the first page (the root router) never goes.
    void replace(QWidget *page) { _pushReplacing(page, _keptByReplace(), std::nullopt); }
    template<class V> void replace(QWidget *page, V result)
    {
        _pushReplacing(page, _keptByReplace(), VariantValue::wrap(std::move(result)));
    }
    template<class T> QCoro::Task<std::optional<T>> replace(QWidget *page)
    {
        return PendingResult::awaitAs<T>(_pushReplacing(page, _keptByReplace(), std::nullopt));
    }
    void replaceNamed(const QString &route, RouteArgument argument = {});
    template<class T>
    QCoro::Task<std::optional<T>> replaceNamed(const QString &route, RouteArgument argument = {})
    {
        QWidget *page = _buildRoute(route, argument.value());
        return PendingResult::awaitAs<T>(_pushReplacing(page, _keptByReplace(), std::nullopt));
    }

    // Closes every page above the first one (their awaited results are none) and shows
    // `page` directly on the first page.
    void pushAboveFirst(QWidget *page) { _pushReplacing(page, 1, std::nullopt); }
    template<class T> QCoro::Task<std::optional<T>> pushAboveFirst(QWidget *page)
    {
        return PendingResult::awaitAs<T>(_pushReplacing(page, 1, std::nullopt));
    }
    void pushNamedAboveFirst(const QString &route, RouteArgument argument = {});
    template<class T>
    QCoro::Task<std::optional<T>> pushNamedAboveFirst(const QString &route, RouteArgument argument = {})
    {
        QWidget *page = _buildRoute(route, argument.value());
        return PendingResult::awaitAs<T>(_pushReplacing(page, 1, std::nullopt));
    }

    // Closes the top page; its awaited result is none. Does nothing on the first page.
    void pop();
    // Closes the top page with a result for whoever awaits it.
    template<class V> void pop(V result) { _pop(VariantValue::wrap(std::move(result))); }
    // Closes every page above the first one.
    void popUntilFirst();

    bool canPop() const;
    int depth() const;
    QWidget *currentPage() const;
    QWidget *pageAt(int index) const;
    // Whether `widget` sits on the first page (or outside the navigator).
    bool isOnFirstPage(const QWidget *widget) const;

    // The navigator that holds `widget`; throws std::logic_error when there is none.
    static Navigator &of(const QWidget *widget);
    static Navigator *find(const QWidget *widget);

Q_SIGNALS:
    // After every push and pop.
    void stackChanged();

private:
    struct Entry
    {
        QPointer<QWidget> host;
        QPointer<QWidget> page;
        PendingResult result;
        QPointer<QWidget> focus;
    };

    QWidget *_buildRoute(const QString &route, const QVariant &argument);
    PendingResult _push(QWidget *page);
    // Pushes `page`, then closes every page above the `keep` lowest ones; the topmost
    // closed page's awaiter gets `closedResult`, the others none.
    PendingResult _pushReplacing(QWidget *page, std::size_t keep, std::optional<QVariant> closedResult);
    std::size_t _keptByReplace() const;
    void _close(Entry &entry, std::optional<QVariant> result);
    void _pop(std::optional<QVariant> result);
    void _removeTop(std::optional<QVariant> result);
    void _show(Entry &entry);
    void _pageDestroyed(QObject *host);

    QStackedLayout *_stack = nullptr;
    std::vector<Entry> _entries;
    RouteTable _routes;
    std::function<QWidget *()> _makeNotFound;
};
