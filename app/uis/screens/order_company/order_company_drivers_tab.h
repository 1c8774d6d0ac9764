#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class PageStates;
class RecordList;

// The order company's drivers; the empty state's action adds one (as the console's
// floating button does). It stands under the console's page states, which follow the
// workspace's first load.
// Parts: "orderCompanyDrivers" (empty "orderCompanyDriversEmpty", list
// "orderCompanyDriversList" of "companyDriverCard": "companyDriverName",
// "companyDriverDetails", "companyDriverStatus").
class OrderCompanyDriversTab : public Screen
{
    Q_OBJECT

public:
    explicit OrderCompanyDriversTab(QWidget *parent = nullptr);

    // The form that adds a driver; the driver it makes is put first in the list.
    static QCoro::Task<> addDriver(QWidget *context);

protected:
    void build() override;
    void rebuild() override;

private:
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
};
