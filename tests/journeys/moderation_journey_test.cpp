/*
 * Takes an administrator through four decisions in the application and then lets a customer use
 * the result of one of them. Actions are made on the widgets, and for the store, the campaign and
 * the refund the outcome is also read from the backend with a separate token, so a screen that
 * only looks right is not enough. Most row pointers are found inside polling lambdas, because
 * lists load and build their rows after the click. The coupon links the two halves: it must be
 * saved before the sign-out, and its rate decides the discount checked at the end.
 */
#include "journey_harness.h"
#include "providers/admin_provider.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "toolkit/record_list.h"
#include "toolkit/segmented_control.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_ad_campaign_sheet.h"
#include "uis/screens/admin/admin_ad_campaigns_screen.h"
#include "uis/screens/admin/admin_coupon_sheet.h"
#include "uis/screens/admin/admin_coupons_screen.h"
#include "uis/screens/admin/admin_merchants_screen.h"
#include "uis/screens/admin/admin_refunds_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/helpers/money_formatter.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The record of `id` in an administration list, read beside the application.
QJsonObject adminRecordOf(const QUrl &base, const QString &token, const QString &list, const QString &id)
{
    // The answer may be a bare array or an object holding the records under "results"; both forms
    // are read the same way.
    const QJsonValue answer = backendCall(base, "GET", u"admin/"_s + list + u"/"_s, token);
    const QJsonArray records
        = answer.isArray() ? answer.toArray() : answer.toObject().value(u"results"_s).toArray();
    for (const QJsonValue &record : records) {
        if (record.toObject().value(u"id"_s).toString() == id)
            return record.toObject();
    }
    // An empty object stands for a missing record. Its values are undefined and equal no status,
    // so a caller that polls simply tries again.
    return {};
}

// The row of `list` whose label `label` reads `text`, among the rows already built.
QWidget *builtRowWith(QWidget *window, const QString &list, const QString &label, const QString &text)
{
    auto *records = window->findChild<RecordList *>(list);
    if (!records)
        return nullptr;
    // rowWidget can give null for a row that is not built, and such rows are passed over. The
    // result is null when the list, the row or the label is missing, so the function can be polled
    // while a page is loading.
    for (int i = 0; i < records->count(); ++i) {
        QWidget *row = records->rowWidget(i);
        auto *shown = row ? row->findChild<QLabel *>(label) : nullptr;
        if (shown && journeys::shownText(shown->text()) == text)
            return row;
    }
    return nullptr;
}

} // namespace

// The demo administrator approves the store waiting for review, creates a 10 % coupon,
// approves a waiting ad campaign and approves a refund, then marks it processed; the demo customer then
// redeems the coupon on the cart page.
class ModerationJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moderateThenRedeem()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        // English is set before the sign-in, because later steps compare labels with English text
        // such as "Damaged item", "requested" and "10.00%".
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::admin));
        QWidget *window = app.harness().window();
        auto *shell = app.waitFor<AdminShellScreen>();
        QVERIFY(shell);
        auto &admin = app.harness().read<AdminProvider>();
        // Waits for the shared provider to stop loading, then lets the interface catch up. The
        // result of the wait is kept and returned, so a timeout still fails the QVERIFY around the
        // call.
        const auto settled = [&] {
            const bool done = waitUntil([&] { return !admin.isLoading(); }, std::chrono::seconds(15));
            app.harness().settle();
            return done;
        };
        QVERIFY(settled());
        const QUrl base = app.backend().baseUrl();
        // A token of the test's own, for reading the backend beside the application's session.
        const QString adminToken = backendToken(base, demoaccounts::admin);
        QVERIFY(!adminToken.isEmpty());

        // 1. The store waiting for approval, approved from the review queue with one tap.
        click(shell, u"shellDestination2"_s);
        QWidget *store = nullptr;
        QVERIFY(waitUntil(
            [&] {
                // The row found is kept in store while polling; the approve button is then looked
                // up inside this row, so no other store's button can be pressed.
                return (store = builtRowWith(window, u"adminMerchantsList"_s, u"adminMerchantCardName"_s,
                                             u"حرف حلبجة"_s));
            },
            std::chrono::seconds(15)));
        click(testsupport::findChild<QPushButton>(store, u"adminMerchantCardApprove"_s));
        QVERIFY(waitUntil(
            [&] {
                // The click only starts the request, so the backend's record is polled until both
                // values read approved. One approved value alone does not end the wait.
                const QJsonObject record = adminRecordOf(base, adminToken, u"merchants"_s, u"s-13"_s);
                return record.value(u"status"_s) == u"approved"_s
                    && record.value(u"kyc_review_status"_s) == u"approved"_s;
            },
            std::chrono::seconds(10)));
        // Let the list's reload end before leaving the page, so the coupon steps do not begin
        // while the provider is still busy.
        QVERIFY(settled());

        // 2. A 10 % coupon, typed into the coupon form.
        click(shell, u"shellDestination4"_s);
        QVERIFY(waitUntil(
            [&] {
                return testsupport::hasChild<QPushButton>(window, u"adminCouponsAdd"_s)
                    && testsupport::findChild<QPushButton>(window, u"adminCouponsAdd"_s)->isVisible();
            },
            std::chrono::seconds(15)));
        click(window, u"adminCouponsAdd"_s);
        AdminCouponSheet *coupon = nullptr;
        QVERIFY(waitUntil(
            [&] { return (coupon = window->findChild<AdminCouponSheet *>()) && coupon->isVisible(); }));
        testsupport::typeText(
            testsupport::findChild<AppTextField>(coupon, u"adminCouponSheetCode"_s)->editor(),
            u"JOURNEY10"_s);
        // The type is chosen before the percentage is typed, and the interface settles in between,
        // so the percentage field is looked up in the form as it stands for this type.
        QVERIFY(chooseByKeyboard(testsupport::findChild<DropDown>(coupon, u"adminCouponSheetType"_s),
                                 u"percentage"_s));
        app.harness().settle();
        // The field takes hundredths of a percent: 1000 / 100 = 10, which the card below shows as
        // "10.00%" and the cart applies as a tenth of the subtotal.
        testsupport::typeText(
            testsupport::findChild<AppTextField>(coupon, u"adminCouponSheetPercentage"_s)->editor(),
            u"1000"_s);
        click(coupon, u"adminCouponSheetSave"_s);
        // The sheet being gone from the window is the sign that the coupon was saved; a sheet that
        // stays open ends in a timeout.
        QVERIFY(
            waitUntil([&] { return !window->findChild<AdminCouponSheet *>(); }, std::chrono::seconds(10)));
        QVERIFY(waitUntil([&] {
            return builtRowWith(window, u"adminCouponsList"_s, u"adminCouponCardCode"_s, u"JOURNEY10"_s)
                != nullptr;
        }));
        QCOMPARE(testsupport::findChild<QLabel>(
                     builtRowWith(window, u"adminCouponsList"_s, u"adminCouponCardCode"_s, u"JOURNEY10"_s),
                     u"adminCouponCardDiscount"_s)
                     ->text(),
                 u"10.00%"_s);

        // 3. A waiting ad campaign, approved and switched on from the pending tab.
        click(shell, u"shellDestination11"_s);
        TabBar *tabs = nullptr;
        QVERIFY(waitUntil(
            [&] {
                return (tabs = window->findChild<TabBar *>(u"adminCampaignsTabs"_s)) && tabs->isVisible();
            },
            std::chrono::seconds(15)));
        QVERIFY(settled());
        click(tabs->tab(1));
        app.harness().settle();
        QWidget *campaign = nullptr;
        // The first row may not be built right after the tab changes, so the wait lasts until
        // rowWidget gives a widget.
        QVERIFY(waitUntil([&] {
            auto *list = window->findChild<RecordList *>(u"adminCampaignsList"_s);
            return list && (campaign = list->rowWidget(0));
        }));
        // The name is read before the review starts, because it is what identifies the campaign in
        // the backend's answer later, and the row may leave the pending list once it is approved.
        const QString merchantName
            = testsupport::findChild<QLabel>(campaign, u"adminCampaignCardMerchant"_s)->text();
        click(testsupport::findChild<QPushButton>(campaign, u"adminCampaignCardReview"_s));
        AdminAdCampaignSheet *review = nullptr;
        QVERIFY(waitUntil(
            [&] { return (review = window->findChild<AdminAdCampaignSheet *>()) && review->isVisible(); }));
        // Approval and activation are two separate controls on the sheet, and both have to be set
        // before saving: the check below needs an approved campaign that is also active.
        click(testsupport::findChild<SegmentedControl>(review, u"adminCampaignSheetStatus"_s)
                  ->button(u"approved"_s));
        app.harness().settle();
        click(testsupport::findChild<SwitchRow>(review, u"adminCampaignSheetActive"_s));
        app.harness().settle();
        click(review, u"adminCampaignSheetSave"_s);
        QVERIFY(waitUntil([&] { return !window->findChild<AdminAdCampaignSheet *>(); },
                          std::chrono::seconds(10)));
        bool approved = false;
        const QJsonValue campaigns = backendCall(base, "GET", u"admin/ad-campaigns/"_s, adminToken);
        for (const QJsonValue &each :
             campaigns.isArray() ? campaigns.toArray() : campaigns.toObject().value(u"results"_s).toArray()) {
            const QJsonObject record = each.toObject();
            // All three conditions must hold on one record. An approved campaign of another
            // merchant, or an inactive one of this merchant, does not count.
            if (record.value(u"merchant_name"_s).toString() == merchantName
                && record.value(u"approval_status"_s) == u"approved"_s
                && record.value(u"is_active"_s) == true)
                approved = true;
        }
        QVERIFY(approved);

        // 4. The newest refund, approved and then marked processed.
        const auto processedRefunds = [&] {
            const QJsonValue answer = backendCall(base, "GET", u"admin/refunds/"_s, adminToken);
            int processed = 0;
            for (const QJsonValue &refund :
                 answer.isArray() ? answer.toArray() : answer.toObject().value(u"results"_s).toArray())
                processed += refund.toObject().value(u"status"_s) == u"processed"_s ? 1 : 0;
            return processed;
        };
        // Counted before any refund is decided; a later reading would lose the starting point.
        const int processedBefore = processedRefunds();
        click(shell, u"shellDestination7"_s);
        QWidget *refund = nullptr;
        QVERIFY(waitUntil(
            [&] {
                auto *list = window->findChild<RecordList *>(u"adminRefundsList"_s);
                return list && list->isVisible() && (refund = list->rowWidget(0));
            },
            std::chrono::seconds(15)));
        QCOMPARE(testsupport::findChild<QLabel>(refund, u"adminRefundCardReason"_s)->text(),
                 u"Damaged item"_s);
        // The money goes back only once the refund is approved. The journey decides the
        // newest refund still requested: the seed also holds refunds already settled.
        auto *refunds = window->findChild<RecordList *>(u"adminRefundsList"_s);
        // Gives an empty text for a row that is not built or has no status label. That equals none
        // of the statuses waited for, so polling goes on.
        const auto statusAt = [&](int index) {
            QWidget *row = refunds->rowWidget(index);
            auto *label = row ? row->findChild<QLabel *>(u"adminRefundCardStatus"_s) : nullptr;
            return label ? label->text() : QString();
        };
        int requested = -1;
        QVERIFY(waitUntil([&] {
            // The loop stops at the first match. With rows reading processed, requested,
            // requested, the index becomes 1 and the third row is left alone.
            for (int i = 0; i < refunds->count() && requested < 0; ++i)
                if (statusAt(i) == u"requested"_s)
                    requested = i;
            return requested >= 0;
        }));
        // Presses a button on the chosen refund and waits for its new status. The row and button
        // are looked up on every poll, since a decision may rebuild them, but the index is kept,
        // so the refund has to hold its place in the list. It returns a bool because QVERIFY
        // contains a bare return and cannot be used in a lambda with a result.
        const auto decide = [&](const QString &button, const QString &status) {
            QPushButton *press = nullptr;
            if (!waitUntil([&] {
                    QWidget *row = refunds->rowWidget(requested);
                    press = row ? row->findChild<QPushButton *>(button) : nullptr;
                    return press && press->isEnabled();
                }))
                return false;
            click(press);
            return waitUntil([&] { return statusAt(requested) == status; }, std::chrono::seconds(10));
        };
        QVERIFY(decide(u"adminRefundCardApprove"_s, u"approved"_s));
        QVERIFY(decide(u"adminRefundCardProcessed"_s, u"processed"_s));
        // Exactly one more refund is processed: the approval alone must not raise the count, and
        // no second refund may have been settled.
        QCOMPARE(processedRefunds(), processedBefore + 1);

        // 5. Signed out after the question; the demo customer redeems the coupon on the
        // cart page.
        click(shell, u"adminShellLogout"_s);
        QWidget *confirm = nullptr;
        QVERIFY(waitUntil([&] { return (confirm = window->findChild<QWidget *>(u"confirmDialog"_s)); }));
        click(confirm, u"confirmYes"_s);
        auto &auth = app.harness().read<AuthProvider>();
        // The user must be cleared before the next sign-in, or the customer's sign-in would start
        // while the administrator's session is still ending.
        QVERIFY(waitUntil([&] { return !auth.user().has_value(); }, std::chrono::seconds(10)));
        QVERIFY(app.signIn(demoaccounts::customer));
        auto &cart = app.harness().read<CartProvider>();
        // Something to buy first (adding from the shop is the buying journey's part).
        runSync(cart.loadCart());
        if (cart.cart().items.isEmpty())
            runSync(cart.addItem(u"p-001"_s, 2, u"v-001-1"_s));
        auto *customerShell = app.waitFor<CustomerShellScreen>();
        QVERIFY(customerShell);
        click(customerShell, u"customerShellCart"_s);
        auto *cartPage = app.waitFor<CartScreen>();
        QVERIFY(cartPage);
        QVERIFY(waitUntil([&] { return cartPage->list()->count() > 0; }, std::chrono::seconds(10)));
        // Typed in small letters although the coupon was created as JOURNEY10, so the code has to
        // be accepted whatever its case. The label is turned to capitals before the comparison for
        // the same reason.
        testsupport::typeText(
            testsupport::findChild<AppTextField>(cartPage, u"cartCouponField"_s)->lineEdit(), u"journey10"_s);
        QVERIFY(pressWhenReady(cartPage, u"cartCouponButton"_s));
        auto *applied = testsupport::findChild<QLabel>(cartPage, u"cartAppliedCoupon"_s);
        auto *discount = testsupport::findChild<QLabel>(cartPage, u"cartDiscount"_s);
        QVERIFY(waitUntil(
            [&] { return applied->text().toUpper().contains(u"JOURNEY10"_s) && discount->isVisible(); },
            std::chrono::seconds(10)));
        // Without a positive subtotal the next comparison could pass as 0 == 0 and prove nothing.
        QVERIFY(cart.cart().subtotalMinor > 0);
        // Integer division drops the remainder: a subtotal of 12345 would need a discount of 1234.
        QCOMPARE(cart.cart().discountMinor, cart.cart().subtotalMinor / 10);
        // The expected text is formatted from the cart's own amount and currency, so this checks
        // that the label shows the same discount as the provider holds.
        QVERIFY2(discount->text().contains(
                     MoneyFormatter::format(cart.cart().discountMinor, cart.cart().currency, u"en"_s)),
                 qPrintable(discount->text()));
    }
};

KESTOVA_TEST(ModerationJourneyTest)
#include "moderation_journey_test.moc"
