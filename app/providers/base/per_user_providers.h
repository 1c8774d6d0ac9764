#pragma once

#include <QPointer>
#include <QStringList>
#include <vector>

class ProviderBase;

// The providers that keep the signed-in user's data. Each one adds itself when it is made
// (ProviderBase's constructor), so none can be left out of the reset; the root view owns
// the one list of the run and calls resetAll() when the signed-in user changes, so one
// account never sees another's orders, cart, chats or console. A provider destroyed
// before the list simply drops out of it.
class PerUserProviders
{
public:
    PerUserProviders() = default;
    PerUserProviders(const PerUserProviders &) = delete;
    PerUserProviders &operator=(const PerUserProviders &) = delete;

    // reset() of every provider in the list, in the order they were made.
    void resetAll();
    // The class names of the providers in the list, in the order they were made.
    QStringList names() const;

private:
    friend class ProviderBase;
    void _add(ProviderBase &provider);

    std::vector<QPointer<ProviderBase>> _providers;
};
