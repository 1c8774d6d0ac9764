/*
 * Pins down what PushNotificationService does without a real push source. A test puts in a token
 * or a message by hand and watches the token, the signals and the closed state change. Delivery is
 * synchronous, while forgetting the token needs a turn of the event loop. The navigator key and
 * the unconfigured Firebase options are checked as well.
 */
#include "services/notifications/background_message_handler.h"
#include "services/notifications/default_firebase_options.h"
#include "services/notifications/push_notification_service.h"
#include "support/run_sync.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Opens the inherited setter to the tests: registerToken() leaves the token unset, so there would
// otherwise be none to forget.
class TokenHoldingPushService : public PushNotificationService
{
public:
    void giveToken(const QString &token) { setCurrentToken(token); }
};

} // namespace

// The inert push seam: nothing arrives by itself, registration does nothing, an
// ordinary sign-out forgets the token, dispose closes the stream.
class PushNotificationServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registrationDoesNothing()
    {
        PushNotificationService service;
        testsupport::runSync(service.registerToken());
        QCOMPARE(service.currentToken(), std::nullopt);
    }

    void unregisterForgetsTheTokenOneTurnLater()
    {
        TokenHoldingPushService service;
        service.giveToken(QStringLiteral("t"));
        QCoro::Task<> task = service.unregisterCurrentToken();
        // The task has been started but the event loop hasn't turned, so the token must still be
        // readable here.
        QCOMPARE(service.currentToken(), std::optional(QStringLiteral("t")));
        testsupport::runSync(std::move(task));
        QCOMPARE(service.currentToken(), std::nullopt);
    }

    void streamDeliversUntilDisposed()
    {
        PushNotificationService service;
        QSignalSpy received(&service, &PushNotificationService::messageReceived);
        testsupport::SignalCounter closed(&service, &PushNotificationService::messagesClosed);
        service.deliver(PushMessage { .messageId = "m1", .title = "Order", .body = "Shipped", .data = {} });
        // No event loop runs in between: deliver() emits before it returns.
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<PushMessage>().messageId, QStringLiteral("m1"));

        service.dispose();
        // A second dispose() must be harmless, and messagesClosed must still be emitted only once.
        service.dispose();
        QVERIFY(service.isClosed());
        QCOMPARE(closed.count(), 1);
        service.deliver(PushMessage { .messageId = "m2", .title = {}, .body = {}, .data = {} });
        QCOMPARE(received.count(), 1);
    }

    void navigatorKeyFindsTheAttachedNavigator()
    {
        PushNotificationService service;
        QCOMPARE(service.navigatorKey().currentNavigator(), nullptr);
        auto *navigator = new QObject;
        service.navigatorKey().attach(navigator);
        QCOMPARE(service.navigatorKey().currentNavigator(), navigator);
        // The key doesn't own the navigator; it has to notice the deletion and give null instead
        // of a dangling pointer.
        delete navigator;
        QCOMPARE(service.navigatorKey().currentNavigator(), nullptr);
    }

    void noOptionsOnTheDesktop()
    {
        try {
            DefaultFirebaseOptions::currentPlatform();
            // Reached only if nothing was thrown; an exception of another type would escape the
            // catch and fail the test too.
            QFAIL("options were given");
        } catch (const UnsupportedPlatformError &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QLatin1String("not been configured")));
        }
        // The background entry meets that and returns without failing.
        firebaseMessagingBackgroundHandler(PushMessage {});
    }
};

KESTOVA_TEST(PushNotificationServiceTest)
#include "push_notification_service_test.moc"
