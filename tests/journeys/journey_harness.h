#pragma once

// A journey: the real application (MarketplaceApp with in-memory platform channels, as
// AppHarness runs it) against the real demo_backend executable on a free port. The user
// signs in through the welcome screen, then clicks and types through the screens.
//
//     JourneyApp app;                                   // QVERIFY2(app.isReady(), app.error())
//     QVERIFY(app.signIn(demoaccounts::merchant));      // typed into the welcome screen
//     testsupport::click(app.harness().window(), u"merchantTabOrders"_s);
//     QVERIFY(app.waitFor<OrdersScreen>());
//
// Each journey test function makes its own JourneyApp, so each starts on the seed: the
// test program's backend is started once and put back to its seed for each JourneyApp
// (a new process costs more than the journey's first screen). One JourneyApp at a time.

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "support/wait_or_fail.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/accessibility_walk.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/drop_down.h"
#include "tools/demo_backend/demo_backend_process.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QTest>
#include <array>
#include <chrono>
#include <memory>

namespace journeys {

// The demo backend for the next journey, on its seed: the one of the journey before put
// back, or a new one when there is none yet or it was started with other arguments.
inline DemoBackendProcess &seededJourneyBackend(const QStringList &arguments)
{
    struct Shared
    {
        QStringList arguments;
        std::unique_ptr<DemoBackendProcess> process;
        bool used = false; // a journey ran on it since it was on its seed
    };
    static Shared shared;
    // Stopped while the application object still stands, not among the statics.
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine([] { shared.process.reset(); });
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    if (shared.process && shared.arguments == arguments && shared.process->isRunning() && shared.used
        && !shared.process->reset())
        shared.process.reset();
    if (!shared.process || shared.arguments != arguments || !shared.process->isRunning()) {
        shared.process = std::make_unique<DemoBackendProcess>(arguments + DemoBackendProcess::resettable());
        shared.arguments = arguments;
    }
    shared.used = true;
    return *shared.process;
}

class JourneyApp
{
public:
    // `backendArguments` go to the demo backend (another seed: "--seed", folder).
    explicit JourneyApp(QSize windowSize = { 1280, 800 }, const QStringList &backendArguments = {})
        : _backend(seededJourneyBackend(backendArguments))
    {
        if (!_backend.isRunning())
            return;
        testsupport::AppHarness::Options options;
        options.windowSize = windowSize;
        options.apiBaseUrl = _backend.baseUrl();
        _harness = std::make_unique<testsupport::AppHarness>(options);
        _harness->markOnboardingSeen();
        _harness->start();
    }

    bool isReady() const { return _harness != nullptr; }

    // Closes the application and starts it again, signed out, against the same backend
    // (which keeps its state): the next user of the same desk.
    void restart()
    {
        if (!_backend.isRunning())
            return;
        const QSize size = _harness->window()->size();
        _harness.reset();
        testsupport::AppHarness::Options options;
        options.windowSize = size;
        options.apiBaseUrl = _backend.baseUrl();
        _harness = std::make_unique<testsupport::AppHarness>(options);
        _harness->markOnboardingSeen();
        _harness->start();
    }
    QByteArray error() const { return _backend.error().toUtf8(); }
    testsupport::AppHarness &harness() { return *_harness; }
    DemoBackendProcess &backend() { return _backend; }

    // Switches the language (default Arabic) before or between steps.
    void setLanguage(const QString &code) { testsupport::setLanguage(*_harness, code); }

    // Types the account's phone and password into the welcome screen, accepts the terms
    // and presses the sign-in button; true once the session holds the account's user.
    bool signIn(const demoaccounts::Account &account, const QString &fullName = QStringLiteral("Demo User"))
    {
        QWidget *window = _harness->window();
        if (!testsupport::waitUntil(
                [&] { return testsupport::hasChild<QWidget>(window, QStringLiteral("welcomePhone")); }))
            return false;
        const QString phone = QString::fromLatin1(account.phone);
        // The local form a user types: 07XX... for +9647XX...
        const QString local
            = phone.startsWith(QStringLiteral("+964")) ? QStringLiteral("0") + phone.mid(4) : phone;
        typeInto(QStringLiteral("welcomeFullName"), fullName);
        typeInto(QStringLiteral("welcomePhone"), local);
        typeInto(QStringLiteral("welcomePassword"), QString::fromLatin1(account.password));
        auto *terms = testsupport::findChild<QAbstractButton>(window, QStringLiteral("welcomeTerms"));
        if (!terms->isChecked())
            testsupport::click(terms);
        auto &auth = _harness->read<AuthProvider>();
        // The attempt is over once the provider was busy with it and is no longer: a
        // refused password ends it without a session, and is not waited out.
        bool attempted = false;
        const QMetaObject::Connection watch = QObject::connect(
            &auth, &ChangeNotifier::changed, &auth, [&] { attempted = attempted || auth.isBusy(); });
        testsupport::click(window, QStringLiteral("welcomeLogin"));
        attempted = attempted || auth.isBusy();
        const auto signedInAsRole = [&] {
            return auth.user().has_value()
                && auth.user()->role == appRoleFromApi(QString::fromLatin1(account.role));
        };
        const bool ended = testsupport::waitUntil(
            [&] { return signedInAsRole() || (attempted && !auth.isBusy()); }, std::chrono::seconds(15));
        QObject::disconnect(watch);
        const bool signedIn = ended && quiet() && signedInAsRole();
        if (!signedIn) // what the user saw instead, for the one who reads the failure
            testsupport::grabToPng(
                window, QStringLiteral("journey-sign-in-failed-%1").arg(QLatin1String(account.role)));
        return signedIn;
    }

    // Lets what the window shows now finish loading: every request answered (an answer
    // may lead to the next one) and the answers shown. False when the backend kept a
    // request for longer than the timeout.
    [[nodiscard]] bool quiet(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const bool answered = _harness->drain(timeout);
        _harness->settle();
        return answered;
    }

    // Waits until the top page (or the root view's content) is a T and returns it.
    template<class T> T *waitFor(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        T *found = nullptr;
        const bool shown = testsupport::waitUntil(
            [&] {
                found = _harness->currentPage<T>();
                if (!found)
                    found = qobject_cast<T *>(_harness->rootContent());
                return found != nullptr;
            },
            timeout);
        return shown ? found : nullptr;
    }

private:
    void typeInto(const QString &objectName, const QString &text)
    {
        QWidget *field = testsupport::findChild<QWidget>(_harness->window(), objectName);
        QLineEdit *editor = qobject_cast<QLineEdit *>(field);
        if (!editor)
            editor = field->findChild<QLineEdit *>();
        testsupport::typeText(editor, text);
    }

    DemoBackendProcess &_backend;
    std::unique_ptr<testsupport::AppHarness> _harness;
};

// A request of the journey's own, beside the application, to read or prepare what the
// demo backend holds; the envelope's "data" when there is one, else the whole answer.
inline QJsonValue backendCall(const QUrl &base, const QByteArray &method, const QString &path,
                              const QString &token = {}, const QJsonObject &body = {})
{
    // Made once and deleted as the application ends, while it still dispatches events: a
    // static one outlived it, and its network thread then dispatched into a gone one.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager;
        qAddPostRoutine([] { delete shared.data(); });
    }
    QNetworkAccessManager &network = *shared;
    QNetworkRequest request(base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
    testsupport::expectInTime(
        testsupport::waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10)),
        "the demo backend's answer");
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    if (answer.isObject() && answer.object().contains(QStringLiteral("data")))
        return answer.object().value(QStringLiteral("data"));
    return answer.isArray() ? QJsonValue(answer.array()) : QJsonValue(answer.object());
}

// An access token of a demo account, for backendCall.
// The five roles, each with the demo account that signs in as it: the rows of the
// journeys that go through every workspace.
struct DemoRole
{
    const char *name;
    const demoaccounts::Account *account;
};
inline const std::array<DemoRole, 5> &demoRoles()
{
    static const std::array<DemoRole, 5> roles { { { "customer", &demoaccounts::customer },
                                                   { "merchant", &demoaccounts::merchant },
                                                   { "order company", &demoaccounts::orderCompany },
                                                   { "driver", &demoaccounts::driver },
                                                   { "admin", &demoaccounts::admin } } };
    return roles;
}

// Rows "<role> <language>" of a column "locale" and a column "role" (an index into
// demoRoles()), for each language of `locales`.
inline void addRoleRows(const QStringList &locales)
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("role");
    for (const QString &locale : locales) {
        for (int role = 0; role < int(demoRoles().size()); ++role)
            QTest::addRow("%s %s", demoRoles()[role].name, qPrintable(locale)) << locale << role;
    }
}

inline QString backendToken(const QUrl &base, const demoaccounts::Account &account)
{
    return backendCall(base, "POST", QStringLiteral("auth/login/"), {},
                       { { "phone_number", QString::fromLatin1(account.phone) },
                         { "password", QString::fromLatin1(account.password) },
                         { "full_name", "Journey" },
                         { "device_name", "journey" },
                         { "device_id", "journey-reader" } })
        .toObject()
        .value(QStringLiteral("access_token"))
        .toString();
}

// Types the text, key by key, into the text field of that name below the root.
// What a label or a pill reads, without the isolates that keep a code or a number in its
// order in a right-to-left line: the text to compare with a code the server holds.
inline QString shownText(const QString &text)
{
    return testsupport::walk::plainShownText(text);
}

inline void typeInto(QWidget *root, const QString &name, const QString &text)
{
    testsupport::typeText(testsupport::findChild<AppTextField>(root, name)->editor(), text);
}

// Presses the button of that name below the root once it takes presses, as a user waits
// for it: shown, enabled, and (a primary button) without its spinner. False when it
// never does.
inline bool pressWhenReady(QWidget *root, const QString &name,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QWidget *button = nullptr;
    const bool ready = testsupport::waitUntil(
        [&] {
            button = root->findChild<QWidget *>(name);
            const auto *primary = qobject_cast<PrimaryButton *>(button);
            return button && button->isVisible() && button->isEnabled() && !(primary && primary->isLoading());
        },
        timeout);
    if (ready)
        testsupport::click(button);
    return ready;
}

// Chooses an item of a drop-down with the keyboard, as a user would.
inline bool chooseByKeyboard(DropDown *drop, const QString &value)
{
    QComboBox *box = drop->box();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int step = 0; step < box->count() + 1; ++step) {
        if (drop->value().toString() == value)
            return true;
        QTest::keyClick(box, Qt::Key_Down);
    }
    return drop->value().toString() == value;
}

} // namespace journeys
