#pragma once

#include "classes/models/merchant/merchant_assignable_driver_summary.h"
#include "toolkit/screen.h"

#include <QList>
#include <QMetaType>

class AppTextField;
class QLabel;
class QVBoxLayout;
class TapRow;

// What the order company chose for a shipment: the driver, the payout and a note.
struct DriverAssignment
{
    qint64 driverFeeMinor = 0;
    QString driverId;
    QString note;
};
Q_DECLARE_METATYPE(DriverAssignment)

// The choice of a company driver for a shipment, as the content of a bottom sheet: the
// driver's payout (prefilled with the shipment's fee), a note, and one row per company
// driver. A tap on a driver closes the sheet with a DriverAssignment when the payout is
// a whole number of 0 or more (else it says "enter_valid_number" and stays open). A
// suspended or banned driver cannot be chosen.
// Parts: "assignDriverTitle", "assignDriverPayout", "assignDriverNote",
// "assignDriverNone", "assignDriverRow<i>".
class AssignDriverSheet : public Screen
{
    Q_OBJECT

public:
    AssignDriverSheet(QList<MerchantAssignableDriverSummary> drivers, qint64 driverFeeMinor,
                      QWidget *parent = nullptr);

    // Whether a driver of this status may take a shipment.
    static bool isAssignable(const QString &status);
    // The driver's vehicle, phone (kept left to right) and service area, those it has,
    // joined by " • ".
    static QString detailsLine(const MerchantAssignableDriverSummary &driver);

protected:
    void build() override;
    void rebuild() override;

private:
    void _choose(const QString &driverId);

    QList<MerchantAssignableDriverSummary> _drivers;
    qint64 _fee = 0;
    QLabel *_title = nullptr;
    AppTextField *_payout = nullptr;
    AppTextField *_note = nullptr;
    QLabel *_none = nullptr;
    QList<TapRow *> _rows;
};
