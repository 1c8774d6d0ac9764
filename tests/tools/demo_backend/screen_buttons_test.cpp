// Every button a screen shows on a seeded record, pressed against the demo backend: a
// button a screen's rule offers is taken (a screen offers only what the server's rule can
// take), and a value chosen in a form that offers them all (a status drop-down) is taken
// or refused with words the screen shows (a 4xx whose body the client's own error reading
// turns into a message). Which buttons show on a record
// is asked of the client's own rules where it has them (the merchant's order steps, the
// driver's steps, the reviews of a driver application, the administrator's status
// lists, the shipment's recovery and cash settlement), so that a new button is pressed
// here too; the others follow the screens' conditions. One record of each kind in each
// status the seed holds is tried; a press puts the backend back to its seed when a
// request taken before moved its record.

#include "classes/models/admin/admin_ad_campaign_model.h"
#include "classes/models/admin/admin_brand_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "classes/models/admin/admin_payout_model.h"
#include "classes/models/admin/admin_refund_model.h"
#include "classes/models/admin/admin_shipment_model.h"
#include "classes/models/admin/admin_support_ticket_model.h"
#include "classes/models/delivery/driver_application_summary.h"
#include "classes/models/delivery/driver_shipment_model.h"
#include "classes/models/order/merchant_order_rules.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/order_request_model.h"
#include "demo_backend_process.h"
#include "services/network/error_body.h"
#include "support/test_registry.h"
#include "uis/screens/admin/admin_payout_sheet.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/widgets/driver/driver_shipment_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One press of one button: who presses it, on what, and the request it sends. A button
// offered by a rule must be taken; a value chosen in a form that offers every value (a
// status drop-down) may be refused, with words.
struct ButtonPress
{
    QString name; // "<kind> <status> <actor>: <button>"
    QString phone;
    QString password;
    QByteArray method;
    QString path;
    QJsonObject body;
    QStringList touches; // the records the press may move
    bool choice = false;
};

struct ButtonsAnswer
{
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The store owners whose records are surveyed besides the demo merchant's.
const QStringList surveyedOwners { u"+9647702000003"_s, u"+9647702000005"_s };

// The statuses the administrator's moderation form offers for a store, and for its
// identity review.
const QStringList storeFormStatuses { u"pending"_s, u"approved"_s, u"rejected"_s, u"suspended"_s };
const QStringList kycFormStatuses { u"pending"_s, u"approved"_s, u"rejected"_s };

} // namespace

Q_DECLARE_METATYPE(ButtonPress)

class ScreenButtonsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoBackendProcess> _backend;
    QSet<QString> _moved; // the records taken requests moved since the backend was on its seed
    QNetworkAccessManager _network;
    QHash<QString, QString> _tokens;
    QList<ButtonPress> _presses;
    QStringList _keys; // in the order surveyed
    QHash<QString, QList<std::pair<QStringList, QList<ButtonPress>>>> _candidates;

    ButtonsAnswer send(const QByteArray &method, const QString &path, const QString &token,
                       const QJsonObject &body = {})
    {
        QNetworkRequest request(_backend->baseUrl().resolved(QUrl(path)));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = _network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        ButtonsAnswer answer;
        if (!testsupport::waitUntil([&] { return reply->isFinished(); }, 20s)) {
            qWarning("%s %s: no answer in time", method.constData(), qPrintable(path));
            reply->deleteLater();
            return answer;
        }
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        reply->deleteLater();
        return answer;
    }

    QString token(const QString &phone, const QString &password)
    {
        if (!_tokens.contains(phone)) {
            const ButtonsAnswer answer
                = send("POST", u"auth/login/"_s, {}, { { "phone_number", phone }, { "password", password } });
            _tokens.insert(phone,
                           answer.json().value(u"data"_s).toObject().value(u"access_token"_s).toString());
        }
        return _tokens.value(phone);
    }

    QList<QJsonObject> listOf(const QString &path, const QString &phone, const QString &password)
    {
        QList<QJsonObject> list;
        for (const QJsonValue &value :
             send("GET", path, token(phone, password)).json().value(u"data"_s).toArray())
            list.append(value.toObject());
        return list;
    }

    // A backend on its seed: started the first time, put back to its seed after.
    bool startBackend()
    {
        if (!_backend) {
            _backend = std::make_unique<DemoBackendProcess>(DemoBackendProcess::resettable());
        } else {
            if (!_backend->reset())
                return false;
            // The old server's connections are gone: none is to be tried again.
            _network.clearConnectionCache();
        }
        _tokens.clear();
        _moved.clear();
        return _backend->isRunning();
    }

    // ---- the survey: which buttons show where

    // The buttons of one record, offered under its kind and status (`key`), with the
    // records a press moves (`touches`: the record and those linked to it). Records of
    // one key show the same buttons; the presses are spread over them, so that a press
    // finds its record untouched more often and fewer presses need the backend put back.
    void offer(const QString &key, const QStringList &touches, const QList<ButtonPress> &presses)
    {
        if (!_candidates.contains(key))
            _keys.append(key);
        _candidates[key].append({ touches, presses });
    }

    // Each button of each key once, on the records of the key in turn.
    void spreadPresses()
    {
        for (const QString &key : std::as_const(_keys)) {
            const QList<std::pair<QStringList, QList<ButtonPress>>> &records = _candidates[key];
            QStringList buttons;
            QHash<QString, QList<ButtonPress>> byButton;
            for (const auto &[touches, presses] : records)
                for (ButtonPress each : presses) {
                    const QString button = each.name.section(u": "_s, 1);
                    if (!buttons.contains(button))
                        buttons.append(button);
                    each.touches = touches;
                    byButton[button].append(each);
                }
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                const QList<ButtonPress> &on = byButton[buttons[i]];
                _presses.append(on[i % on.size()]);
            }
        }
    }

    static ButtonPress press(const QString &name, const QString &phone, const QString &password,
                             const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return { name, phone, password, method, path, body };
    }

    // A value chosen in a form that offers them all: the server may refuse it.
    static ButtonPress choice(ButtonPress press)
    {
        press.choice = true;
        return press;
    }

    void surveyOrders()
    {
        QStringList owners { QString::fromUtf8(demoaccounts::merchant.phone) };
        owners += surveyedOwners;
        for (const QString &owner : owners) {
            for (const QJsonObject &json : listOf(u"merchant/orders/"_s, owner, u"demo-merchant"_s)) {
                const OrderModel order = OrderModel::fromJson(json);
                const QString cash = order.cashCollection ? order.cashCollection->status : QString();
                const QString key = order.status + u'/' + order.paymentMethod + u'/' + cash + u'/'
                    + QString::number(merchantorderrules::driverFlowLocked(order));
                const QString head = u"order "_s + key + u" merchant: "_s;
                const QString base = u"merchant/orders/"_s + order.id + u'/';
                QList<ButtonPress> presses;
                const std::optional<QString> next = merchantorderrules::nextStatus(order);
                if (next && !merchantorderrules::driverFlowLocked(order))
                    presses.append(press(head + *next, owner, u"demo-merchant"_s, "PATCH",
                                         base + u"status/"_s, { { "status", *next } }));
                if (merchantorderrules::assignmentAllowed(order))
                    presses.append(press(head + u"assign delivery"_s, owner, u"demo-merchant"_s, "PATCH",
                                         base + u"assign-driver/"_s,
                                         { { "order_company_id", "oc-1" }, { "driver_fee_minor", 2500 } }));
                if (merchantorderrules::cashConfirmationDue(order))
                    presses.append(press(head + u"confirm cash"_s, owner, u"demo-merchant"_s, "POST",
                                         base + u"confirm-cash-collected/"_s));
                offer(key, { order.id, json.value(u"shipment"_s).toObject().value(u"id"_s).toString() },
                      presses);
            }
        }
        const QString customer = QString::fromUtf8(demoaccounts::customer.phone);
        for (const QJsonObject &json : listOf(u"orders/"_s, customer, u"demo-customer"_s)) {
            const OrderModel order = OrderModel::fromJson(json);
            if (order.canConfirmReceipt())
                offer(u"customer/"_s + order.status + order.paymentMethod, { order.id },
                      { press(u"order "_s + order.status + u" customer: confirm receipt"_s, customer,
                              u"demo-customer"_s, "POST", u"orders/%1/confirm-receipt/"_s.arg(order.id)) });
        }
    }

    void surveyShipments()
    {
        for (const QString &phone : { QString::fromUtf8(demoaccounts::driver.phone), u"+9647705000021"_s,
                                      u"+9647705000022"_s, u"+9647705000023"_s }) {
            for (const QJsonObject &json : listOf(u"driver/shipments/"_s, phone, u"demo-driver"_s)) {
                const DriverShipmentModel shipment = DriverShipmentModel::fromJson(json);
                const QStringList actions = drivershipments::availableActions(shipment);
                const QString key = shipment.currentStatus + u'/' + actions.join(u',');
                QList<ButtonPress> presses;
                const QString base = u"driver/shipments/"_s + shipment.id + u'/';
                for (const QString &action : actions) {
                    const QString name = u"shipment "_s + key + u" driver: "_s + action;
                    if (action == u"accept") {
                        presses.append(press(name, phone, u"demo-driver"_s, "PATCH", base + u"accept/"_s));
                        continue;
                    }
                    QJsonObject body { { "status", action } };
                    if (action == u"picked_up") {
                        body.insert(u"pickup_code"_s, shipment.trackingCode);
                        body.insert(u"verified_item_count"_s, shipment.itemCount);
                    } else if (action == u"delivered") {
                        body.insert(u"cod_cash_collected"_s, true);
                        body.insert(u"receiver_name"_s, u"Zainab"_s);
                    } else if (action == u"failed") {
                        body.insert(u"exception_code"_s, drivershipments::failureReasons().value(0));
                    }
                    presses.append(press(name, phone, u"demo-driver"_s, "PATCH", base + u"status/"_s, body));
                }
                offer(u"driver/"_s + key, { shipment.id, shipment.orderId, shipment.driverId }, presses);
            }
        }

        // The company's assign button shows until the shipment is finished.
        const QString company = QString::fromUtf8(demoaccounts::orderCompany.phone);
        for (const QJsonObject &json : listOf(u"order-company/shipments/"_s, company, u"demo-company"_s)) {
            const QString status = json.value(u"current_status"_s).toString();
            const bool finished
                = QStringList { u"delivered"_s, u"failed"_s, u"canceled"_s, u"completed"_s }.contains(status);
            if (!finished)
                offer(u"company/"_s + status,
                      { json.value(u"id"_s).toString(), json.value(u"order_id"_s).toString(), u"drv-2"_s },
                      { press(
                          u"shipment "_s + status + u" company: assign driver"_s, company, u"demo-company"_s,
                          "PATCH",
                          u"order-company/shipments/%1/assign-driver/"_s.arg(json.value(u"id"_s).toString()),
                          { { "driver_id", "drv-2" }, { "driver_fee_minor", 2000 } }) });
        }

        // The administrator's sheet: the form with each status it offers, the recovery of
        // a failed delivery, the settlement of the cash.
        const QString admin = QString::fromUtf8(demoaccounts::admin.phone);
        for (const QJsonObject &json : listOf(u"admin/shipments/"_s, admin, u"demo-admin"_s)) {
            const AdminShipmentModel shipment = AdminShipmentModel::fromJson(json);
            const QString key = shipment.currentStatus + u'/'
                + QString::number(shipment.needsCodReconciliation()) + u'/'
                + QString::number(shipment.needsRecovery());
            const QString head = u"shipment "_s + key + u" admin: "_s;
            const QString path = u"admin/shipments/%1/"_s.arg(shipment.id);
            const QJsonValue driver
                = shipment.driverId.isEmpty() ? QJsonValue() : QJsonValue(shipment.driverId);
            QList<ButtonPress> presses;
            for (const QString &status : AdminShipmentSheet::statuses())
                presses.append(choice(press(head + u"save "_s + status, admin, u"demo-admin"_s, "PATCH", path,
                                            { { "note", "" },
                                              { "assigned_driver_id", driver },
                                              { "current_status", status },
                                              { "failed_reason", "" } })));
            if (shipment.needsRecovery()) {
                for (const QString &recovery :
                     { u"return_to_queue"_s, u"ready_for_pickup"_s, u"cancel_order"_s })
                    presses.append(press(head + recovery, admin, u"demo-admin"_s, "PATCH", path,
                                         { { "recovery_action", recovery }, { "note", "" } }));
                // Reassign takes the driver chosen in the form, the shipment's own at first.
                if (!shipment.driverId.isEmpty())
                    presses.append(press(head + u"reassign"_s, admin, u"demo-admin"_s, "PATCH", path,
                                         { { "recovery_action", "reassign" },
                                           { "assigned_driver_id", shipment.driverId },
                                           { "note", "" } }));
            }
            if (shipment.needsCodReconciliation()) {
                QStringList actions;
                if (shipment.canConfirmCustomerReceipt())
                    actions.append(u"confirm_customer_receipt"_s);
                if (shipment.canConfirmMerchantCash())
                    actions.append(u"confirm_merchant_cash"_s);
                actions.append(u"finalize_cod"_s);
                for (const QString &action : actions)
                    presses.append(press(head + action, admin, u"demo-admin"_s, "PATCH", path,
                                         { { "cod_action", action }, { "note", "" } }));
            }
            offer(u"admin/"_s + key, { shipment.id, json.value(u"order_id"_s).toString(), shipment.driverId },
                  presses);
        }
    }

    void surveyDecisions()
    {
        const QString admin = QString::fromUtf8(demoaccounts::admin.phone);
        const auto adminPress = [&](const QString &name, const QString &path, const QJsonObject &body) {
            return press(name, admin, u"demo-admin"_s, "PATCH", path, body);
        };

        // Refunds: the store decides a waiting one; the administrator's card and dispute
        // sheet offer every decision in every status.
        QStringList owners { QString::fromUtf8(demoaccounts::merchant.phone) };
        owners += surveyedOwners;
        for (const QString &owner : owners)
            for (const QJsonObject &json : listOf(u"merchant/refunds/"_s, owner, u"demo-merchant"_s)) {
                const QString status = json.value(u"status"_s).toString();
                if (status != u"requested")
                    continue;
                const QString path = u"merchant/refunds/%1/"_s.arg(json.value(u"id"_s).toString());
                offer(u"refund/merchant/"_s + status,
                      { json.value(u"id"_s).toString(), json.value(u"order_id"_s).toString() },
                      { press(u"refund requested merchant: approve"_s, owner, u"demo-merchant"_s, "PATCH",
                              path, { { "status", "approved" } }),
                        press(u"refund requested merchant: reject"_s, owner, u"demo-merchant"_s, "PATCH",
                              path, { { "status", "rejected" } }) });
            }
        for (const QJsonObject &json : listOf(u"admin/refunds/"_s, admin, u"demo-admin"_s)) {
            const AdminRefundModel refund = AdminRefundModel::fromJson(json);
            QList<ButtonPress> presses;
            for (const QString &to : { u"requested"_s, u"approved"_s, u"rejected"_s, u"processed"_s })
                presses.append(
                    choice(adminPress(u"refund "_s + refund.status + u" admin: "_s + to,
                                      u"admin/refunds/%1/"_s.arg(refund.id), { { "status", to } })));
            offer(u"refund/admin/"_s + refund.status, { refund.id, json.value(u"order_id"_s).toString() },
                  presses);
        }

        for (const QJsonObject &json : listOf(u"admin/payouts/"_s, admin, u"demo-admin"_s)) {
            const AdminPayoutModel payout = AdminPayoutModel::fromJson(json);
            QList<ButtonPress> presses;
            for (const QString &to : AdminPayoutSheet::statuses())
                presses.append(choice(adminPress(
                    u"payout "_s + payout.status + u" admin: "_s + to, u"admin/payouts/%1/"_s.arg(payout.id),
                    { { "status", to }, { "bank_reference", "TRX-1" }, { "notes", "" } })));
            offer(u"payout/"_s + payout.status, { payout.id }, presses);
        }

        // Tickets: the administrator's sheet offers every status; the author answers
        // until the ticket is closed.
        for (const QJsonObject &json : listOf(u"admin/support/tickets/"_s, admin, u"demo-admin"_s)) {
            const AdminSupportTicketModel ticket = AdminSupportTicketModel::fromJson(json);
            QList<ButtonPress> presses;
            for (const QString &to : { u"open"_s, u"in_progress"_s, u"resolved"_s, u"closed"_s })
                presses.append(choice(adminPress(u"ticket "_s + ticket.status + u" admin: "_s + to,
                                                 u"admin/support/tickets/%1/"_s.arg(ticket.id),
                                                 { { "status", to }, { "priority", ticket.priority } })));
            const QString author = json.value(u"customer_phone_number"_s).toString();
            if (ticket.status != u"closed" && author == QLatin1String(demoaccounts::customer.phone))
                presses.append(press(u"ticket "_s + ticket.status + u" customer: reply"_s, author,
                                     u"demo-customer"_s, "POST", u"support/tickets/%1/"_s.arg(ticket.id),
                                     { { "message", "Any news?" } }));
            offer(u"ticket/"_s + ticket.status + (presses.size() > 4 ? u"/answered"_s : QString()),
                  { ticket.id }, presses);
        }

        // Stores: the quick approval, ban and unban, and the moderation form with each
        // status and identity review it offers.
        for (const QJsonObject &json : listOf(u"admin/merchants/"_s, admin, u"demo-admin"_s)) {
            const AdminMerchantModel store = AdminMerchantModel::fromJson(json);
            const QString path = u"admin/merchants/%1/"_s.arg(store.id);
            const QString kyc = store.kycReviewStatus.isEmpty() ? u"pending"_s : store.kycReviewStatus;
            const QString head = u"store "_s + store.status + u'/' + store.kycReviewStatus + u" admin: "_s;
            QList<ButtonPress> presses;
            if (store.status != u"approved")
                presses.append(adminPress(
                    head + u"approve"_s, path,
                    { { "status", "approved" }, { "kyc_review_status", store.quickApprovalKycStatus() } }));
            presses.append(adminPress(head + (store.status == u"banned" ? u"unban"_s : u"ban"_s), path,
                                      { { "status", store.status == u"banned" ? "approved" : "banned" } }));
            for (const QString &to : storeFormStatuses)
                presses.append(choice(adminPress(
                    head + u"form status "_s + to, path,
                    { { "status", to }, { "kyc_review_status", kyc }, { "kyc_review_notes", "" } })));
            // The form keeps a status it does not list (banned) until another is chosen.
            for (const QString &to : kycFormStatuses)
                presses.append(choice(adminPress(head + u"form identity "_s + to, path,
                                                 { { "status", store.status },
                                                   { "kyc_review_status", to },
                                                   { "kyc_review_notes", "" } })));
            offer(u"store/"_s + store.status + u'/' + store.kycReviewStatus, { store.id }, presses);
        }

        // Driver applications: the store's and the administrator's review, as the
        // application's own rules offer them.
        const QString merchant = QString::fromUtf8(demoaccounts::merchant.phone);
        for (const QJsonObject &json :
             listOf(u"merchant/driver-applications/"_s, merchant, u"demo-merchant"_s)) {
            const DriverApplicationSummary application = DriverApplicationSummary::fromJson(json);
            if (!application.canMerchantReview())
                continue;
            QList<ButtonPress> presses;
            for (const QString &decision : { u"approved"_s, u"rejected"_s })
                presses.append(press(u"application "_s + application.status + u" merchant: "_s + decision,
                                     merchant, u"demo-merchant"_s, "PATCH",
                                     u"merchant/driver-applications/%1/review/"_s.arg(application.id),
                                     { { "decision", decision }, { "notes", "" } }));
            offer(u"application/merchant/"_s + application.status, { application.id }, presses);
        }
        for (const QJsonObject &json : listOf(u"admin/driver-applications/"_s, admin, u"demo-admin"_s)) {
            const DriverApplicationSummary application = DriverApplicationSummary::fromJson(json);
            if (!application.canAdminReview())
                continue;
            QList<ButtonPress> presses;
            for (const QString &decision : { u"approved"_s, u"rejected"_s })
                presses.append(adminPress(u"application "_s + application.status + u" admin: "_s + decision,
                                          u"admin/driver-applications/%1/review/"_s.arg(application.id),
                                          { { "decision", decision }, { "notes", "" } }));
            offer(u"application/admin/"_s + application.status, { application.id }, presses);
        }

        for (const QJsonObject &json : listOf(u"admin/ad-campaigns/"_s, admin, u"demo-admin"_s)) {
            const AdminAdCampaignModel campaign = AdminAdCampaignModel::fromJson(json);
            QList<ButtonPress> presses;
            for (const QString &to : { u"pending"_s, u"approved"_s, u"rejected"_s })
                presses.append(
                    choice(adminPress(u"campaign "_s + campaign.approvalStatus + u" admin: "_s + to,
                                      u"admin/ad-campaigns/%1/"_s.arg(campaign.id),
                                      { { "approval_status", to },
                                        { "review_notes", "" },
                                        { "is_active", to == u"approved" } })));
            offer(u"campaign/"_s + campaign.approvalStatus, { campaign.id }, presses);
        }

        // Quotes: the reply sheet answers or closes in every status.
        QStringList quoteOwners { merchant };
        quoteOwners += surveyedOwners;
        for (const QString &owner : quoteOwners)
            for (const QJsonObject &json : listOf(u"merchant/order-requests/"_s, owner, u"demo-merchant"_s)) {
                const OrderRequestModel quote = OrderRequestModel::fromJson(json);
                // A closed request takes no answer: the list offers none.
                if (quote.isClosed())
                    continue;
                const QString path = u"merchant/order-requests/%1/"_s.arg(quote.id);
                const QString text = quote.responseNotes.isEmpty() ? u"45000"_s : quote.responseNotes;
                offer(u"quote/"_s + quote.status, { quote.id },
                      { press(u"quote "_s + quote.status + u" merchant: send"_s, owner, u"demo-merchant"_s,
                              "PATCH", path, { { "status", "responded" }, { "response_notes", text } }),
                        press(u"quote "_s + quote.status + u" merchant: close"_s, owner, u"demo-merchant"_s,
                              "PATCH", path, { { "status", "closed" }, { "response_notes", text } }) });
            }

        for (const QJsonObject &json : listOf(u"admin/brands/"_s, admin, u"demo-admin"_s)) {
            const AdminBrandModel brand = AdminBrandModel::fromJson(json);
            QList<ButtonPress> presses;
            for (const QString &to : { u"active"_s, u"inactive"_s })
                presses.append(choice(adminPress(
                    u"brand "_s + brand.status + u" admin: "_s + to, u"admin/brands/%1/"_s.arg(brand.id),
                    { { "name", brand.name }, { "merchant_id", brand.merchantId }, { "status", to } })));
            offer(u"brand/"_s + brand.status, { brand.id }, presses);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(startBackend(), qPrintable(_backend->error()));
        surveyOrders();
        surveyShipments();
        surveyDecisions();
        spreadPresses();
        // Every kind showed buttons: a survey that reads nothing must not pass quietly.
        QSet<QString> kinds;
        for (const ButtonPress &each : std::as_const(_presses))
            kinds.insert(each.name.section(u' ', 0, 0));
        QCOMPARE(kinds,
                 (QSet<QString> { u"order"_s, u"shipment"_s, u"refund"_s, u"payout"_s, u"ticket"_s,
                                  u"store"_s, u"application"_s, u"campaign"_s, u"quote"_s, u"brand"_s }));
    }

    void cleanupTestCase() { _backend.reset(); }

    void everyButtonIsTakenOrRefusedWithWords_data()
    {
        QTest::addColumn<ButtonPress>("button");
        for (const ButtonPress &each : std::as_const(_presses))
            QTest::newRow(qPrintable(each.name)) << each;
    }

    void everyButtonIsTakenOrRefusedWithWords()
    {
        QFETCH(ButtonPress, button);
        // The survey only read: its backend serves until a taken request moves a record
        // this press may move.
        const bool moved = std::any_of(button.touches.begin(), button.touches.end(), [&](const QString &id) {
            return !id.isEmpty() && _moved.contains(id);
        });
        if (moved)
            QVERIFY2(startBackend(), qPrintable(_backend->error()));
        const ButtonsAnswer answer
            = send(button.method, button.path, token(button.phone, button.password), button.body);
        const QByteArray shown = button.method + ' ' + button.path.toUtf8() + ' '
            + QJsonDocument(button.body).toJson(QJsonDocument::Compact) + " -> "
            + QByteArray::number(answer.status) + ' ' + answer.body.left(300);
        if (answer.status >= 200 && answer.status < 300) {
            for (const QString &id : button.touches)
                _moved.insert(id);
            return;
        }
        // A button offered by a screen's rule is never refused: the rule follows the server.
        QVERIFY2(button.choice, qPrintable(u"offered but refused: "_s + QString::fromUtf8(shown)));
        // A refusal of a value chosen in a form: a client error (not a missing record or
        // a closed door) that says why in words the client reads.
        QVERIFY2(answer.status == 400 || answer.status == 409 || answer.status == 422, shown.constData());
        const std::optional<ErrorBody> error = ErrorBody::parse(answer.body);
        QVERIFY2(error, shown.constData());
        QVERIFY2(!error->message.trimmed().isEmpty() && error->message != QLatin1String("Request failed"),
                 shown.constData());
    }
};

KESTOVA_TEST(ScreenButtonsTest)
#include "screen_buttons_test.moc"
