#include "providers/base/per_user_providers.h"

#include "providers/base/provider_base.h"

#include <algorithm>

void PerUserProviders::_add(ProviderBase &provider)
{
    std::erase_if(_providers, [](const QPointer<ProviderBase> &each) { return each.isNull(); });
    _providers.emplace_back(&provider);
}

void PerUserProviders::resetAll()
{
    // A listener of one reset may make another provider (which adds itself): the round
    // runs on the list as it was.
    const std::vector<QPointer<ProviderBase>> providers = _providers;
    for (const QPointer<ProviderBase> &provider : providers) {
        if (provider)
            provider->reset();
    }
}

QStringList PerUserProviders::names() const
{
    QStringList names;
    for (const QPointer<ProviderBase> &provider : _providers) {
        if (provider)
            names.append(QString::fromLatin1(provider->metaObject()->className()));
    }
    return names;
}
