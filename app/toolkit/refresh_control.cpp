/*
 * Runs one refresh at a time for a scroll area, with a moving line over the top of its viewport
 * meanwhile. The action and refresh() both end in _run(), which starts the handler in a coroutine
 * and leaves its completion in _done for callers to await. Handler changes and the viewport's show
 * and hide events tell the refresh buttons to look again.
 */
#include "toolkit/refresh_control.h"

#include "toolkit/design_tokens.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/motion.h"
#include "toolkit/refresh_button.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// A thin line along the top that runs while a refresh is under way.
class RefreshLine : public QWidget
{
public:
    explicit RefreshLine(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"refreshIndicator"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    qreal phase = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor accent = DesignTokens::current().accent;
        QColor track = accent;
        track.setAlphaF(0.2);
        painter.fillRect(rect(), track);
        const qreal w = width() * 0.35;
        // The bar enters from beyond the left edge and leaves past the right one: at width 200 it
        // is 70 wide, and x goes from -70 at phase 0 through 65 at 0.5 to 200 at 1.
        const qreal x = -w + (width() + w) * phase;
        painter.fillRect(QRectF(x, 0, w, height()), accent);
    }
};

} // namespace

RefreshControl::RefreshControl(QAbstractScrollArea *area)
    : QObject(area)
    , _area(area)
{
    _action = new QAction(this);
    _action->setObjectName(u"refreshAction"_s);
    _action->setShortcut(QKeySequence::Refresh);
    _action->setShortcutContext(Qt::WindowShortcut);
    _action->setEnabled(false);
    area->addAction(_action);
    connect(_action, &QAction::triggered, this, [this] {
        // F5 is the window's; a page below an open sheet or dialog stays as it is.
        if (!ModalOverlay::covers(_area))
            _run();
    });

    auto *line = new RefreshLine(area);
    line->hide();
    _line = line;
    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(1100);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, line, [line](const QVariant &value) {
        line->phase = value.toReal();
        line->update();
    });
    // The line follows the viewport, whatever the area lays out around it.
    area->viewport()->installEventFilter(this);

    // Completed from the start, so that refresh() without a handler finishes at once: _run() then
    // leaves _done as it is.
    _done.complete(QVariant());
}

RefreshControl::~RefreshControl()
{
    // Releases whoever still awaits a refresh when the area goes away in the middle of it.
    _done.complete(QVariant());
}

void RefreshControl::setHandler(Handler handler)
{
    // A refresh under way keeps its own copy of the old handler; the new one counts from the next
    // run.
    _handler = std::move(handler);
    _action->setEnabled(bool(_handler));
    RefreshButton::lookAgain();
}

QCoro::Task<> RefreshControl::refresh()
{
    _run();
    return _wait(_done);
}

void RefreshControl::_run()
{
    if (_refreshing || !_handler)
        return; // a refresh under way is shared
    // Replaced before anything else runs: the handler starts inside the _runHandler() call, and a
    // refresh() made from it or from refreshingChanged must get this run's result.
    _done = PendingResult();
    _setRefreshing(true);
    _runHandler(QPointer<RefreshControl>(this), _handler, _done);
}

// The parameters are taken by value because the coroutine may outlive the control: the handler and
// its captures stay alive across the await, and the QPointer tells afterwards whether the control
// still exists.
QCoro::Task<> RefreshControl::_runHandler(QPointer<RefreshControl> control, Handler handler,
                                          PendingResult done)
{
    try {
        co_await handler();
    } catch (const std::exception &error) {
        // Providers report their own failures; a refresh never throws into the loop.
        qWarning("refresh failed: %s", error.what());
    } catch (...) {
        qWarning("refresh failed");
    }
    // The flag falls before the result completes, so a caller that resumes and calls refresh()
    // again starts a new run instead of sharing the finished one.
    if (control)
        control->_setRefreshing(false);
    done.complete(QVariant());
}

QCoro::Task<> RefreshControl::_wait(PendingResult done)
{
    co_await done;
}

void RefreshControl::_setRefreshing(bool refreshing)
{
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    _placeLine();
    _line->setVisible(refreshing);
    _line->raise();
    // When loopsRun() is false the line still shows, but stands still.
    if (refreshing && motion::loopsRun())
        _animation->start();
    else
        _animation->stop();
    Q_EMIT refreshingChanged(refreshing);
}

void RefreshControl::_placeLine()
{
    // The viewport's geometry is in the area's coordinates, which are also those of the line, a
    // child of the area.
    const QRect viewport = _area->viewport()->geometry();
    _line->setGeometry(viewport.left(), viewport.top(), viewport.width(), 3);
}

bool RefreshControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _area->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        _placeLine();
    if (watched == _area->viewport() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        && _handler)
        RefreshButton::lookAgain();
    return QObject::eventFilter(watched, event);
}
