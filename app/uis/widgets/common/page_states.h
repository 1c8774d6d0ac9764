#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class EmptyState;
class NetworkErrorWidget;
class LoadRetry;
class QPushButton;
class QStackedLayout;

// The one place a page's states live: blank (nothing asked for yet, or nobody signed
// in), loading, failed (the error's text and a retry that runs the page's own load),
// empty (an icon, a title, a message and an optional action), unavailable (a section
// this version does not have) or the page's content. One state shows at a time; any
// can be set at any time, and setting the one shown changes nothing on screen. Every
// state follows the look and the language by itself: texts given by translation key
// are read again at a change of language, texts given as they stand are kept.
//
// A page that shows what a holder loaded follows the load with one call per rebuild:
//
//   build():
//       _states = new PageStates(this);
//       _states->setPartNames(u"orders"_s);              // "ordersLoading", "ordersError", ...
//       _states->setContent(_list);
//       _states->setOnRetry([this] { detach(_load()); });
//   rebuild():
//       OrdersProvider &provider = watch<OrdersProvider>();
//       if (_states->follow({ .hasData = !provider.orders().isEmpty(),
//                             .busy = provider.isBusy(),
//                             .started = provider.hasStarted(),
//                             .error = provider.ordersError(),
//                             .empty = { .icon = u"receipt_long"_s, .titleKey = u"no_orders"_s } })
//           != PageStates::State::content)
//           return;
//
// Without data it shows loading until the first load has been asked for and while a
// load runs, then the load's failure with the retry, else the empty state (or the
// content, for a page that stands empty). With data
// it shows the content, also when a later load fails: that failure goes to the
// window's message bar, once for each failed load, when the page is in sight. The holder clears its load
// error when a load starts (a repeated failure then shows again) and when one succeeds.
//
// A failed load that no answer came for (no network, or a server that does not answer:
// some request failed so while the load ran, or the connection is still not back) is tried
// again by itself (LoadRetry), after a wait that grows with each failure (2 s, 4 s ... up
// to a minute), cut to the first wait when a request goes through again. Meanwhile the failure stays on
// screen with a line that says so; the retry button still tries at once. Only a page in
// sight tries (a page under another, or a tab behind one, waits until it shows again),
// and a closed page asks for nothing. A refusal (403, 404 ...) is not tried again.
class PageStates : public QWidget
{
    Q_OBJECT

public:
    enum class State { blank, loading, failed, empty, unavailable, content };

    struct Empty
    {
        QString icon = QStringLiteral("inbox"); // a name of the icon font
        QString titleKey = {};
        QString messageKey = {};
        QString title = {}; // as it stands, when there is no key
        QString message = {};
        QString actionKey = {}; // no key: no action
        std::function<void()> onAction = {};
    };

    // What a page knows of its load at one rebuild, read from its holder.
    struct Load
    {
        bool hasData = false; // there is something to show
        bool busy = false; // a load runs
        bool started = true; // the first load has been asked for
        std::optional<QString> error = {}; // the last load's failure; none after a success
        Empty empty = {}; // what the page says when the load brought nothing
        // The content stands also with nothing loaded (figures of zero, sections that
        // hide when empty): it shows instead of the empty state.
        bool standsEmpty = false;
    };

    explicit PageStates(QWidget *parent = nullptr);
    ~PageStates() override;

    // Names the parts prefix + "Loading", "Error", "Empty", "Unavailable" (tests find
    // them by these names); "pageStates" + ... until then.
    void setPartNames(const QString &prefix);
    // The page shown in the content state; the widget owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    // What the loading state shows: a shimmering LoadingBlock unless given (skeletons).
    // The widget owns the view from here on, also when the loading state never shows.
    void setLoadingView(QWidget *view);
    // The page's own load, run by the failed state's retry and by the retries of its own.
    void setOnRetry(std::function<void()> retry);
    // Whether a retry of its own is due or under way.
    bool isRetryingByItself() const;

    void showBlank();
    void showLoading();
    void showFailed(const QString &message);
    void showEmpty(const Empty &empty);
    // The section is not part of this version; `messageKey` replaces the usual line.
    void showUnavailable(const QString &messageKey = {});
    void showContent();
    // Chooses the state from the load (see above) and returns it.
    State follow(const Load &load);

    State state() const { return _state; }
    QWidget *currentView() const;
    // The parts, made the first time their state shows (nullptr before).
    QWidget *loadingView() const { return _loadingView; }
    NetworkErrorWidget *errorView() const { return _error; }
    EmptyState *emptyView() const { return _empty; }
    EmptyState *unavailableView() const { return _unavailable; }
    QPushButton *emptyAction() const { return _emptyAction; }

Q_SIGNALS:
    void stateChanged(PageStates::State state);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *_page(State state);
    QWidget *_scrolling(QWidget *view);
    void _show(State state);
    void _retranslateAction();

    QStackedLayout *_stack = nullptr;
    State _state = State::blank;
    QString _prefix = QStringLiteral("pageStates");
    QWidget *_blankPage = nullptr;
    QWidget *_loadingPage = nullptr;
    QWidget *_loadingView = nullptr;
    QWidget *_errorPage = nullptr;
    NetworkErrorWidget *_error = nullptr;
    QWidget *_emptyPage = nullptr;
    EmptyState *_empty = nullptr;
    QPushButton *_emptyAction = nullptr;
    QString _emptyActionKey;
    std::function<void()> _onEmptyAction;
    QWidget *_unavailablePage = nullptr;
    EmptyState *_unavailable = nullptr;
    QPointer<QWidget> _content;
    std::function<void()> _onRetry;
    // The load as the last follow() saw it: a failure is told once, when it appears.
    bool _followed = false;
    std::optional<QString> _followedError;
    // The retries of its own (see above).
    LoadRetry *_retry = nullptr;
};
