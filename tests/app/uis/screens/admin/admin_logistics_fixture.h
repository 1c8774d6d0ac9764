/*
 * Adds the logistics section's records and steps to the admin fixtures: shipments, zones and
 * driver applications as JSON, and a console that opens on the section. A test scripts its replies
 * in the callback of Logistics::open, switches with tab(), and reaches widgets through card() and
 * in(). manage() and add() open sheets, while answer() replies to a confirmation and waits until
 * it is gone. labelText() and visible() then read what a card shows.
 */
#pragma once

#include "toolkit/bottom_sheet.h"
#include "toolkit/dialog.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/pill.h"
#include "toolkit/tab_bar.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_driver_applications_tab.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

// The logistics section's tests: records as the server sends them and the console open
// on the section.
namespace logisticstest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;
// The paths lack the "/api/v1/" that recorded requests carry, so strip it before comparing the
// two. They end in a slash, which lets a test address one record by appending to them: driversPath
// + "d1/" gives "admin/drivers/d1/".
inline const QString shipmentsPath = u"admin/shipments/"_s;
inline const QString driversPath = u"admin/drivers/"_s;
inline const QString companiesPath = u"admin/order-companies/"_s;
inline const QString applicationsPath = u"admin/driver-applications/"_s;
inline const QString zonesPath = u"admin/delivery-zones/"_s;

// The defaults describe an unpaid cash-on-delivery order without "cod_cash_collected". A plain
// "delivered" shipment is therefore not one whose cash awaits review; codShipment() builds that
// case.
inline QJsonObject shipment(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "tracking_code", u"KST-"_s + id },
                    { "current_status", status },
                    { "merchant_name", u"Shop "_s + id },
                    { "merchant_phone_number", "+9647702000001" },
                    { "customer_name", u"Buyer "_s + id },
                    { "customer_phone_number", "+9647701000001" },
                    { "payment_method", "cash_on_delivery" },
                    { "payment_status", "pending" },
                    { "grand_total_minor", 42000 },
                    { "delivery_fee_minor", 3000 },
                    { "commission_minor", 3900 },
                    { "created_at", "2026-12-10T09:30:00Z" } },
                  extra);
}

// Delivered cash-on-delivery whose cash is collected and not settled.
inline QJsonObject codShipment(const QString &id, const QJsonObject &extra = {})
{
    // `extra` is laid over the two cash fields first, and the result over the shipment's defaults,
    // so the caller wins over both. For example, { "cod_cash_collected": false } gives a delivered
    // shipment with its cash still outstanding.
    return shipment(
        id, u"delivered"_s,
        merged({ { "cod_cash_collected", true }, { "cod_collection_status", "pending_handover" } }, extra));
}

// Fees are in minor units, which the zone card prints undivided: 3000 reads "IQD 3,000".
inline QJsonObject zone(const QString &id, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "city", "Baghdad" },
                    { "district", "Karrada" },
                    { "base_fee_minor", 3000 },
                    { "fee_per_distance_minor", 250 },
                    { "estimated_days", 2 },
                    { "is_active", true } },
                  extra);
}

inline QJsonObject application(const QString &id, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "applicant_name", u"Applicant "_s + id },
                    { "applicant_phone_number", "+9647503000003" },
                    { "status", "pending_admin_review" },
                    { "approval_path", "platform" },
                    { "vehicle_type", "car" },
                    { "city", "Basra" },
                    { "service_area", "Ashar" },
                    { "admin_decision_status", "pending" },
                    { "submitted_at", "2026-12-13T10:00:00Z" } },
                  extra);
}

// The element type is fixed to QJsonObject, so nested braces are read as a list of records. An
// empty list gives an empty array.
inline QJsonArray array(std::initializer_list<QJsonObject> objects)
{
    QJsonArray list;
    for (const QJsonObject &each : objects)
        list.append(each);
    return list;
}

struct Logistics : Console
{
    explicit Logistics(const QString &locale = u"en"_s, QSize size = { 1280, 1600 })
        : Console(locale, size)
    { }
    // Replies scripted in `prepare` serve the section's first loads. Those scripted after open()
    // returns can reach only later requests, such as a retry.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::logisticsSection, prepare);
    }
    // Looked up anew on each call, and null while the window holds no logistics screen.
    AdminLogisticsScreen *screen() { return window()->findChild<AdminLogisticsScreen *>(); }
    void tab(int index)
    {
        // Settling after the click lets the new tab finish its changes before a test looks for
        // cards in it.
        click(find<TabBar>(u"adminLogisticsTabs"_s)->tab(index));
        harness.settle();
    }
    // `index` counts rows as shown. For shipments that is the order of urgency, not the order in
    // the reply. Fetch the card again after a reload instead of keeping the pointer.
    QWidget *card(const QString &list, int index = 0) { return Console::list(list)->rowWidget(index); }
    // Cards repeat the same object names, so the search has to start at one card or sheet and not
    // at the window. Name the type when the widget is not a QPushButton, as for the edit tool
    // buttons.
    template<class T = QPushButton> T *in(QWidget *root, const QString &name)
    {
        return testsupport::findChild<T>(root, name);
    }
    // Null means that the sheet did not open, so check the result before using it.
    AdminShipmentSheet *manage(int index = 0)
    {
        click(in(card(u"adminShipmentsList"_s, index), u"adminShipmentCardManage"_s));
        return sheetOpens<AdminShipmentSheet>() ? sheet<AdminShipmentSheet>() : nullptr;
    }
    // The tab is switched before its button is sought. `T` is the sheet expected to open, and null
    // is returned if it does not.
    template<class T> T *add(int tabIndex, const QString &button)
    {
        tab(tabIndex);
        click(find<QPushButton>(button));
        return sheetOpens<T>() ? sheet<T>() : nullptr;
    }
    // Presses the confirmation's answer.
    bool answer(bool yes)
    {
        // The question may appear some time after the press that asks it, so its button is awaited
        // first. False here means that no question came.
        if (!waitUntil([&] { return has<QWidget>(yes ? u"confirmYes"_s : u"confirmNo"_s); }))
            return false;
        click(find<QAbstractButton>(yes ? u"confirmYes"_s : u"confirmNo"_s));
        harness.settle();
        // Closed and gone, so that the next question is not mistaken for this one.
        return waitUntil([&] { return !has<QWidget>(u"confirmYes"_s); });
    }
    // Requests of all methods are listed in the order they were recorded, with repeats kept.
    QStringList pathsInOrder()
    {
        QStringList paths;
        for (const auto &request : backend().requests())
            paths.append(request.path);
        return paths;
    }
};

// The label must exist; ask visible() first about a line that a card may leave out.
inline QString labelText(QWidget *root, const QString &name)
{
    return testsupport::readText(testsupport::findChild<QLabel>(root, name)->text());
}

// False both for a missing widget and for a hidden one. Visibility is judged relative to `root`,
// so a card on a tab that is not in front can still be examined.
inline bool visible(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root);
}

// The lists the screenshots show: one of each kind.
inline void scriptLooks(Logistics &f)
{
    f.backend().on(u"GET"_s, shipmentsPath,
                   Reply::json(array(
                       { shipment(u"1"_s, u"failed"_s,
                                  { { "driver_name", "Karwan" },
                                    { "failed_reason", "Nobody home" },
                                    { "customer_address_snapshot",
                                      QJsonObject { { "city", "Baghdad" }, { "street", "Karrada 12" } } } }),
                         codShipment(u"2"_s, { { "order_company_name", "Star" } }),
                         shipment(u"3"_s, u"pending_assignment"_s) })));
    // One driver is rated and the other is banned, so the picture holds both a rating line and the
    // Unban button.
    f.backend().on(
        u"GET"_s, driversPath,
        Reply::json(
            array({ merged(driver(u"d1"_s, u"u1"_s, u"Karwan Aziz"_s),
                           { { "rating_count", 23 }, { "rating_avg", 4.6 }, { "service_area", "Karrada" } }),
                    merged(driver(u"d2"_s, u"u2"_s, u"Dilan"_s), { { "status", "banned" } }) })));
    f.backend().on(
        u"GET"_s, companiesPath,
        Reply::json(array({ merged(
            company(u"c1"_s, u"o1"_s, u"Star Delivery"_s),
            { { "phone", "+9647701000003" }, { "service_area", "Baghdad" }, { "driver_count", 3 } }) })));
    f.backend().on(u"GET"_s, applicationsPath,
                   Reply::json(array({ application(u"a1"_s,
                                                   { { "approval_path", "merchant" },
                                                     { "preferred_merchant_name", "Baghdad Silk" },
                                                     { "experience_notes", "Two years" } }) })));
    // The two zones differ in their active flag, so both states appear.
    f.backend().on(u"GET"_s, zonesPath,
                   Reply::json(array({ zone(u"z1"_s), zone(u"z2"_s, { { "is_active", false } }) })));
}

} // namespace logisticstest
