/*
 * Drives the life of a screen from its widget events: Polish builds it, Show queues the first
 * frame, and two event types registered here carry the deferred calls. A watched notifier leads to
 * markNeedsRebuild(), which posts one event and sets a flag that swallows further requests until
 * event() handles it.
 */
#include "toolkit/screen.h"

#include "toolkit/navigator.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QEvent::Type rebuildEventType()
{
    // Registered on first use and kept: registering on every call would give a new number that no
    // posted event matches.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type firstFrameEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

Screen::Screen(QWidget *parent)
    : QWidget(parent)
{ }

Screen::~Screen()
{
    // Notifiers that are the screen's own children (a PagedList) go after this body, in
    // the widget's destructor: their last notice must not reach a screen that is gone.
    for (const QObject *holder : std::as_const(_watched))
        disconnect(holder, nullptr, this, nullptr);
}

void Screen::ensureBuilt()
{
    // The _building flag stops a second entry while build() is still running, for instance through
    // an event that it causes.
    if (_built || _building)
        return;
    _building = true;
    build();
    _building = false;
    // Set before rebuild(), so that a request made from inside it is posted and not dropped.
    _built = true;
    _rebuildPending = false;
    rebuild();
}

void Screen::markNeedsRebuild()
{
    // Requests before the build can be dropped, since ensureBuilt() ends with a rebuild() anyway.
    if (_rebuildPending || !_built)
        return;
    _rebuildPending = true;
    QCoreApplication::postEvent(this, new QEvent(rebuildEventType()));
}

void Screen::visitAgain()
{
    if (!_built)
        return;
    startVisit();
    // If no first frame was requested yet, the coming Show event posts it; posting here as well
    // would run firstFrame() twice.
    if (_firstFrameRequested)
        QCoreApplication::postEvent(this, new QEvent(firstFrameEventType()), Qt::LowEventPriority);
}

ProviderScope &Screen::provision() const
{
    // Looked up once and cached, so a later change of parent does not change the scope.
    if (!_provision)
        _provision = &ProviderScope::of(this);
    return *_provision;
}

Navigator &Screen::navigator() const
{
    return Navigator::of(this);
}

void Screen::showMessage(const QString &text) const
{
    MessageBar::of(this).showMessage(text);
}

void Screen::showMessage(const QString &text, MessageBar::Options options) const
{
    MessageBar::of(this).showMessage(text, std::move(options));
}

void Screen::_watch(ChangeNotifier *holder)
{
    // watch() is typically called in every rebuild(); without this test each call would add
    // another connection.
    if (_watched.contains(holder))
        return;
    _watched.insert(holder);
    connect(holder, &ChangeNotifier::changed, this, &Screen::markNeedsRebuild);
    // Forgets a dead holder, so the destructor does not touch it and a new object at the same
    // address can be watched.
    connect(holder, &QObject::destroyed, this, [this, holder] { _watched.remove(holder); });
}

bool Screen::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == rebuildEventType()) {
        if (_rebuildPending) {
            // Cleared before rebuild(), so that a request made during it posts a new event.
            _rebuildPending = false;
            if (_keptBetweenVisits && isHidden())
                _rebuildWhenShown = true;
            else
                rebuild();
        }
        return true;
    }
    if (type == firstFrameEventType()) {
        firstFrame();
        return true;
    }
    if (type == QEvent::Polish) {
        // Polishing comes before the first show, so what build() makes is shown with
        // the screen.
        ensureBuilt();
    } else if (type == QEvent::Show) {
        if (_rebuildWhenShown) {
            _rebuildWhenShown = false;
            rebuild();
        }
        if (!_firstFrameRequested && window()->isVisible()) {
            _firstFrameRequested = true;
            // Low priority: the paint that the show asked for goes first.
            QCoreApplication::postEvent(this, new QEvent(firstFrameEventType()), Qt::LowEventPriority);
        }
    }
    return QWidget::event(event);
}
