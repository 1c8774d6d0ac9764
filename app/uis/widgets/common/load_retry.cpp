#include "uis/widgets/common/load_retry.h"

#include "providers/network_status_provider.h"
#include "toolkit/provider_scope.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

BackOff::Options &waitsInForce()
{
    static BackOff::Options waits;
    return waits;
}

} // namespace

LoadRetry::LoadRetry(QWidget *page, std::function<void()> retry)
    : QObject(page)
    , _page(page)
    , _load(std::move(retry))
    , _backOff(waitsInForce())
    , _firstWait(std::max(waitsInForce().first, std::chrono::milliseconds(1)))
    , _timer(new QTimer(this))
    , _loadSince(std::chrono::steady_clock::now())
{
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, [this] {
        // Out of sight it waits until it shows again.
        if (_page->isVisible())
            _retry(true);
        else
            _whenShown = true;
    });
    _page->installEventFilter(this);
}

void LoadRetry::setWaits(const BackOff::Options &waits)
{
    waitsInForce() = waits;
}

BackOff::Options LoadRetry::waits()
{
    return waitsInForce();
}

bool LoadRetry::isRetrying() const
{
    return _timer->isActive() || _whenShown || _quiet;
}

NetworkStatusProvider *LoadRetry::_network()
{
    if (_networkLooked)
        return _networkStatus;
    ProviderScope *scope = ProviderScope::find(_page);
    if (!scope)
        return nullptr;
    _networkLooked = true;
    if (scope->isCreated<NetworkStatusProvider>()) {
        _networkStatus = &scope->read<NetworkStatusProvider>();
        connect(_networkStatus, &ChangeNotifier::changed, this, &LoadRetry::_onConnectionChanged);
    }
    return _networkStatus;
}

void LoadRetry::follow(bool busy, bool failed)
{
    NetworkStatusProvider *network = _network();
    if (!network)
        return;
    if (busy && !_followedBusy) {
        _loadSince = std::chrono::steady_clock::now();
        _judged = false;
    }
    _followedBusy = busy;
    _failed = failed;
    if (busy) {
        // A load runs: one of its own stays quiet; any other (the first, or one the user
        // asked for) has nothing to wait for.
        if (!_quiet) {
            _timer->stop();
            _whenShown = false;
            _tellRetrying();
        }
        return;
    }
    if (!failed) {
        // Loaded (or nothing asked yet): the next failure starts from the first wait.
        _stop();
        _backOff.reset();
        return;
    }
    if (_judged)
        return;
    // Each failed load is judged once, when it ends.
    _judged = true;
    _quiet = false;
    if (network->state() != ConnectionState::connected || network->lastUnansweredAt() >= _loadSince)
        _schedule();
    else
        _stop();
}

void LoadRetry::retryNow()
{
    _retry(false);
}

void LoadRetry::_schedule()
{
    _whenShown = false;
    _timer->start(_backOff.next());
    _tellRetrying();
}

void LoadRetry::_stop()
{
    _timer->stop();
    _whenShown = false;
    _quiet = false;
    _tellRetrying();
}

void LoadRetry::_retry(bool quietly)
{
    _timer->stop();
    _whenShown = false;
    _quiet = quietly;
    _judged = false;
    _loadSince = std::chrono::steady_clock::now();
    _tellRetrying();
    if (_load) {
        const auto load = _load; // the load may end the page
        load();
    }
}

void LoadRetry::_onConnectionChanged()
{
    // A request went through again: a failure waiting a long while for its retry waits
    // no longer than the first wait now (never at once: the failure stays in sight a
    // moment, and a server that answers others but keeps failing this one is not asked
    // at every answer of theirs).
    if (!_timer->isActive() || !_failed || !_networkStatus
        || _networkStatus->state() != ConnectionState::connected)
        return;
    if (std::chrono::milliseconds(_timer->remainingTime()) > _firstWait)
        _timer->start(_firstWait);
}

bool LoadRetry::eventFilter(QObject *watched, QEvent *event)
{
    // Back in sight after its wait ended: it tries now, on the next turn (a page being
    // shown is not the place to start a load).
    if (watched == _page && event->type() == QEvent::Show && _whenShown) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_whenShown && _failed && _page->isVisible())
                    _retry(true);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void LoadRetry::_tellRetrying()
{
    const bool retrying = isRetrying();
    if (retrying == _toldRetrying)
        return;
    _toldRetrying = retrying;
    Q_EMIT retryingChanged(retrying);
}
