#include "toolkit/navigator.h"

#include "toolkit/modal_overlay.h"
#include "toolkit/not_found_page.h"
#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Escape (and Alt+Left and the Back key, which keyboardfocus turns into Escape) goes back
// from a pushed page as its back button does:
// the visible button marked with the property "navigatesBack" (the app bar's) is pressed,
// so a page that asks before leaving still asks; a page without any such button is
// popped; a page that hides its back button stays. Keys reach the navigator when no
// widget of the page took them (a sheet takes its own Escape).
class NavigatorBackKeys : public QObject
{
public:
    explicit NavigatorBackKeys(Navigator *navigator)
        : QObject(navigator)
        , _navigator(navigator)
    {
        navigator->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _navigator || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool back = key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier;
        if (!back || !_navigator->canPop())
            return false;
        key->accept();
        _goBack();
        return true;
    }

private:
    void _goBack()
    {
        QWidget *page = _navigator->currentPage();
        if (!page)
            return;
        bool hasBackButton = false;
        const auto buttons = page->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (!button->property("navigatesBack").toBool())
                continue;
            hasBackButton = true;
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
        if (!hasBackButton)
            _navigator->pop();
    }

    Navigator *_navigator;
};

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , _stack(new QStackedLayout(this))
    , _makeNotFound([] { return new NotFoundPage; })
{
    setObjectName(u"navigator"_s);
    new NavigatorBackKeys(this);
    _stack->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Whoever still awaits a page hears "none"; a screen that awaited from a page
    // going away with us returns through its QPointer guard.
    for (Entry &entry : _entries)
        entry.result.complete(std::nullopt);
    for (Entry &entry : _entries)
        if (entry.host)
            disconnect(entry.host, nullptr, this, nullptr);
}

void Navigator::setNotFoundPage(std::function<QWidget *()> make)
{
    _makeNotFound = std::move(make);
}

void Navigator::setFirstPage(QWidget *page)
{
    if (_entries.empty()) {
        _push(page);
        return;
    }
    Entry &first = _entries.front();
    QWidget *host = first.host;
    if (!host)
        return;
    QWidget *old = first.page;
    first.page = page;
    host->layout()->addWidget(page);
    connect(page, &QObject::destroyed, host, &QObject::deleteLater);
    if (auto *screen = qobject_cast<Screen *>(page))
        screen->ensureBuilt();
    if (old) {
        disconnect(old, nullptr, host, nullptr);
        old->hide();
        old->deleteLater();
    }
    Q_EMIT stackChanged();
}

void Navigator::push(QWidget *page)
{
    _push(page);
}

void Navigator::pushNamed(const QString &route, RouteArgument argument)
{
    _push(_buildRoute(route, argument.value()));
}

void Navigator::replaceNamed(const QString &route, RouteArgument argument)
{
    _pushReplacing(_buildRoute(route, argument.value()), _keptByReplace(), std::nullopt);
}

void Navigator::pushNamedAboveFirst(const QString &route, RouteArgument argument)
{
    _pushReplacing(_buildRoute(route, argument.value()), 1, std::nullopt);
}

std::size_t Navigator::_keptByReplace() const
{
    return std::max<std::size_t>(1, _entries.size() - (_entries.empty() ? 0 : 1));
}

PendingResult Navigator::_pushReplacing(QWidget *page, std::size_t keep, std::optional<QVariant> closedResult)
{
    keep = std::min(keep, _entries.size());
    // Taken out of the stack first, so the push sees the kept page as the covered one
    // (its focus is remembered, the closing pages' is not).
    std::vector<Entry> closing(std::make_move_iterator(_entries.begin() + std::ptrdiff_t(keep)),
                               std::make_move_iterator(_entries.end()));
    _entries.resize(keep);
    const PendingResult result = _push(page);
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        _close(*it, it == closing.rbegin() ? std::move(closedResult) : std::nullopt);
    }
    return result;
}

QWidget *Navigator::_buildRoute(const QString &route, const QVariant &argument)
{
    QString problem;
    if (QWidget *page = _routes.build(route, argument, &problem))
        return page;
    qWarning("showing the not-found page: %s", qPrintable(problem));
    return _makeNotFound();
}

PendingResult Navigator::_push(QWidget *page)
{
    Entry entry;
    if (!page) {
        qWarning("push of no page; showing the not-found page");
        page = _makeNotFound();
    }
    if (!_entries.empty()) {
        Entry &covered = _entries.back();
        QWidget *focused = QApplication::focusWidget();
        if (focused && covered.host && covered.host->isAncestorOf(focused))
            covered.focus = focused;
    }
    auto *host = new QWidget(this);
    host->setObjectName(u"navigatorPage"_s);
    host->setProperty(ModalOverlay::kAnchorProperty, true);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page);
    entry.host = host;
    entry.page = page;
    connect(host, &QObject::destroyed, this, &Navigator::_pageDestroyed);
    // A page that deletes itself takes its place in the stack with it.
    connect(page, &QObject::destroyed, host, &QObject::deleteLater);
    _entries.push_back(entry);
    if (auto *screen = qobject_cast<Screen *>(page))
        screen->ensureBuilt();
    _stack->addWidget(host);
    _show(_entries.back());
    Q_EMIT stackChanged();
    return entry.result;
}

void Navigator::_show(Entry &entry)
{
    _stack->setCurrentWidget(entry.host);
    if (entry.focus) {
        entry.focus->setFocus(Qt::OtherFocusReason);
        entry.focus.clear();
    } else if (isVisible() && entry.host) {
        // Focus moves into the new page, so keys no longer reach the covered one.
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !entry.host->isAncestorOf(focused))
            entry.host->setFocus(Qt::OtherFocusReason);
    }
}

void Navigator::pop()
{
    _pop(std::nullopt);
}

void Navigator::_pop(std::optional<QVariant> result)
{
    if (!canPop())
        return;
    _removeTop(std::move(result));
    _show(_entries.back());
    Q_EMIT stackChanged();
}

void Navigator::_removeTop(std::optional<QVariant> result)
{
    Entry entry = _entries.back();
    _entries.pop_back();
    _close(entry, std::move(result));
}

void Navigator::_close(Entry &entry, std::optional<QVariant> result)
{
    if (entry.host) {
        disconnect(entry.host, nullptr, this, nullptr);
        _stack->removeWidget(entry.host);
        entry.host->hide();
        // Later, not now: the pop may come from a click inside the page itself.
        entry.host->deleteLater();
    }
    entry.result.complete(std::move(result));
}

void Navigator::popUntilFirst()
{
    if (!canPop())
        return;
    while (_entries.size() > 1)
        _removeTop(std::nullopt);
    _show(_entries.back());
    Q_EMIT stackChanged();
}

void Navigator::_pageDestroyed(QObject *host)
{
    // A page deleted by someone else leaves the stack as if popped without a value.
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->host == nullptr || it->host == host) {
            PendingResult result = it->result;
            const bool wasTop = std::next(it) == _entries.end();
            _entries.erase(it);
            result.complete(std::nullopt);
            if (wasTop && !_entries.empty())
                _show(_entries.back());
            Q_EMIT stackChanged();
            return;
        }
    }
}

bool Navigator::canPop() const
{
    return _entries.size() > 1;
}

int Navigator::depth() const
{
    return int(_entries.size());
}

QWidget *Navigator::currentPage() const
{
    return _entries.empty() ? nullptr : _entries.back().page.data();
}

QWidget *Navigator::pageAt(int index) const
{
    if (index < 0 || index >= depth())
        return nullptr;
    return _entries[std::size_t(index)].page;
}

bool Navigator::isOnFirstPage(const QWidget *widget) const
{
    if (_entries.empty() || !widget)
        return true;
    for (std::size_t i = 1; i < _entries.size(); ++i)
        if (_entries[i].host && _entries[i].host->isAncestorOf(widget))
            return false;
    return true;
}

Navigator *Navigator::find(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *navigator = qobject_cast<Navigator *>(const_cast<QWidget *>(w)))
            return navigator;
    return nullptr;
}

Navigator &Navigator::of(const QWidget *widget)
{
    if (Navigator *navigator = find(widget))
        return *navigator;
    throw std::logic_error("no navigator above this widget");
}
