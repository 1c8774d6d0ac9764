/*
 * Follows content from the administrator to a customer in one long run of the application.
 * Dashboard figures are compared with the backend's own answer, then a banner announcement is
 * saved and a broadcast sent. After signing out and restarting, the test signs in as the customer
 * and looks for the announcement on the home page and the broadcast in the notifications list. The
 * order is fixed, since the customer's half checks texts that the administrator's half typed. Most
 * steps poll a condition, because the provider's loads and the widgets' updates finish at their
 * own pace.
 */
#include "journey_harness.h"
#include "providers/admin_provider.h"
#include "providers/notifications_provider.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"
#include "uis/screens/admin/admin_cms_sheet.h"
#include "uis/screens/admin/admin_dashboard_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/notifications_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/stat_tile.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QTest>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

// The demo administrator reads the figures the demo backend works out, edits the home
// banner with an announcement, and sends a notification to every customer; the demo
// customer then sees both on their own screens.
class AdminJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The texts typed in the first half, "Blankets half off until Friday" and "Winter sale", are
    // looked for again in the second half, so a change to one has to be made in both places.
    void dashboardBannerAndBroadcast()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::admin));
        QWidget *window = app.harness().window();

        auto *shell = app.waitFor<AdminShellScreen>();
        QVERIFY(shell);
        QCOMPARE(shell->currentSection(), 0);
        // The page's presence is asked first, so findChild is called just when there is something
        // to find.
        QVERIFY(waitUntil(
            [&] {
                return testsupport::hasChild<QWidget>(window, u"adminDashboardPage"_s)
                    && testsupport::findChild<QWidget>(window, u"adminDashboardPage"_s)->isVisible();
            },
            std::chrono::seconds(15)));
        auto &admin = app.harness().read<AdminProvider>();
        // The tiles are read once below, without polling, so the loads must be over and the window
        // settled by then.
        QVERIFY(waitUntil([&] { return !admin.isLoading(); }, std::chrono::seconds(15)));
        app.harness().settle();

        // The figures as the backend computes them, read beside the application.
        const QString adminToken = backendToken(app.backend().baseUrl(), demoaccounts::admin);
        QVERIFY(!adminToken.isEmpty());
        const QJsonObject figures
            = backendCall(app.backend().baseUrl(), "GET", u"admin/dashboard/"_s, adminToken).toObject();
        // A missing key reads as 0, so a failed answer could match tiles that show 0. A count
        // above zero rules that out.
        QVERIFY(figures.value(u"orders_total"_s).toInt() > 0);
        // Gives the text a tile shows, found by the metric's key. The comparisons are therefore
        // between strings, with the backend's numbers turned into text first.
        const auto metric = [&](const QString &key) {
            return testsupport::findChild<StatTile>(window, u"adminMetric_"_s + key)->value();
        };
        QCOMPARE(metric(u"admin_total_orders"_s), QString::number(figures.value(u"orders_total"_s).toInt()));
        QCOMPARE(metric(u"admin_pending_merchants"_s),
                 QString::number(figures.value(u"merchants_pending"_s).toInt()));
        // The amount goes through double to qint64 because it can exceed an int: 3,000,000,000 is
        // above the limit of 2,147,483,647, while a double holds whole numbers exactly up to 2^53.
        // It is formatted in English, as is the application.
        QCOMPARE(metric(u"admin_total_gmv"_s),
                 MoneyFormatter::formatIqd(qint64(figures.value(u"gmv_minor"_s).toDouble()), u"en"_s));
        QCOMPARE(metric(u"admin_open_support"_s), QString::number(figures.value(u"support_open"_s).toInt()));

        // The banner: the editor reads what is stored, then the title and an
        // announcement for the customers' home are typed and saved.
        click(window, u"adminBannerEdit"_s);
        AdminCmsSheet *sheet = nullptr;
        QVERIFY(
            waitUntil([&] { return (sheet = window->findChild<AdminCmsSheet *>()) && sheet->isVisible(); }));
        auto *save = testsupport::findChild<QWidget>(sheet, u"adminCmsSave"_s);
        // An enabled Save button is the sign that the sheet is ready; nothing is typed before
        // that.
        QVERIFY(waitUntil([&] { return save->isEnabled(); }, std::chrono::seconds(10)));
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminCmsBannerTitle"_s)->lineEdit(),
            u"Winter sale across Iraq"_s);
        auto *announce = testsupport::findChild<QAbstractButton>(sheet, u"adminCmsAnnouncementEnabled"_s);
        // A click toggles, so it is made only if the switch is off; with an announcement already
        // enabled it would turn it off.
        if (!announce->isChecked())
            click(announce);
        testsupport::typeText(
            testsupport::findChild<AppTextField>(sheet, u"adminCmsAnnouncement"_s)->editor(),
            u"Blankets half off until Friday"_s);
        QVERIFY(pressWhenReady(sheet, u"adminCmsSave"_s));
        // The sheet must be gone, not just hidden, before the dashboard behind it is used again.
        QVERIFY(waitUntil([&] { return !window->findChild<AdminCmsSheet *>(); }, std::chrono::seconds(10)));
        // Polled, since the dashboard's label may change a little after the sheet has closed.
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<QLabel>(window, u"adminBannerTitle"_s)->text()
                == u"Winter sale across Iraq"_s;
        }));

        // The broadcast: to every customer, confirmed.
        click(shell, u"shellDestination10"_s);
        app.harness().settle();
        AdminBroadcastNotificationsScreen *composer = nullptr;
        QVERIFY(
            waitUntil([&] { return (composer = window->findChild<AdminBroadcastNotificationsScreen *>()); }));
        // The screen can exist before its page is shown, so the two are waited for in turn.
        QVERIFY(waitUntil(
            [&] { return testsupport::findChild<QWidget>(composer, u"adminBroadcastPage"_s)->isVisible(); },
            std::chrono::seconds(10)));
        testsupport::typeText(
            testsupport::findChild<AppTextField>(composer, u"adminBroadcastTitleField"_s)->editor(),
            u"Winter sale"_s);
        testsupport::typeText(
            testsupport::findChild<AppTextField>(composer, u"adminBroadcastBodyField"_s)->editor(),
            u"Half off on blankets this week."_s);
        QVERIFY(chooseByKeyboard(testsupport::findChild<DropDown>(composer, u"adminBroadcastRole"_s),
                                 u"customer"_s));
        app.harness().settle();
        QVERIFY(pressWhenReady(composer, u"adminBroadcastSend"_s));
        QWidget *confirm = nullptr;
        QVERIFY(
            waitUntil([&] { return (confirm = window->findChild<QWidget *>(u"adminBroadcastConfirm"_s)); }));
        // Looked up inside this dialog, because the sign-out question further down has a button of
        // the same name.
        click(confirm, u"confirmYes"_s);
        const MessageBar &bar = MessageBar::of(composer);
        // Success is part of the condition: an error message in the bar would let the wait run
        // out.
        QVERIFY(waitUntil([&] { return bar.isShowing() && bar.isSuccess(); }, std::chrono::seconds(10)));
        // This wording exists in the English texts, which is why the language is set at the start.
        QVERIFY2(bar.text().contains(u"(Sent to: "_s), qPrintable(bar.text()));

        // Sign out after the question; the demo customer then signs in on a device of
        // their own (the application started afresh).
        click(shell, u"adminShellLogout"_s);
        QVERIFY(waitUntil([&] { return (confirm = window->findChild<QWidget *>(u"confirmDialog"_s)); }));
        click(confirm, u"confirmYes"_s);
        auto &auth = app.harness().read<AuthProvider>();
        // The restart waits until the user is gone, so that it does not cut the sign-out short and
        // bring the administrator back.
        QVERIFY(waitUntil([&] { return !auth.user().has_value(); }, std::chrono::seconds(10)));
        app.restart();
        QVERIFY(app.signIn(demoaccounts::customer));
        // The window is fetched anew. Pointers and references taken before the restart, such as
        // `shell`, `admin` and `auth`, belong to the earlier run and must not be used from here
        // on.
        window = app.harness().window();

        // The customer's home shows the announcement.
        auto *customerShell = app.waitFor<CustomerShellScreen>();
        QVERIFY(customerShell);
        QVERIFY(waitUntil(
            [&] {
                auto *text = window->findChild<QLabel *>(u"homeAnnouncementText"_s);
                return text && text->isVisible() && text->text() == u"Blankets half off until Friday"_s;
            },
            std::chrono::seconds(15)));

        // The bell opens the notifications page, which lists the broadcast.
        click(customerShell, u"customerShellNotifications"_s);
        auto *notificationsPage = app.waitFor<NotificationsScreen>();
        QVERIFY(notificationsPage);
        auto &notifications = app.harness().read<NotificationsProvider>();
        auto *list = testsupport::findChild<RecordList>(notificationsPage, u"notificationsList"_s);
        // Both sides are waited for, the list on screen and the provider behind it, because the
        // index found in one is used in the other below.
        QVERIFY(
            waitUntil([&] { return list->isVisible() && list->count() > 0 && !notifications.isLoading(); },
                      std::chrono::seconds(15)));
        int index = -1;
        // Stops at the first match: with the title at position 2, `index` becomes 2 and the
        // condition ends the loop. It stays -1 if there is none. The position serves as the row
        // number too, so the list must show the notifications in the provider's order.
        for (int i = 0; i < notifications.notifications().size() && index < 0; ++i) {
            if (notifications.notifications().at(i).title == u"Winter sale"_s)
                index = i;
        }
        QVERIFY2(index >= 0, "the customer's notifications hold the broadcast");
        // Brings the row into view first, since a row out of sight may have no widget to read.
        list->scrollToIndex(index);
        // A copy, so that the comparison still holds if the provider's list is reloaded during the
        // wait.
        const InAppNotificationModel broadcast = notifications.notifications().at(index);
        // The card is compared with the localized title and body of this notification, not with
        // the typed words. No language is set after the restart, so the check does not depend on
        // which one is in use.
        QVERIFY(waitUntil([&] {
            QWidget *row = list->rowWidget(index);
            auto *title = row ? row->findChild<QLabel *>(u"notificationCardTitle"_s) : nullptr;
            auto *body = row ? row->findChild<QLabel *>(u"notificationCardBody"_s) : nullptr;
            const AppLocalizations texts = AppLocalizations::of(list);
            return title && title->isVisible() && title->text() == texts.notificationTitle(broadcast) && body
                && body->text() == texts.notificationBody(broadcast);
        }));
    }
};

KESTOVA_TEST(AdminJourneyTest)
#include "admin_journey_test.moc"
