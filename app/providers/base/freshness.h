#pragma once

#include <QElapsedTimer>
#include <chrono>

// Whether a load may keep what is held: a screen shown again (a tab switched back to)
// soon after its lists were loaded shows them as they are instead of asking the server
// for every record again. Pulls to refresh, retries and live events always load.
enum class LoadPolicy {
    always,
    unlessFresh, // nothing is asked when the last whole load ended within the window
};

// When a holder's lists were last stored whole, by a load that succeeded. A change that
// patches the lists keeps them fresh; a failed load, a reset or a change that asks for
// a reload (forget()) does not.
class Freshness
{
public:
    static constexpr std::chrono::milliseconds kDefaultWindow = std::chrono::seconds(30);

    bool isFresh() const
    {
        return _window.count() > 0 && _loaded.isValid() && !_loaded.hasExpired(_window.count());
    }
    void markLoaded() { _loaded.start(); }
    void forget() { _loaded.invalidate(); }
    // How long a load stays fresh (zero: never).
    void setWindow(std::chrono::milliseconds window) { _window = window; }

    // Whether a load under `policy` has nothing to do.
    bool spares(LoadPolicy policy) const { return policy == LoadPolicy::unlessFresh && isFresh(); }

private:
    std::chrono::milliseconds _window = kDefaultWindow;
    QElapsedTimer _loaded;
};
