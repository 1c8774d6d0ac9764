#pragma once

#include <QString>

// Ids of seed records that several domains refer to (seed/*.json uses the same texts).
namespace demo::seed {

inline const QString customerId = QStringLiteral("u-customer");
inline const QString merchantId = QStringLiteral("u-merchant");
inline const QString orderCompanyId = QStringLiteral("u-company");
inline const QString driverId = QStringLiteral("u-driver");
inline const QString adminId = QStringLiteral("u-admin");

} // namespace demo::seed
