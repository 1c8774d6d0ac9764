/*
 * Stacks the views of a page's states and raises one at a time. The show calls that carry texts
 * first have _page() build their view, then fill it, and _show() raises it and reports a real
 * change of state. follow() picks one of these calls from the flags of a load, then tells
 * LoadRetry whether a load runs and whether the failure is showing; retries come back through
 * _onRetry. Views are built when first needed and then kept, so most part pointers may be null and
 * are checked before use.
 */
#include "uis/widgets/common/page_states.h"

#include "toolkit/message_bar.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/load_retry.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/network_error_widget.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The glyph's own colour does not matter: the state paints it in the accent.
QIcon glyph(const QString &name)
{
    return appicons::icon(name, toneColor(Tone::accent));
}

} // namespace

PageStates::PageStates(QWidget *parent)
    : QWidget(parent)
    , _stack(new QStackedLayout(this))
{
    setObjectName(u"pageStates"_s);
    _stack->setContentsMargins(0, 0, 0, 0);
    _blankPage = new QWidget(this);
    _blankPage->setObjectName(u"pageStatesBlank"_s);
    _stack->addWidget(_blankPage);
    _retry = new LoadRetry(this, [this] {
        if (_onRetry) {
            const auto retry = _onRetry; // the retry may replace it
            retry();
        }
    });
    connect(_retry, &LoadRetry::retryingChanged, this, [this](bool retrying) {
        if (_error)
            _error->setRetryingNote(retrying);
    });
}

void PageStates::setPartNames(const QString &prefix)
{
    // Only parts that already exist are renamed below; those built later take the stored prefix
    // when they are made.
    _prefix = prefix;
    if (_loadingView)
        _loadingView->setObjectName(_prefix + u"Loading"_s);
    if (_error)
        _error->setObjectName(_prefix + u"Error"_s);
    if (_empty)
        _empty->setObjectName(_prefix + u"Empty"_s);
    if (_emptyAction)
        _emptyAction->setObjectName(_prefix + u"EmptyAction"_s);
    if (_unavailable)
        _unavailable->setObjectName(_prefix + u"Unavailable"_s);
}

void PageStates::setContent(QWidget *content)
{
    // Without this return, setting the same widget again would schedule the content for deletion
    // while it is still in use.
    if (content == _content)
        return;
    if (_content) {
        _stack->removeWidget(_content);
        _content->hide();
        // The old content leaves the stack at once but is deleted from the event loop, so a call
        // that began in one of its own signals can still finish.
        _content->deleteLater();
    }
    _content = content;
    if (_content)
        _stack->addWidget(_content);
    // The state stays the same, so this raises the new content, or the blank page for null,
    // without emitting stateChanged.
    if (_state == State::content)
        _show(State::content);
}

PageStates::~PageStates()
{
    // A loading view is placed (and parented) only when the loading state first shows:
    // a page whose data was there at once would otherwise leave it behind at every visit.
    if (_loadingView && !_loadingView->parent())
        delete _loadingView;
}

void PageStates::setLoadingView(QWidget *view)
{
    // Once placed, the old view is a child of _loadingPage and goes away with it. A view that was
    // never placed has no parent, so it is deleted directly.
    if (_loadingPage) {
        _stack->removeWidget(_loadingPage);
        _loadingPage->deleteLater();
        _loadingPage = nullptr;
    } else if (_loadingView && _loadingView != view && !_loadingView->parent()) {
        delete _loadingView;
    }
    _loadingView = view;
    if (_loadingView)
        _loadingView->setObjectName(_prefix + u"Loading"_s);
    // _loadingPage is null by now, so this builds a fresh page around the new view.
    if (_state == State::loading)
        _show(State::loading);
}

void PageStates::setOnRetry(std::function<void()> retry)
{
    _onRetry = std::move(retry);
}

bool PageStates::isRetryingByItself() const
{
    return _retry->isRetrying();
}

void PageStates::showBlank()
{
    _show(State::blank);
}

void PageStates::showLoading()
{
    _show(State::loading);
}

void PageStates::showFailed(const QString &message)
{
    // Called for its side effect: _error is null until _page() has built the failed view once.
    _page(State::failed);
    _error->setMessage(message);
    _show(State::failed);
}

void PageStates::showEmpty(const Empty &empty)
{
    _page(State::empty);
    _empty->setIcon(glyph(empty.icon));
    if (!empty.titleKey.isEmpty())
        _empty->setTitleKey(empty.titleKey);
    else
        _empty->setTitle(empty.title);
    if (!empty.messageKey.isEmpty())
        _empty->setMessageKey(empty.messageKey);
    else
        _empty->setMessage(empty.message);
    // A button needs both a key and a callback; without the callback the key is cleared, which
    // removes the button below.
    _emptyActionKey = empty.onAction ? empty.actionKey : QString();
    _onEmptyAction = empty.onAction;
    // The button is made or dropped only when the need for it changes. A repeated call keeps the
    // same button, and only its text and the stored callback are replaced.
    if (_emptyActionKey.isEmpty() && _emptyAction) {
        _empty->setAction(nullptr);
        _emptyAction = nullptr;
    } else if (!_emptyActionKey.isEmpty() && !_emptyAction) {
        _emptyAction = new QPushButton;
        _emptyAction->setObjectName(_prefix + u"EmptyAction"_s);
        _emptyAction->setCursor(Qt::PointingHandCursor);
        connect(_emptyAction, &QPushButton::clicked, this, [this] {
            if (_onEmptyAction) {
                const auto action = _onEmptyAction; // the action may change the state
                action();
            }
        });
        _empty->setAction(_emptyAction);
    }
    _retranslateAction();
    _show(State::empty);
}

void PageStates::showUnavailable(const QString &messageKey)
{
    _page(State::unavailable);
    // Set on every call, so a special line from an earlier call does not linger when the key is
    // empty.
    _unavailable->setMessageKey(messageKey.isEmpty() ? u"section_unavailable_message"_s : messageKey);
    _show(State::unavailable);
}

void PageStates::showContent()
{
    _show(State::content);
}

PageStates::State PageStates::follow(const Load &load)
{
    // Only a failure that appeared since the last look is told: the first look finds
    // the holder as an earlier page left it, and a rebuild for another reason must not
    // repeat the message.
    // A failure seen while another load still runs is told when that one ends.
    const bool newFailure = _followed && load.error && load.error != _followedError;
    _followed = true;
    // A new failure seen while busy is not recorded and so stays new: a rebuild with error X and
    // busy leaves the record alone, and the next one with X and not busy still tells it. A rebuild
    // without an error clears the record, so the same text counts as new later.
    if (!newFailure || !load.busy)
        _followedError = load.error;
    if (load.hasData) {
        showContent();
        // A page out of sight (a tab behind another) keeps quiet.
        if (newFailure && !load.busy && isVisible())
            MessageBar::of(this).showMessage(*load.error, { .error = true });
    } else if (load.busy && _retry->isRunningQuietly() && _state == State::failed) {
        // A retry of its own runs: the failure stays, saying so, until the answer.
    } else if (load.busy || !load.started) {
        // Busy is tested before the error, so a retry by the user replaces the failure with the
        // loading view; only the quiet retry caught above leaves it standing.
        showLoading();
    } else if (load.error) {
        showFailed(*load.error);
    } else if (load.standsEmpty) {
        showContent();
    } else {
        showEmpty(load.empty);
    }
    // Tried again by itself (LoadRetry); the failure says so while it is.
    _retry->follow(load.busy, _state == State::failed);
    return _state;
}

QWidget *PageStates::currentView() const
{
    return _stack->currentWidget();
}

QWidget *PageStates::_scrolling(QWidget *view)
{
    // A short window still reaches the whole card and its button.
    auto *scroll = new QScrollArea(this);
    // The page fills the viewport and scrolls only once its minimum height no longer fits.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
    column->addWidget(view);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    _stack->addWidget(scroll);
    return scroll;
}

QWidget *PageStates::_page(State state)
{
    // Returns the widget of a state without raising it, so callers can fill the view before it is
    // seen.
    switch (state) {
    case State::blank:
        return _blankPage;
    case State::loading:
        if (!_loadingPage) {
            if (!_loadingView) {
                _loadingView = new LoadingBlock(220);
                _loadingView->setObjectName(_prefix + u"Loading"_s);
            }
            _loadingPage = new QWidget(this);
            auto *column = new QVBoxLayout(_loadingPage);
            column->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
            column->addWidget(_loadingView);
            // The stretch takes the spare height and keeps the loading view at the top.
            column->addStretch(1);
            _stack->addWidget(_loadingPage);
        }
        return _loadingPage;
    case State::failed:
        if (!_errorPage) {
            // The user's retry tries at once, with the loading view as usual.
            _error = new NetworkErrorWidget({}, [this] { _retry->retryNow(); });
            // A retry may already be pending when this view is first built, and the
            // retryingChanged signal found no _error to tell, so the note is caught up here.
            _error->setRetryingNote(_retry->isRetrying());
            _error->setObjectName(_prefix + u"Error"_s);
            _errorPage = _scrolling(_error);
        }
        return _errorPage;
    case State::empty:
        if (!_emptyPage) {
            _empty = new EmptyState({}, {}, QIcon());
            _empty->setObjectName(_prefix + u"Empty"_s);
            _emptyPage = _scrolling(_empty);
        }
        return _emptyPage;
    case State::unavailable:
        if (!_unavailablePage) {
            _unavailable = new EmptyState({}, {}, glyph(u"construction"_s));
            _unavailable->setObjectName(_prefix + u"Unavailable"_s);
            _unavailable->setTitleKey(u"unavailable"_s);
            _unavailablePage = _scrolling(_unavailable);
        }
        return _unavailablePage;
    case State::content:
        // _content is a QPointer and turns null if the widget is destroyed elsewhere; the blank
        // page then stands in.
        return _content ? _content.data() : _blankPage;
    }
    return _blankPage;
}

void PageStates::_show(State state)
{
    QWidget *page = _page(state);
    // The state and the raised widget are compared separately because the widget can change within
    // one state, as after setContent().
    const bool changed = state != _state;
    _state = state;
    if (_stack->currentWidget() != page)
        _stack->setCurrentWidget(page);
    // Emitted last, so a slot finds state() and currentView() already up to date and may set
    // another state itself.
    if (changed)
        Q_EMIT stateChanged(state);
}

void PageStates::_retranslateAction()
{
    // The button holds plain text, so its key is kept and looked up again at each change of
    // language.
    if (_emptyAction && !_emptyActionKey.isEmpty())
        _emptyAction->setText(AppLocalizations::of(this).t(_emptyActionKey));
}

void PageStates::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslateAction();
    QWidget::changeEvent(event);
}
