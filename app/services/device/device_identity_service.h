#pragma once

#include "services/device/device_identity.h"
#include "utils/helpers/async_lock.h"

#include <QCoroTask>

class LocalStorageService;

// Gives this installation a stable identifier: a random version 4 UUID in lower case,
// made on first use, stored under "device_id" and never changed afterwards (also not
// at sign-out).
class DeviceIdentityService
{
public:
    explicit DeviceIdentityService(LocalStorageService &storage);

    // The stored identifier (trimmed) or a new one, stored first; the device name is
    // built anew on every call.
    QCoro::Task<DeviceIdentity> getIdentity();
    QCoro::Task<QString> getDeviceId();

    // 16 bytes from the system's secure random source as "xxxxxxxx-xxxx-4xxx-Nxxx-
    // xxxxxxxxxxxx" in lower-case hexadecimal, N one of 8, 9, a, b.
    static QString generateUuidV4();
    // "Windows 10.0.19045": the platform's name with a capital, a blank and the first
    // blank-separated piece of its version text; the name alone when that is empty.
    static QString buildDeviceName(const QString &platform, const QString &versionText);

private:
    QCoro::Task<QString> _createAndPersistDeviceId();
    static QString _buildDeviceName();

    LocalStorageService &_storage;
    // Concurrent first reads on a fresh installation share one new identifier.
    AsyncLock _lock;
};
