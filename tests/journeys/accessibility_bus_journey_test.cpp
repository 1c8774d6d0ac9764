#include "atspi_walker.h"
#include "journey_harness.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_list.h"
#include "uis/screens/auth/welcome_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/support_ticket_detail_screen.h"
#include "uis/screens/customer/support_tickets_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/storage_keys.h"

#include <QAccessible>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace journeys;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testsupport::waitUntil;

namespace {

constexpr const char *sessionVariable = "KESTOVA_ACCESSIBILITY_SESSION";

// A picture as a phone takes it: noise does not compress, so the file keeps its size (three
// bytes a pixel). About 3 MB (1100 x 900), or `megabytes` (4:3) when given.
QString writeLargePicture(const QTemporaryDir &folder, int megabytes)
{
    QSize size(1100, 900);
    if (megabytes > 0) {
        const double pixels = megabytes * 1'000'000.0 / 3;
        const int height = int(std::ceil(std::sqrt(pixels * 3 / 4)));
        size = QSize(int(std::ceil(pixels / height)), height);
    }
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    const QString path = folder.filePath(u"damaged parcel.png"_s);
    return image.save(path) ? path : QString();
}

// The application's own entry on the bus, as the registry lists it once the bridge has
// embedded it.
QString applicationService(const QString &address)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, u"atspi-registry-probe"_s);
    QString found;
    const bool listed = waitUntil(
        [&] {
            QDBusMessage call = QDBusMessage::createMethodCall(
                u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/accessible/root"_s,
                u"org.a11y.atspi.Accessible"_s, u"GetChildren"_s);
            const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return false;
            const QDBusArgument array = reply.arguments().constFirst().value<QDBusArgument>();
            array.beginArray();
            while (!array.atEnd()) {
                QString service;
                QDBusObjectPath path;
                array.beginStructure();
                array >> service >> path;
                array.endStructure();
                found = service;
            }
            array.endArray();
            return !found.isEmpty();
        },
        10s);
    QDBusConnection::disconnectFromBus(u"atspi-registry-probe"_s);
    return listed ? found : QString();
}

} // namespace

// The application while a screen reader reads it: a client on the accessibility bus walks
// the whole tree without pause while the application starts, signs in, changes pages and
// sends a support ticket with a large picture chosen in the program's file dialog, every
// press made through the bridge as the reader makes it. Each function runs in a desktop
// session of its own (a virtual display, a session bus and the accessibility bus), started
// here. Whatever the sanitizers report in that session fails it; every object handed to
// Qt's accessibility is read where they watch first (accessible_lookup_guard.cpp).
class AccessibilityBusJourneyTest : public QObject
{
    Q_OBJECT

    // Runs this function again in a session of its own; true when it ran there (its verdict
    // is then this one's).
    bool _inSession()
    {
        if (qEnvironmentVariableIsSet(sessionVariable))
            return false;
        const QString xvfbRun = QStandardPaths::findExecutable(u"xvfb-run"_s);
        const QString dbusRunSession = QStandardPaths::findExecutable(u"dbus-run-session"_s);
        if (xvfbRun.isEmpty() || dbusRunSession.isEmpty()) {
            _skipReason = "xvfb-run or dbus-run-session is not installed (packages xvfb, dbus)";
            return true;
        }
        // The session bus starts the accessibility bus on demand from this description.
        if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   u"dbus-1/services/org.a11y.Bus.service"_s)
                .isEmpty()) {
            _skipReason = "the accessibility bus is not installed (package at-spi2-core)";
            return true;
        }
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(sessionVariable), u"1"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        environment.remove(u"AT_SPI_BUS_ADDRESS"_s);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(xvfbRun,
                    { u"-a"_s, u"-s"_s, u"-screen 0 1400x1000x24"_s, dbusRunSession, u"--"_s,
                      QCoreApplication::applicationFilePath(), u"accessibility_bus_journey_test"_s,
                      QString::fromLatin1(QTest::currentTestFunction()) });
        // As long as it takes: the session's test function and this one both stop at the test
        // library's time limit (QTEST_FUNCTION_TIMEOUT in milliseconds, five minutes unless
        // set; a run of many rounds raises it).
        _childRan = child.waitForStarted() && child.waitForFinished(-1);
        _childStatus = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        return true;
    }

    const char *_skipReason = nullptr;
    bool _childRan = false;
    int _childStatus = -1;

private Q_SLOTS:
    void screenReaderReadsWhileTheCustomerWorks()
    {
        if (_inSession()) {
            if (_skipReason)
                QSKIP(_skipReason);
            QVERIFY2(_childRan, "the session ran to its end");
            QCOMPARE(_childStatus, 0);
            return;
        }
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        // The session's accessibility bus starts on demand, as a desktop starts it for a
        // screen reader; the bridge connects once it is there.
        const QDBusReply<void> started
            = QDBusConnection::sessionBus().interface()->startService(u"org.a11y.Bus"_s);
        QVERIFY2(started.isValid(), qPrintable(started.error().message()));
        QVERIFY2(waitUntil([] { return QAccessible::isActive(); }, 15s), "the accessibility bridge is up");
        const QString address = AtspiWalker::busAddress();
        QVERIFY(!address.isEmpty());
        const QString service = applicationService(address);
        QVERIFY2(!service.isEmpty(), "the registry lists the application");

        AtspiWalker walker(service);
        QString error;
        QVERIFY2(walker.start(address, &error), qPrintable(error));

        // KESTOVA_A11Y_ROUNDS: rounds of the customer's path (2 when not given; each takes a
        // few seconds, more than about forty need a longer QTEST_FUNCTION_TIMEOUT).
        const int rounds = qEnvironmentVariableIntValue("KESTOVA_A11Y_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("KESTOVA_A11Y_ROUNDS")
            : 2;
        // KESTOVA_A11Y_PICTURE_MB: the picture's size in megabytes (about 3 when not given).
        const int megabytes = qEnvironmentVariableIntValue("KESTOVA_A11Y_PICTURE_MB");
        QTemporaryDir folder;
        const QString picture = writeLargePicture(folder, megabytes);
        QVERIFY(!picture.isEmpty());
        const qint64 pictureBytes = QFileInfo(picture).size();
        if (megabytes > 0)
            QVERIFY2(pictureBytes >= megabytes * 1'000'000LL, qPrintable(QString::number(pictureBytes)));
        // A press as the screen reader makes it, through the bridge, once the control offers it
        // (shown, enabled, nothing over it), as a user waits for it. Pressed once.
        const auto pressWhenReady
            = [&](QWidget *root, const QString &name, std::chrono::milliseconds timeout) {
                  BusPress result = BusPress::notOffered;
                  (void)waitUntil(
                      [&] {
                          auto *button = root->findChild<QWidget *>(name);
                          const auto *primary = qobject_cast<PrimaryButton *>(button);
                          if (button && button->isVisible() && button->isEnabled()
                              && !(primary && primary->isLoading()))
                              result = pressOverBus(address, service, button);
                          return result != BusPress::notOffered;
                      },
                      timeout);
                  return result == BusPress::pressed;
              };
        for (int round = 0; round < rounds; ++round) {
            // Start-ups: the splash gives way to the welcome screen while the tree is read.
            for (int start = 0; start < 3; ++start) {
                testsupport::AppHarness::Options options;
                options.splashHold = 300ms;
                options.waitForRestore = false;
                testsupport::AppHarness harness(options);
                harness.markOnboardingSeen();
                harness.start();
                QVERIFY(waitUntil(
                    [&] {
                        const auto *welcome = harness.window()->findChild<WelcomeScreen *>();
                        return welcome && welcome->isVisible();
                    },
                    15s));
                QTest::qWait(100 * start);
            }

            // The customer's session, for the starts that come back to it.
            QMap<QString, QString> session;
            QUrl backend;
            const QString language = round % 2 ? u"ar"_s : u"en"_s;
            {
                JourneyApp app;
                QVERIFY2(app.isReady(), app.error());
                app.setLanguage(language);
                QVERIFY(app.signIn(demoaccounts::customer));
                testsupport::AppHarness &harness = app.harness();
                CustomerShellScreen *shell = app.waitFor<CustomerShellScreen>();
                QVERIFY(shell);
                for (int tab : { 1, 2, 0, 3 }) {
                    QVERIFY(pressWhenReady(shell, u"shellDestination%1"_s.arg(tab), 10s));
                    QTest::qWait(150);
                }
                QVERIFY(waitUntil([&] { return shell->findChild<OrdersScreen *>() != nullptr; }));
                auto *orders = shell->findChild<OrdersScreen *>();
                QVERIFY(waitUntil([&] { return orders->list()->count() > 0 && orders->list()->rowWidget(0); },
                                  15s));
                // The delivered order, wherever it is in the list.
                QWidget *delivered = nullptr;
                for (int row = 0; row < orders->list()->count() && !delivered; ++row) {
                    orders->list()->scrollToIndex(row);
                    QVERIFY(waitUntil([&] { return orders->list()->rowWidget(row) != nullptr; }));
                    QWidget *card = orders->list()->rowWidget(row);
                    auto *chip = card->findChild<OrderStatusChip *>(u"ordersCardStatus"_s);
                    if (chip && chip->status() == u"delivered"_s)
                        delivered = card;
                }
                QVERIFY2(delivered, "the demo customer has a delivered order");
                QVERIFY(pressWhenReady(delivered, u"ordersCardDetails"_s, 10s));
                OrderDetailScreen *order = app.waitFor<OrderDetailScreen>(15s);
                QVERIFY(order);
                QVERIFY(pressWhenReady(order, u"orderDetailSupport"_s, 15s));
                SupportTicketsScreen *tickets = app.waitFor<SupportTicketsScreen>();
                QVERIFY(tickets);

                // A ticket with the picture, sent; then back out of it, page by page.
                QVERIFY(pressWhenReady(tickets, u"supportNewTicket"_s, 15s));
                QPointer<SupportTicketSheet> sheet;
                QVERIFY(waitUntil([&] {
                    sheet = harness.window()->findChild<SupportTicketSheet *>();
                    return sheet && sheet->isVisible();
                }));
                // The picture is chosen in the program's own file dialog, read by the client too,
                // and the dialog goes away once it answered.
                plugins::FileSelectorPlugin dialogs(harness.window());
                dialogs.attach(harness.channels().messenger);
                auto *attach = testsupport::findChild<QPushButton>(sheet, u"supportSheetAttach"_s);
                QVERIFY(pressWhenReady(sheet, u"supportSheetAttach"_s, 15s));
                QPointer<QFileDialog> dialog;
                QVERIFY(waitUntil([&] {
                    dialog = harness.window()->findChild<QFileDialog *>(u"fileSelectorDialog"_s);
                    return dialog && dialog->isVisible();
                }));
                QTest::qWait(300);
                dialog->selectFile(picture);
                testsupport::findChild<QLineEdit>(dialog, u"fileNameEdit"_s)->setText(picture);
                auto *buttons = testsupport::findChild<QDialogButtonBox>(dialog, u"buttonBox"_s);
                QVERIFY(waitUntil([&] {
                    QPushButton *open = buttons->button(QDialogButtonBox::Open);
                    return open && open->isEnabled()
                        && pressOverBus(address, service, open) == BusPress::pressed;
                }));
                QVERIFY(waitUntil([&] { return dialog.isNull(); }, 10s));
                QVERIFY(waitUntil([&] { return attach->text().endsWith(u".jpg"_s); }, 15s));
                // Into the empty fields, without the select-all and delete of a replacement: the
                // bridge holds keys of the system's own (a screen reader hears them first) and
                // hands them on later, after the typed text.
                const auto type = [&](const QString &field, const QString &text) {
                    AppTextField *edit = testsupport::findChild<AppTextField>(sheet, field);
                    testsupport::typeText(edit->editor(), text, false);
                    return waitUntil([&] { return edit->text() == text; }, 10s);
                };
                QVERIFY(type(u"supportSheetSubject"_s, u"Damaged parcel"_s));
                QVERIFY(type(u"supportSheetMessage"_s, u"The box was crushed; a photo is attached."_s));
                QVERIFY(pressWhenReady(sheet, u"supportSheetSubmit"_s, 15s));
                SupportTicketDetailScreen *ticket = app.waitFor<SupportTicketDetailScreen>(20s);
                QVERIFY2(ticket, qPrintable(MessageBar::of(harness.window()).text()));
                QVERIFY(waitUntil(
                    [&] { return ticket->findChild<QWidget *>(u"ticketMessageImage"_s) != nullptr; }, 15s));
                QVERIFY(pressWhenReady(ticket, u"appBarBack"_s, 10s));
                QVERIFY(waitUntil([&] { return harness.currentPage<SupportTicketsScreen>() != nullptr; }));
                QVERIFY(pressWhenReady(harness.navigator().currentPage(), u"appBarBack"_s, 10s));
                QVERIFY(waitUntil([&] { return harness.currentPage<OrderDetailScreen>() != nullptr; }));
                session = harness.channels().secureStorage.values();
                backend = app.backend().baseUrl();
            }

            // Start-ups signed in: the splash gives way to the customer's home, its lists and
            // pictures loading, while the tree is read.
            for (int start = 0; start < 2; ++start) {
                testsupport::AppHarness::Options options;
                options.apiBaseUrl = backend;
                options.splashHold = 300ms;
                options.waitForRestore = false;
                testsupport::AppHarness harness(options);
                harness.markOnboardingSeen();
                harness.preferences().setValue(storagekeys::selectedLocale, language);
                for (auto it = session.cbegin(); it != session.cend(); ++it)
                    harness.channels().secureStorage.setValue(it.key(), it.value());
                harness.start();
                QVERIFY(waitUntil(
                    [&] { return harness.window()->findChild<CustomerShellScreen *>() != nullptr; }, 15s));
                QTest::qWait(200 + 300 * start);
            }
        }
        walker.stop();
        const AtspiWalker::Stats stats = walker.stats();
        qInfo("%d rounds, picture %lld bytes", rounds, pictureBytes);
        qInfo("walker: %d passes, %d nodes (%d in the largest), %d calls, %d answered", stats.passes,
              stats.nodes, stats.largestPass, stats.calls, stats.answered);
        // The client really read the application: whole passes, deep into its pages.
        QVERIFY(stats.passes > 0);
        QVERIFY2(stats.largestPass > 100, qPrintable(QString::number(stats.largestPass)));
        QVERIFY(stats.answered > stats.calls / 2);
    }
};

KESTOVA_TEST(AccessibilityBusJourneyTest)
#include "accessibility_bus_journey_test.moc"
