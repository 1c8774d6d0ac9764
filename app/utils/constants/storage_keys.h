/*
 * Gives the stored entries their key strings, in two groups for two stores. A constant can be
 * renamed freely, but a changed string leaves the value of an earlier run unread. A key has no
 * value until it is first written, so readers need a default.
 */
#pragma once

#include <QString>

// Every key the program keeps between runs.
namespace storagekeys {

// Plain preferences store.
inline const QString selectedLocale = QStringLiteral("selected_locale");
inline const QString themeMode = QStringLiteral("theme_mode");
inline const QString hasSeenOnboarding = QStringLiteral("has_seen_onboarding");
inline const QString deviceId = QStringLiteral("device_id");
inline const QString cmsSettings = QStringLiteral("cms_settings");
inline const QString wishlistProductSlugs = QStringLiteral("wishlist_product_slugs");
inline const QString driverIsOnline = QStringLiteral("driver_is_online");

// Protected store.
inline const QString accessToken = QStringLiteral("access_token");
inline const QString refreshToken = QStringLiteral("refresh_token");

} // namespace storagekeys
