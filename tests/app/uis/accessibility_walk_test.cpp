// A walk over every screen built so far, as a screen reader's view of the application
// sees it: each control a user can reach (buttons, icon buttons, cards and rows that
// act on a click, segments, chips, tabs, switches, text fields) must be reached with
// Tab, say what it is (a role) and what it is for (a name), and buttons must offer the
// press action that does what a click does.
#include "providers/auth_provider.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/dialog.h"
#include "toolkit/glyphs.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/auth/onboarding_carousel_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_card.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

enum class Control { none, button, field };

Control controlKind(const QWidget *widget)
{
    if (const auto *tap = qobject_cast<const TapWidget *>(widget))
        return tap->isInteractive() ? Control::button : Control::none;
    if (qobject_cast<const QAbstractButton *>(widget))
        return Control::button;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget)) {
        // The line edit inside an editable combo box is the combo box's own.
        return qobject_cast<const QComboBox *>(widget->parentWidget()) ? Control::none : Control::field;
    }
    return Control::none;
}

QString describe(const QWidget *widget)
{
    QString path = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        path += u" \""_s + widget->objectName() + u'"';
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            path += u" in \""_s + up->objectName() + u'"';
            break;
        }
    }
    return path;
}

// What is wrong with the controls on screen under `root`, one line each.
QStringList problemsUnder(QWidget *root)
{
    QStringList problems;
    int controls = 0;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const Control kind = controlKind(widget);
        if (kind == Control::none)
            continue;
        ++controls;
        const QString where = describe(widget);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            problems.append(where + u": not exposed"_s);
            continue;
        }
        const QAccessible::Role role = face->role();
        if (role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Grouping
            || role == QAccessible::Pane)
            problems.append(where + u": no role of a control"_s);
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            problems.append(where + u": no name"_s);
        if (!(widget->focusPolicy() & Qt::TabFocus))
            problems.append(where + u": not reached with Tab"_s);
        if (kind == Control::button && widget->isEnabled()) {
            QAccessibleActionInterface *actions = face->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            if (!names.contains(QAccessibleActionInterface::pressAction())
                && !names.contains(QAccessibleActionInterface::toggleAction()))
                problems.append(where + u": no press action"_s);
        }
    }
    if (controls == 0)
        problems.append(u"no controls found under "_s + describe(root));
    return problems;
}

enum class Scene {
    languageSelection,
    onboarding,
    signIn,
    profileCompletion,
    guestShell,
    signedInShell,
    logoutQuestion,
    changePassword,
    driverApplication,
    chatInboxEmpty,
    chatInboxRooms,
    chatInboxFailed,
    chatRoom,
    notFound,
    unavailable,
    messageBar,
};

QJsonObject room(const QString &id, const QJsonArray &messages = {})
{
    return QJsonObject { { "id", id },
                         { "status", "open" },
                         { "customer_name", "Ali Hassan" },
                         { "merchant_name", "Baghdad Fabrics" },
                         { "product_title", "Silk scarf" },
                         { "last_message_preview", "Is it still available?" },
                         { "last_message_at", "2026-03-05T09:07:00Z" },
                         { "unread_count", 2 },
                         { "created_at", "2026-03-01T18:30:00Z" },
                         { "messages", messages } };
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class AccessibilityWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyScreen_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("locale");
        for (const QString &locale : { u"ar"_s, u"en"_s }) {
            const auto row = [&locale](const char *name, Scene scene) {
                QTest::addRow("%s %s", name, qPrintable(locale)) << scene << locale;
            };
            row("language selection", Scene::languageSelection);
            row("introduction", Scene::onboarding);
            row("sign-in", Scene::signIn);
            row("profile completion", Scene::profileCompletion);
            row("guest shell", Scene::guestShell);
            row("signed-in shell and account page", Scene::signedInShell);
            row("sign-out question", Scene::logoutQuestion);
            row("change password", Scene::changePassword);
            row("driver application", Scene::driverApplication);
            row("chat inbox, empty", Scene::chatInboxEmpty);
            row("chat inbox, rooms", Scene::chatInboxRooms);
            row("chat inbox, failed", Scene::chatInboxFailed);
            row("chat room", Scene::chatRoom);
            row("page not found", Scene::notFound);
            row("unavailable section", Scene::unavailable);
            row("message bar with action", Scene::messageBar);
        }
    }

    void everyScreen()
    {
        QFETCH(Scene, scene);
        QFETCH(QString, locale);
        AppHarness h;
        h.preferences().setValue(u"selected_locale"_s, locale);
        const bool signedOut = scene == Scene::languageSelection || scene == Scene::onboarding
            || scene == Scene::signIn || scene == Scene::guestShell;
        if (scene != Scene::languageSelection && scene != Scene::onboarding)
            h.markOnboardingSeen();
        if (!signedOut) {
            const QString role = scene == Scene::driverApplication ? u"driver"_s
                : scene == Scene::chatInboxRooms                   ? u"admin"_s
                                                                   : u"merchant"_s;
            h.signInAs(AppHarness::user(role, scene != Scene::profileCompletion));
        }
        h.backend().on(u"GET"_s, "chat/rooms/", Reply::json(QJsonArray {}));
        h.backend().on(u"GET"_s, "admin/chat/rooms/",
                       Reply::json(QJsonArray { room(u"r-1"_s), room(u"r-2"_s) }));
        h.start();
        if (scene == Scene::guestShell)
            h.read<AuthProvider>().enterGuestMode();
        h.settle();

        switch (scene) {
        case Scene::onboarding:
            h.navigator().push(new OnboardingCarouselScreen);
            break;
        case Scene::logoutQuestion: {
            // The merchant's profile is the last tab of the workspace.
            if (auto *shell = h.window()->findChild<MerchantShellScreen *>()) {
                shell->select(MerchantShellScreen::tabCount - 1);
                h.settle();
            }
            auto *profile = h.window()->findChild<WorkspaceProfileScreen *>();
            QVERIFY(profile);
            QVERIFY(accessibleAction(testsupport::findChild<QAbstractButton>(profile, u"logoutButton"_s)));
            QVERIFY(waitUntil([&] { return ModalOverlay::topmost(profile) != nullptr; }));
            break;
        }
        case Scene::changePassword:
            h.navigator().pushNamed(u"/change-password"_s);
            break;
        case Scene::driverApplication:
            h.navigator().pushNamed(u"/driver-application"_s);
            break;
        case Scene::chatInboxEmpty:
        case Scene::chatInboxRooms:
            h.navigator().pushNamed(u"/chat"_s);
            break;
        case Scene::chatInboxFailed:
            h.backend().on(u"GET"_s, "chat/rooms/", Reply::error(503, u"Chat is resting."_s));
            h.navigator().pushNamed(u"/chat"_s);
            break;
        case Scene::chatRoom:
            h.backend().on(
                u"GET"_s, "chat/rooms/r-1/",
                Reply::json(room(u"r-1"_s,
                                 QJsonArray { QJsonObject { { "sender_id", "u-2" },
                                                            { "sender_name", "Ali" },
                                                            { "text", "Hello" },
                                                            { "created_at", "2026-03-05T09:07:00Z" } } })));
            h.backend().on(u"POST"_s, "chat/rooms/r-1/read/", Reply::json(QJsonObject {}));
            h.navigator().pushNamed(u"/chat-room"_s, u"r-1"_s);
            break;
        case Scene::notFound:
            h.navigator().pushNamed(u"/no-such-page"_s);
            break;
        case Scene::unavailable:
            h.navigator().push(new UnavailableScreen(u"admin_logistics"_s));
            break;
        case Scene::messageBar:
            MessageBar::of(h.window())
                .showMessage(u"Saved"_s, { .actionText = u"Undo"_s, .action = [] {}, .durationMs = 0 });
            break;
        default:
            break;
        }
        // Loads answered, fades and first frames done.
        QTest::qWait(200);
        h.settle();

        const QStringList problems = problemsUnder(h.window());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The walk itself: controls that a screen reader cannot use are reported.
    void theWalkReportsUnusableControls()
    {
        Accessibility::install();
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *iconOnly = new QToolButton;
        iconOnly->setObjectName(u"nameless"_s);
        iconOnly->setIcon(Glyphs::icon(Glyphs::Glyph::refresh, Qt::black, 24));
        auto *blankCard = new AppCard(new QWidget, AppCard::Options { .onTap = [] {} });
        blankCard->setObjectName(u"blankCard"_s);
        auto *field = new QLineEdit;
        field->setObjectName(u"unlabelled"_s);
        auto *mouseOnly = new QPushButton(u"Go"_s);
        mouseOnly->setObjectName(u"mouseOnly"_s);
        mouseOnly->setFocusPolicy(Qt::ClickFocus);
        auto *fine = new QPushButton(u"Save"_s);
        for (QWidget *widget :
             std::initializer_list<QWidget *> { iconOnly, blankCard, field, mouseOnly, fine })
            layout->addWidget(widget);
        page.show();
        QCOMPARE(problemsUnder(&page),
                 (QStringList { u"QToolButton \"nameless\": no name"_s, u"AppCard \"blankCard\": no name"_s,
                                u"QLineEdit \"unlabelled\": no name"_s,
                                u"QPushButton \"mouseOnly\": not reached with Tab"_s }));
        iconOnly->setToolTip(u"Refresh"_s);
        blankCard->setAccessibleName(u"Silk scarf"_s);
        field->setAccessibleName(u"Search"_s);
        mouseOnly->setFocusPolicy(Qt::StrongFocus);
        QCOMPARE(problemsUnder(&page), QStringList());
    }

    // The workspace frame with a rail, a bottom bar and a drawer of many sections.
    void theShellFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("destinations");
        QTest::addColumn<bool>("drawer");
        QTest::newRow("wide, rail") << QSize(900, 640) << 5 << false;
        QTest::newRow("narrow, bottom bar") << QSize(420, 760) << 5 << false;
        QTest::newRow("narrow, drawer open") << QSize(420, 760) << 9 << true;
    }

    void theShellFrame()
    {
        QFETCH(QSize, size);
        QFETCH(int, destinations);
        QFETCH(bool, drawer);
        Accessibility::install();
        QWidget window;
        AppLocalizations::provide(&window, u"ar"_s);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *frame = new AdaptiveShellScaffold;
        layout->addWidget(frame);
        QList<ShellDestination> list;
        const AppLocalizations ar(u"ar"_s);
        const QStringList keys { u"home"_s,
                                 u"categories"_s,
                                 u"cart"_s,
                                 u"orders"_s,
                                 u"profile"_s,
                                 u"admin_merchants"_s,
                                 u"admin_customers"_s,
                                 u"admin_catalog"_s,
                                 u"admin_coupons"_s };
        for (int i = 0; i < destinations; ++i) {
            const QIcon icon = Glyphs::icon(Glyphs::Glyph::home, Qt::black, 24);
            list.append({ ar.t(keys[i]), icon, icon });
        }
        frame->setDestinations(list);
        frame->setSelectedIndex(1);
        frame->setTitle(ar.t(u"categories"_s));
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        AppCard::Options tappable;
        tappable.onTap = [] {};
        column->addWidget(new AppCard(new QLabel(ar.t(u"browse_categories"_s)), tappable));
        frame->setBody(body);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (drawer)
            frame->openDrawer();
        QTest::qWait(50);
        const QStringList problems = problemsUnder(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

KESTOVA_TEST(AccessibilityWalkTest)
#include "accessibility_walk_test.moc"
