/*
 * Follows one order id through the customer's screens: from a notification to the order's page,
 * from there to a new support ticket, and finally to the ticket kept by the backend. The
 * notification is chosen from the provider's data and then clicked in the list, so both must have
 * finished loading and share the same order of rows. Each screen is waited for before it is used,
 * and the id is compared again at the order page, the ticket list and the stored ticket. The
 * ticket starts with one message and a picture, and a reply brings it to two.
 */
#include "journey_harness.h"
#include "providers/notifications_provider.h"
#include "providers/support_provider.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/notifications_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/support_ticket_detail_screen.h"
#include "uis/screens/customer/support_tickets_screen.h"
#include "uis/widgets/common/app_text_field.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace journeys;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Gives an empty text when the label does not exist yet, so it can be polled while a page is being
// built.
QString labelText(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? journeys::shownText(label->text()) : QString();
}

} // namespace

// The demo customer follows a notification to its order, opens a support ticket about
// that order with a picture, and writes in the ticket's conversation.
class NotificationsSupportJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerFollowsANotificationAndAsksForHelp()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::customer));
        testsupport::AppHarness &harness = app.harness();

        // The bell of the customer's shell opens the notifications.
        CustomerShellScreen *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);
        click(shell, u"customerShellNotifications"_s);
        NotificationsScreen *notifications = app.waitFor<NotificationsScreen>();
        QVERIFY(notifications);
        auto *list = testsupport::findChild<RecordList>(notifications, u"notificationsList"_s);
        NotificationsProvider &provider = harness.read<NotificationsProvider>();
        // All three conditions are needed: the index found below in the provider's list is used as
        // a row number in the visible list, so neither may still be changing.
        QVERIFY(
            waitUntil([&] { return list->isVisible() && list->count() > 0 && !provider.isLoading(); }, 15s));

        // The newest unread notification about one of the customer's orders.
        int index = -1;
        QString orderId;
        for (int i = 0; i < provider.notifications().size(); ++i) {
            const InAppNotificationModel &each = provider.notifications().at(i);
            const QString order = each.payload.value(u"order_id"_s).toString();
            // Skips notifications that are already read, that name no order, or that carry a
            // room_id beside the order. The loop stops at the first that fits; if none does, index
            // stays -1 and the check below ends the journey.
            if (!each.isRead && !order.isEmpty() && !each.payload.contains(u"room_id"_s)) {
                index = i;
                orderId = order;
                break;
            }
        }
        QVERIFY2(index >= 0, "the demo customer has an unread notification about an order");
        // The id is copied before the click, because the provider's list may change once the
        // notification is read, and a reference or an index into it could then point elsewhere.
        const QString notificationId = provider.notifications().at(index).id;
        // A row may have no widget while it is out of view, so the list is scrolled to it and the
        // wait lasts until the widget exists and is visible.
        list->scrollToIndex(index);
        QVERIFY(waitUntil(
            [&] { return list->rowWidget(index) != nullptr && list->rowWidget(index)->isVisible(); }));
        click(testsupport::findChild<QWidget>(list->rowWidget(index), u"notificationCardSurface"_s));

        // It lands on that order's page, and reads as read from now on.
        OrderDetailScreen *order = app.waitFor<OrderDetailScreen>(15s);
        QVERIFY(order);
        QCOMPARE(order->orderId(), orderId);
        // Finds the notification by id, not by its old index. One that is no longer in the list
        // counts as unread, so its loss would fail the check instead of passing unnoticed.
        const auto readNow = [&] {
            for (const InAppNotificationModel &each : provider.notifications()) {
                if (each.id == notificationId)
                    return each.isRead;
            }
            return false;
        };
        // Checked once, without waiting: the provider has to hold the read mark by the time the
        // order's page is open.
        QVERIFY(readNow());

        // From the order: a support ticket about it, with a picture of the problem.
        QWidget *support = nullptr;
        QVERIFY(waitUntil(
            [&] {
                support = order->findChild<QWidget *>(u"orderDetailSupport"_s);
                return support && support->isVisible();
            },
            15s));
        click(support);
        SupportTicketsScreen *tickets = app.waitFor<SupportTicketsScreen>();
        QVERIFY(tickets);
        // The ticket list must have been given the order it was opened from; this is what links
        // the new ticket to it.
        QCOMPARE(tickets->linkedOrderId(), std::optional<QString>(orderId));
        // The customer's earlier tickets are listed.
        auto *ticketList = testsupport::findChild<RecordList>(tickets, u"supportList"_s);
        // Besides the rows, the wait covers the support provider's own work, so the new ticket is
        // not started while a load is running.
        QVERIFY(waitUntil(
            [&] {
                return ticketList->isVisible() && ticketList->count() > 0
                    && !harness.read<SupportProvider>().isBusy();
            },
            15s));
        click(tickets, u"supportNewTicket"_s);
        SupportTicketSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            // The sheet is searched for from the window, not from the tickets page, so the lookup
            // does not depend on which of the two owns it.
            sheet = harness.window()->findChild<SupportTicketSheet *>();
            return sheet && sheet->isVisible();
        }));
        QVERIFY(sheet->findChild<QWidget *>(u"supportSheetLinkedOrder"_s));

        QTemporaryDir folder;
        const QString picture = folder.filePath(u"torn fabric.png"_s);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        // The save is verified here, so that a picture missing from the disk is not mistaken for a
        // fault in attaching it. The space in its name is kept on purpose by the later check.
        QVERIFY(image.save(picture));
        // Queued before the click on the attach button, which is what asks the selector for a
        // file.
        harness.channels().fileSelector.queuePath(picture);
        auto *attach = testsupport::findChild<QPushButton>(sheet, u"supportSheetAttach"_s);
        click(attach);
        // The button's text turns into the file's name once the picture is ready: "torn
        // fabric.png" goes in and "torn fabric.jpg" is shown. Submitting before that could send
        // the ticket without it.
        QVERIFY(waitUntil([&] { return attach->text() == u"torn fabric.jpg"_s; }));
        testsupport::typeText(testsupport::findChild<AppTextField>(sheet, u"supportSheetSubject"_s)->editor(),
                              u"Torn fabric"_s);
        testsupport::typeText(testsupport::findChild<AppTextField>(sheet, u"supportSheetMessage"_s)->editor(),
                              u"The roll arrived torn at one end; a photo is attached."_s);
        click(sheet, u"supportSheetSubmit"_s);

        // The new ticket's conversation opens: linked to the order, the picture with the
        // first message.
        SupportTicketDetailScreen *ticket = app.waitFor<SupportTicketDetailScreen>(15s);
        // If the conversation does not open, the text of the message bar is printed with the
        // failure, as it may hold the reason.
        QVERIFY2(ticket, qPrintable(MessageBar::of(harness.window()).text()));
        // Only "Torn fabric" was typed; the subject comes back with "[Delivery] " in front, and
        // the backend's copy is compared with the same full text.
        QVERIFY(waitUntil(
            [&] { return labelText(ticket, u"ticketSubject"_s) == u"[Delivery] Torn fabric"_s; }, 15s));
        QVERIFY(labelText(ticket, u"ticketMetaOrderLabel"_s).startsWith(u'#'));
        // The label shows a shortened id in capitals after the '#'. For an order id "ab12cd34" and
        // a label "#AB12", mid(1) gives "AB12", with which "AB12CD34" begins.
        QVERIFY(orderId.toUpper().startsWith(labelText(ticket, u"ticketMetaOrderLabel"_s).mid(1)));
        // Exactly one message is expected before the reply, which makes the later count of two
        // prove that the reply was added once.
        QVERIFY(waitUntil([&] { return ticket->findChildren<QWidget *>(u"ticketMessage"_s).size() == 1; }));
        QVERIFY(ticket->findChild<QWidget *>(u"ticketMessageImage"_s));

        // A message in it.
        testsupport::typeText(testsupport::findChild<AppTextField>(ticket, u"ticketReplyField"_s)->editor(),
                              u"It is the red silk, two metres."_s);
        click(ticket, u"ticketSend"_s);
        QVERIFY(
            waitUntil([&] { return ticket->findChildren<QWidget *>(u"ticketMessage"_s).size() == 2; }, 15s));
        // The field has to be empty after sending, so the same text is not left there to be sent
        // again.
        QCOMPARE(testsupport::findChild<AppTextField>(ticket, u"ticketReplyField"_s)->text(), QString());
        bool shown = false;
        // The reply may be any of the message labels, so the loop looks for its text without
        // relying on their order.
        for (QLabel *text : ticket->findChildren<QLabel *>(u"ticketMessageText"_s))
            shown = shown || text->text() == u"It is the red silk, two metres."_s;
        QVERIFY(shown);

        // The server holds the ticket with both messages, about that order.
        const QString token = backendToken(app.backend().baseUrl(), demoaccounts::customer);
        // An answer that is not an array becomes an empty one here, and the next check then fails
        // before first() is called on it.
        const QJsonArray held
            = backendCall(app.backend().baseUrl(), "GET", u"support/tickets/"_s, token).toArray();
        QVERIFY(!held.isEmpty());
        // The ticket just opened is expected at the head of the list; the subject and the order id
        // below confirm that it is the right one.
        const QJsonObject newest = held.first().toObject();
        QCOMPARE(newest.value(u"subject"_s).toString(), u"[Delivery] Torn fabric"_s);
        QCOMPARE(newest.value(u"related_order_id"_s).toString(), orderId);
        QCOMPARE(newest.value(u"messages"_s).toArray().size(), 2);
        // The picture belongs to the opening message, so the attachment is looked for there and
        // not in the reply.
        QVERIFY(!newest.value(u"messages"_s)
                     .toArray()
                     .first()
                     .toObject()
                     .value(u"attachment"_s)
                     .toString()
                     .isEmpty());
        testsupport::grabToPng(harness.window(), u"journey-support-ticket"_s);
    }
};

KESTOVA_TEST(NotificationsSupportJourneyTest)
#include "notifications_support_journey_test.moc"
