#pragma once

class ChangeNotifier;

// One busy flag of a provider ("isBusy", "isLoading", "isSending" ...), with the
// provider's rule for notifying when it is set. A provider keeps one member per flag and
// answers its getter from it:
//
//     BusyFlag _busy{*this, BusyFlag::Notify::everyCall};
//     bool isBusy() const { return _busy.value(); }
//
// Most providers run it through ProviderFrame (providers/base/provider_frame.h) rather than
// setting it by hand.
class BusyFlag
{
public:
    enum class Notify {
        everyCall, // every set() notifies, also when the value stays the same
        onChange, // set() notifies only when the value differs
    };

    // The provider outlives its flags (they are its members).
    BusyFlag(ChangeNotifier &holder, Notify notify)
        : _holder(holder)
        , _notify(notify)
    { }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

    bool value() const { return _value; }

    // The provider's `_setBusy(value)`: stores the value and notifies by the rule. Returns
    // whether it notified.
    bool set(bool value);

    ChangeNotifier &holder() const { return _holder; }

private:
    ChangeNotifier &_holder;
    Notify _notify;
    bool _value = false;
};
