#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class FilteredListHeader;
class PageStates;
class RecordList;
struct AdminCustomerModel;

// The customers section of the administration console: the customer accounts the
// server lists, filtered into all, active or inactive under a header card that counts
// the accounts shown. A card shows the name, the active state, the phone number and
// whether it is verified, the e-mail address, the preferred language and the creation
// time; a tap opens the customer's page. A first load that failed shows the error with
// a retry.
// Parts: "adminCustomersLoading", "adminCustomersError", "adminCustomersEmpty",
// "adminCustomersList" (rows "adminCustomerCard"), "adminCustomersCount",
// "adminCustomersFilter" (segments "segment_<filter>"), "adminCustomersFilterEmpty".
class AdminCustomersScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminCustomersScreen(QWidget *parent = nullptr);

    // Whether the account is listed under `filter` ("all", "active", "inactive"; any
    // other shows every account).
    static bool passes(const AdminCustomerModel &customer, const QString &filter);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    FilteredListHeader *_header = nullptr;
    QString _filter = QStringLiteral("all");
};
