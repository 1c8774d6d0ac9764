/*
 * Reads the installation's identifier from storage, creates one when none is stored, and pairs it
 * with a device name. getDeviceId() goes through getIdentity(), so both take the same locked path.
 * The identifier is the only state that needs the lock; the name is worked out afterwards from the
 * platform alone.
 */
#include "services/device/device_identity_service.h"

#include "services/storage/local_storage_service.h"

#include <QRandomGenerator>
#include <QSysInfo>
#include <array>

using namespace Qt::StringLiterals;

DeviceIdentityService::DeviceIdentityService(LocalStorageService &storage)
    : _storage(storage)
{ }

QCoro::Task<DeviceIdentity> DeviceIdentityService::getIdentity()
{
    QString deviceId;
    {
        // Held across the read and the write: a second caller waits here and then finds the
        // identifier the first one stored.
        const AsyncLock::Guard guard = co_await _lock.lock();
        const std::optional<QString> stored = co_await _storage.getDeviceId();
        // One co_await per statement: see "Coroutines and g++ 12" in app/README.md.
        if (stored)
            deviceId = *stored;
        else
            deviceId = co_await _createAndPersistDeviceId();
    }
    co_return DeviceIdentity { deviceId, _buildDeviceName() };
}

QCoro::Task<QString> DeviceIdentityService::getDeviceId()
{
    const DeviceIdentity identity = co_await getIdentity();
    co_return identity.deviceId;
}

QCoro::Task<QString> DeviceIdentityService::_createAndPersistDeviceId()
{
    const QString deviceId = generateUuidV4();
    // Stored before it is returned, so a failed write reaches the caller instead of an identifier
    // that the next start would not know.
    co_await _storage.persistDeviceId(deviceId);
    co_return deviceId;
}

QString DeviceIdentityService::generateUuidV4()
{
    std::array<quint32, 4> words {};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::array<quint8, 16> bytes {};
    // Each word gives four bytes, lowest first: byte 6 is bits 16 to 23 of words[1].
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = quint8(words[i / 4] >> (8 * (i % 4)));

    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF, so the digit is b.
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant

    static constexpr char hex[] = "0123456789abcdef";
    QString text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.append(QLatin1Char('-'));
        text.append(QLatin1Char(hex[bytes[i] >> 4]));
        text.append(QLatin1Char(hex[bytes[i] & 0x0F]));
    }
    return text;
}

QString DeviceIdentityService::buildDeviceName(const QString &platform, const QString &versionText)
{
    QString name = platform;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    // value(0) gives an empty string for a blank version text, which leaves the name alone.
    const QString firstPiece
        = versionText.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).trimmed();
    return firstPiece.isEmpty() ? name : name + QLatin1Char(' ') + firstPiece;
}

QString DeviceIdentityService::_buildDeviceName()
{
#if defined(Q_OS_WIN)
    const QString platform = u"windows"_s;
#elif defined(Q_OS_MACOS)
    const QString platform = u"macos"_s;
#elif defined(Q_OS_LINUX)
    const QString platform = u"linux"_s;
#else
    const QString platform = QSysInfo::kernelType();
#endif
    return buildDeviceName(platform, QSysInfo::kernelVersion());
}
