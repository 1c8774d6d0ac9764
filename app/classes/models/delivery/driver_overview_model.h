#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/delivery/driver_earning_entry_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The driver's dashboard figures.
struct DriverOverviewModel
{
    QString status = QStringLiteral("available");
    QString vehicleType;
    QString phone;
    QString serviceArea;
    qint64 completedDriverFeesMinor = 0;
    qint64 pendingPayoutMinor = 0;
    qint64 activeDriverFeesMinor = 0;
    qint64 completedDeliveriesCount = 0;
    qint64 openAssignmentsCount = 0;
    qint64 todayDriverFeesMinor = 0;
    qint64 weeklyDriverFeesMinor = 0;
    qint64 failedDeliveriesCount = 0;
    qint64 codCollectedOrdersCount = 0;
    qint64 codCollectedMinor = 0;
    // The cash of delivered orders still in the driver's hands, on its way to the stores,
    // in dinars; and in each other currency it is held in.
    qint64 cashInHandMinor = 0;
    QList<std::pair<QString, qint64>> otherCashInHand;
    QList<DriverEarningEntryModel> recentEarnings;

    static DriverOverviewModel fromJson(const QJsonObject &json);

    // Online and taking work.
    bool isAvailable() const { return accountstatus::isAvailable(status); }
};
