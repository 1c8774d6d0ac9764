#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

// One load of a provider that runs at most once at a time: a call made while it runs
// waits for the running one instead of sending the same requests again.
//
//     QCoro::Task<> CatalogProvider::loadHome()
//     {
//         if (_homeLoad.running())
//             co_return co_await _homeLoad.join();    // the same answers, once
//         const JoinedLoad::Run run = _homeLoad.start();
//         ...                                          // the requests
//     }                                                // joined callers go on
//
// forget() lets the next call start afresh while an earlier run still waits (after
// reset(): the earlier run's answers belong to the user who left).
class JoinedLoad : public QObject
{
    Q_OBJECT

public:
    // The running load: its end (the scope's) releases the callers that joined it.
    class Run
    {
    public:
        explicit Run(JoinedLoad &load);
        ~Run();
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

    private:
        QPointer<JoinedLoad> _load;
        QPointer<QObject> _token;
    };

    bool running() const { return !_token.isNull(); }
    Run start() { return Run(*this); }
    // Waits until the running load has ended (at once when none runs).
    QCoro::Task<> join();
    void forget() { _token = nullptr; }

Q_SIGNALS:
    void ended(QObject *token);

private:
    // Tells one run from the next; owned by the load.
    QPointer<QObject> _token;
};
