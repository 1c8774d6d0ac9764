#pragma once

#include "utils/helpers/back_off.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

class NetworkStatusProvider;
class QTimer;
class QWidget;

// A page's failed load that got no answer, tried again by itself. A load counts as
// unanswered when some request failed for want of an answer while it ran (no network, or
// a server that does not answer), or when the connection is still not back as it ends. A
// load it did not see start (a tab whose page follows it only once the page shows its
// content) ran, as far as it knows, since the page was made or since it last tried itself.
// A refusal or a fault the server answered is left to the user's retry. Such a load is
// tried again after a wait that grows with each failure (BackOff: 2 s, 4 s ... up to a
// minute); when a request goes through again, the wait is cut to the first one. Only a page in
// sight tries: one under another page, or a tab behind another, tries when it shows
// again, and a closed page (its owner gone) asks nothing. Outside the application (no
// provision scope) it does nothing.
//
// The page tells it what it shows, once per rebuild, and says on screen that it tries
// again while isRetrying(); a retry of its own runs quietly (the page keeps the failure
// on screen until its answer) while isRunningQuietly():
//
//   build():   _retry = new LoadRetry(this, [this] { detach(_load()); });
//   rebuild(): _retry->follow(loading, failed);
//              _retryLine->setVisible(_retry->isRetrying());
class LoadRetry : public QObject
{
    Q_OBJECT

public:
    // `page` is the widget whose sight decides (and the owner); `retry` starts its load.
    LoadRetry(QWidget *page, std::function<void()> retry);

    // What the page shows now: a load runs, or its failure is on screen (neither: what it
    // loaded, or nothing asked yet).
    void follow(bool busy, bool failed);
    // The user's retry: at once, not quietly (the page shows its loading as usual).
    void retryNow();

    bool isRetrying() const;
    bool isRunningQuietly() const { return _quiet; }

    // The waits of every LoadRetry made from now on (tests shorten them).
    static void setWaits(const BackOff::Options &waits);
    static BackOff::Options waits();

Q_SIGNALS:
    // isRetrying() changed: the page shows or hides its line.
    void retryingChanged(bool retrying);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NetworkStatusProvider *_network();
    void _schedule();
    void _stop();
    void _retry(bool quietly);
    void _onConnectionChanged();
    void _tellRetrying();

    QWidget *_page;
    std::function<void()> _load;
    QPointer<NetworkStatusProvider> _networkStatus;
    bool _networkLooked = false;
    BackOff _backOff;
    std::chrono::milliseconds _firstWait; // the longest wait once the connection is back
    QTimer *_timer;
    bool _failed = false; // the page shows a failure
    bool _followedBusy = false;
    bool _judged = false; // the failure shown was judged when its load ended
    // Since when the load judged next has run: made, seen busy, or tried by itself.
    std::chrono::steady_clock::time_point _loadSince;
    bool _whenShown = false; // the wait ended while the page was out of sight
    bool _quiet = false; // a retry of its own runs
    bool _toldRetrying = false;
};
