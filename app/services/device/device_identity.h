#pragma once

#include <QString>

// This installation's identifier (sent as "X-Device-Id") and a readable device name
// (sent at sign-in).
struct DeviceIdentity
{
    QString deviceId;
    QString deviceName;
};
