#pragma once

#include "wait_until.h"

#include <QObject>
#include <chrono>

namespace testsupport {

// Counts the emissions of one signal, whatever its argument types (QSignalSpy
// gives up on types that are not registered). Use QSignalSpy to look at arguments.
//   SignalCounter changed(&provider, &CartProvider::changed);
//   ...; QVERIFY(changed.waitFor(2));
class SignalCounter
{
public:
    template<typename Sender, typename Signal> SignalCounter(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &_receiver, [this] { ++_count; });
    }

    SignalCounter(const SignalCounter &) = delete;
    SignalCounter &operator=(const SignalCounter &) = delete;

    int count() const { return _count; }
    void clear() { _count = 0; }

    // Turns the event loop until the signal was emitted `count` times in all.
    bool waitFor(int count, std::chrono::milliseconds timeout = 5s)
    {
        return waitUntil([&] { return _count >= count; }, timeout);
    }

private:
    QObject _receiver;
    int _count = 0;
};

} // namespace testsupport
