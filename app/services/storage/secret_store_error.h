#pragma once

#include "engine/method_channel.h"

// The protected store could not be used: no keyring service (no session bus, no Secret
// Service, no plugin), a keyring that refused access, or one that did not answer in
// time. ChannelSecretStore turns every failure of the keyring channel into one of these,
// keeping the channel's code, so that errorText() can tell the user what failed.
class SecretStoreError : public engine::ChannelError
{
public:
    // The plugin's code for a keyring that refused access (locked, or the user said no).
    static inline const QString refusedCode = QStringLiteral("refused");

    explicit SecretStoreError(const engine::ChannelError &cause)
        : engine::ChannelError(cause)
    { }

    bool isRefusal() const { return code() == refusedCode; }
};
