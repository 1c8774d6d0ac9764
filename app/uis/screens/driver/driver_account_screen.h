#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>

class Pill;
class QLabel;
class SwitchRow;

// The driver's account tab: the shared account and settings page with the driver's own
// cards after its settings: who the driver is and whether available for dispatch, the
// vehicle, operational phone and service area, the earnings, and the work-status switch.
// Loads nothing itself: it shows the overview that the other tabs loaded (the default
// overview until then). Without a signed-in user it shows nothing.
// Parts: "driverIdentityCard" ("driverIdentityName", "driverIdentityPhone",
// "driverIdentityStatus"), "driverOperationalCard" (lines "driverLine_<key>"),
// "driverEarningsCard" (lines "driverLine_<key>"), "driverWorkStatus".
class DriverAccountScreen : public Screen
{
    Q_OBJECT

public:
    explicit DriverAccountScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    struct Line
    {
        QString key;
        QLabel *label = nullptr;
    };

    QCoro::Task<> _setAvailability(bool online);
    QWidget *_card(const QString &name, QLabel **title, const QStringList &lineKeys);

    QLabel *_name = nullptr;
    QLabel *_phone = nullptr;
    Pill *_status = nullptr;
    QLabel *_operationalTitle = nullptr;
    QLabel *_earningsTitle = nullptr;
    QList<Line> _lines;
    SwitchRow *_workStatus = nullptr;
};
