// A walk over every screen built so far, as a screen reader's view of the application
// sees it: each control a user can reach (buttons, icon buttons, cards and rows that
// act on a click, segments, chips, tabs, switches, text fields) must be reached with
// Tab, say what it is (a role) and what it is for (a name), and buttons must offer the
// press action that does what a click does. The same walk in Arabic and Kurdish finds
// every text on screen that is left in English.
#include "providers/auth_provider.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/accessibility_walk.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "support_app/shown_text_checks.h"
#include "toolkit/dialog.h"
#include "toolkit/glyphs.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/record_list.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/auth/onboarding_carousel_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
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
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace accessibilitywalktest {

using namespace Qt::StringLiterals;
using namespace testsupport;
using namespace testsupport::walk;

namespace {

// Each value is a state of the application that showScene() builds from nothing. A new value needs
// a row in everyScreen_data(), and one in everyScreenSpeaksTheLanguage_data() if its texts come
// from the translations. showScene() accepts a value without a case of its own and then shows
// whatever the start brings up.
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

// The same shape answers the admin's list of rooms and the load of a single room. The list leaves
// `messages` out, so it gets an empty array.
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

} // namespace accessibilitywalktest

// The macro specialises a template of Qt's own, so it must stand in the global namespace. That is
// why the test's namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(accessibilitywalktest::Scene)

namespace accessibilitywalktest {

namespace {

// Starts the application in `locale` and shows `scene` in it, with its loads answered.
std::unique_ptr<AppHarness> showScene(Scene scene, const QString &locale)
{
    // The caller owns the application through this pointer. Every early `return nullptr` tears it
    // down, and the tests fail on the null pointer instead of walking a screen that is not the one
    // asked for.
    auto harness = std::make_unique<AppHarness>();
    AppHarness &h = *harness;
    // Written before h.start(), so that the application already comes up in this language.
    h.preferences().setValue(u"selected_locale"_s, locale);
    // Every scene not listed here runs with a signed-in user, also the ones that do not depend on
    // a role, such as notFound and messageBar.
    const bool signedOut = scene == Scene::languageSelection || scene == Scene::onboarding
        || scene == Scene::signIn || scene == Scene::guestShell;
    // The two first-run scenes leave the introduction unseen. For all the others it is marked as
    // seen, so that it does not stand in front of the screen the scene is about.
    if (scene != Scene::languageSelection && scene != Scene::onboarding)
        h.markOnboardingSeen();
    if (!signedOut) {
        // The role decides which list the chat inbox shows: the admin of chatInboxRooms gets the
        // two rooms of "admin/chat/rooms/", while the merchant of chatInboxEmpty gets the empty
        // "chat/rooms/".
        const QString role = scene == Scene::driverApplication ? u"driver"_s
            : scene == Scene::chatInboxRooms                   ? u"admin"_s
                                                               : u"merchant"_s;
        // The second argument is false for profileCompletion alone, which is what brings that
        // screen up at the start.
        h.signInAs(AppHarness::user(role, scene != Scene::profileCompletion));
    }
    // The home page's own loads: an empty catalogue, not the fake backend's "Not found.".
    h.backend().on(u"GET"_s, "categories/", Reply::json(QJsonArray {}));
    h.backend().on(u"GET"_s, "ads/active/", Reply::json(QJsonArray {}));
    // A null `next` says that no page follows, so the empty list is complete.
    h.backend().on(u"GET"_s, "products/",
                   Reply::json(QJsonObject { { "data", QJsonArray {} },
                                             { "meta", QJsonObject { { "next", QJsonValue::Null } } } }));
    // The default for the scenes that do not look at this list. chatInboxFailed registers an error
    // for the same path later, just before it opens the inbox.
    h.backend().on(u"GET"_s, "chat/rooms/", Reply::json(QJsonArray {}));
    // The merchant's workspace: an approved store with nothing sold yet.
    h.backend().on(u"GET"_s, "merchant/onboarding/status/",
                   Reply::json(QJsonObject { { "merchant_exists", true },
                                             { "merchant_status", "approved" },
                                             { "kyc_submitted", true },
                                             { "payout_configured", true },
                                             { "merchant",
                                               QJsonObject { { "id", "s-01" },
                                                             { "slug", "baghdad-silk" },
                                                             { "store_name_ar", "حرير بغداد" },
                                                             { "store_name_en", "Baghdad Silk" } } } }));
    h.backend().on(u"GET"_s, "merchant/wallet/",
                   Reply::json(QJsonObject { { "available_balance_minor", 125000 },
                                             { "pending_balance_minor", 40000 } }));
    for (const char *list :
         { "merchant/payouts/", "merchant/orders/", "merchant/refunds/", "notifications/" })
        h.backend().on(u"GET"_s, list, Reply::json(QJsonArray {}));
    h.backend().on(u"GET"_s, "notifications/unread-count/",
                   Reply::json(QJsonObject { { "unread_count", 0 } }));
    // Two rooms that differ only in their id, so rows with equal texts are walked too.
    h.backend().on(u"GET"_s, "admin/chat/rooms/", Reply::json(QJsonArray { room(u"r-1"_s), room(u"r-2"_s) }));
    // All the answers above are registered first, because the start sets off the first loads.
    h.start();
    // Guest mode is entered on the running application's provider, so it can only come after the
    // start. The settle() below then covers the change of screen as well.
    if (scene == Scene::guestShell)
        h.read<AuthProvider>().enterGuestMode();
    h.settle();

    // From here on a scene only opens something on top of the settled start screen.
    switch (scene) {
    case Scene::onboarding:
        h.navigator().push(new OnboardingCarouselScreen);
        break;
    case Scene::logoutQuestion: {
        // The merchant's profile is the last tab of the workspace.
        if (auto *shell = h.window()->findChild<MerchantShellScreen *>()) {
            // Selecting the tab and settling come before the search for the profile below, so that
            // the page is there to be found. If the shell itself is missing, the null check on
            // `profile` ends the scene.
            shell->select(MerchantShellScreen::tabCount - 1);
            h.settle();
        }
        auto *profile = h.window()->findChild<WorkspaceProfileScreen *>();
        // The order of the conditions matters: the profile is checked before it is searched, and
        // the button is pressed before the wait for the dialog begins. The press goes through the
        // accessibility action and not a mouse click, so this scene also proves that the action
        // does what a click does.
        if (!profile || !accessibleAction(testsupport::findChild<QAbstractButton>(profile, u"logoutButton"_s))
            || !waitUntil([&] { return ModalOverlay::topmost(profile) != nullptr; }))
            return nullptr;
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
        // Set before the push, because the page asks for its rooms once it is opened.
        h.backend().on(u"GET"_s, "chat/rooms/", Reply::error(503, u"Chat is resting."_s));
        h.navigator().pushNamed(u"/chat"_s);
        break;
    case Scene::chatRoom:
        // Opening a room takes two answers: the room with its messages here, and the POST below
        // that marks it as read. The "r-1" in both paths is the argument handed to the route.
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
        // The action does nothing. It is given so that the bar carries a button for the walk to
        // check.
        MessageBar::of(h.window())
            .showMessage(u"Saved"_s, { .actionText = u"Undo"_s, .action = [] {}, .durationMs = 0 });
        break;
    // languageSelection, signIn, profileCompletion, guestShell and signedInShell end here: the
    // preferences, the user and guest mode set above already lead to their screens.
    default:
        break;
    }
    // Every load answered and shown (transitions are off in the tests).
    if (!h.drain())
        return nullptr;

    return harness;
}

} // namespace

// The tests are of two kinds. Some walk the application's real screens through showScene() and
// expect an empty list of findings. The others build small pages by hand, mostly with planted
// faults, and compare the findings exactly; they show that an empty list from a real screen means
// the checks looked and found nothing.
class AccessibilityWalkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 16 scenes in two languages make 32 rows, with tags such as "sign-in ar". Arabic covers the
    // right-to-left layout and English the left-to-right one.
    void everyScreen_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("locale");
        for (const QString &locale : { u"ar"_s, u"en"_s }) {
            const auto row = [&locale](const char *name, Scene scene) {
                // addRow() formats its tag at once, so the temporary buffer behind qPrintable()
                // lives long enough. The lambda is made anew for each language because it captures
                // `locale` by reference.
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
        // The harness must outlive the walk, since the window belongs to the application it runs.
        const std::unique_ptr<AppHarness> shown = showScene(scene, locale);
        QVERIFY(shown);
        AppHarness &h = *shown;

        const QStringList problems = problemsUnder(h.window());
        // All the findings go into the message, one on each line, so a single run names every
        // faulty control of the screen.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Every screen in Arabic and in Kurdish: no label, button or title in English.
    void everyScreenSpeaksTheLanguage_data()
    {
        // The same scenes as in everyScreen_data() but for the message bar: its "Saved" and "Undo"
        // are literals written in showScene(), English in every language, and would be reported
        // each time.
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("locale");
        for (const QString &locale : { u"ar"_s, u"ckb"_s }) {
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
        }
    }

    void everyScreenSpeaksTheLanguage()
    {
        QFETCH(Scene, scene);
        QFETCH(QString, locale);
        const std::unique_ptr<AppHarness> shown = showScene(scene, locale);
        QVERIFY(shown);
        const QStringList english = englishUnder(shown->window());
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
    }

    // The language walk itself: English texts are found; names, numbers, codes and
    // addresses are not.
    void theLanguageWalkFindsEnglish()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        // Of these nine texts only "Retry" and "Page Not Found" are to be found. "Kestova",
        // "25,000 IQD" and "Mar 1, 9:30 PM" hold Latin letters too, and passing them is what keeps
        // the walk usable on real data.
        const QStringList texts { u"Retry"_s,          u"إعادة المحاولة"_s,    u"Kestova"_s,
                                  u"+9647701234567"_s, u"zainab@example.iq"_s, u"#A1B2C3D4"_s,
                                  u"25,000 IQD"_s,     u"Page Not Found"_s,    u"Mar 1, 9:30 PM"_s };
        for (const QString &text : texts)
            layout->addWidget(new QLabel(text));
        auto *button = new QPushButton(u"Go Home"_s);
        // The object name goes into the finding in quotes. The labels have none, so theirs reads
        // just "QLabel: Retry".
        button->setObjectName(u"home"_s);
        layout->addWidget(button);
        page.show();
        QCOMPARE(englishUnder(&page),
                 (QStringList { u"QLabel: Retry"_s, u"QLabel: Page Not Found"_s,
                                u"QPushButton \"home\": Go Home"_s }));
    }

    // The check of every grab: in Arabic and Kurdish a raw key, a raw server code and the
    // English text of a translated key are found, with the widget that shows them; user data
    // (names, addresses, numbers, amounts, order numbers, dates), texts in the language and a
    // text the test allows pass. English shows what it likes.
    void theGrabCheckFindsUntranslatedTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("checked");
        // `checked` says whether findings are expected at all. The page is the same in each row,
        // so the English row proves that the language alone switches the check off.
        QTest::newRow("ar") << u"ar"_s << true;
        QTest::newRow("ckb") << u"ckb"_s << true;
        QTest::newRow("en") << u"en"_s << false;
    }

    void theGrabCheckFindsUntranslatedTexts()
    {
        QFETCH(QString, language);
        QFETCH(bool, checked);
        QWidget page;
        page.setObjectName(u"page"_s);
        // Gives the page a language of its own, which the check falls back on when it is called
        // without one.
        AppLocalizations::provide(&page, language);
        const AppLocalizations texts(language);
        auto *layout = new QVBoxLayout(&page);
        // Only the first two are expected as findings, and "mystery_code" passes because the calls
        // below allow it. "Ready" passes although it is English, whereas the language walk above
        // reports "Retry": this check is the narrower of the two.
        const QStringList shown { u"account_holder_name"_s,
                                  u"order_placed"_s,
                                  u"mystery_code"_s,
                                  texts.t(u"account_holder_name"_s),
                                  u"Baghdad Silk"_s,
                                  u"zainab@example.iq"_s,
                                  u"+9647701234567"_s,
                                  u"25,000 IQD"_s,
                                  u"KST-00002"_s,
                                  u"Mar 1, 2026, 9:30 PM"_s,
                                  u"Ready"_s };
        for (const QString &text : shown)
            layout->addWidget(new QLabel(text));
        // The finding quotes this text without its tags, so markup does not hide the English text
        // of a key from the check.
        auto *button = new QPushButton(u"<b>Account holder name</b>"_s);
        button->setObjectName(u"holder"_s);
        layout->addWidget(button);
        auto *field = new QLineEdit;
        field->setObjectName(u"search"_s);
        // A placeholder counts as shown text. The invisible isolate marks around the code are
        // dropped before it is judged, so the finding reads "home_delivery" without them.
        field->setPlaceholderText(u"\u2068home_delivery\u2069"_s);
        layout->addWidget(field);
        // A raw code that must not appear in the findings, because its label is hidden before the
        // check runs.
        auto *hidden = new QLabel(u"order_cancelled"_s);
        layout->addWidget(hidden);
        hidden->hide();
        page.show();
        const QStringList expected = checked ? QStringList {
            u"QLabel in \"page\": the raw key \"account_holder_name\""_s,
            u"QLabel in \"page\": the raw code \"order_placed\""_s,
            u"QPushButton \"holder\" in \"page\": \"Account holder name\", the English text of \"account_holder_name\""_s,
            u"QLineEdit \"search\" in \"page\": the raw code \"home_delivery\""_s,
        } : QStringList();
        // The empty language makes the check take the page's own, and the last argument allows a
        // text for this call alone.
        QCOMPARE(untranslatedTextsUnder(&page, {}, { u"mystery_code"_s }), expected);
        // The language the grab names wins over the page's own.
        QCOMPARE(untranslatedTextsUnder(&page, u"en"_s, { u"mystery_code"_s }), QStringList());
        {
            // The allowance lasts as long as this object. The inner block ends it, and the check
            // after the block proves that nothing stays allowed for later tests.
            const AllowShownTexts allowed { { u"mystery_code"_s } };
            QVERIFY(AllowShownTexts::all().contains(u"mystery_code"_s));
        }
        QVERIFY(AllowShownTexts::all().isEmpty());
        // Every grab hands the page and its language to the check.
        static QString checkedIn;
        setGrabCheck(
            [](QWidget *, const QString &grabbedIn, std::source_location) { checkedIn = grabbedIn; });
        grabLook(&page, u"grab_check"_s, language, false);
        setGrabCheck(&checkShownTexts);
        QCOMPARE(checkedIn, language);
        // A raw code has an underscore and letters of one case: "pending" lacks the underscore,
        // while "Order_placed" and "In_PROGRESS" mix cases. "KST_00002" has both and still passes
        // as an order number would.
        QVERIFY(isRawCode(u"cod_collection_status"_s));
        QVERIFY(!isRawCode(u"pending"_s));
        QVERIFY(!isRawCode(u"KST_00002"_s));
        QVERIFY(!isRawCode(u"Order_placed"_s));
        QVERIFY(isRawCode(u"IN_PROGRESS"_s));
        QVERIFY(!isRawCode(u"In_PROGRESS"_s));
        // Single words of the protocol, beside the Latin words the interface keeps.
        for (const QString &word : { u"pending"_s, u"percentage"_s, u"HIGH"_s, u"OPEN"_s })
            QVERIFY2(isProtocolWord(word), qPrintable(word));
        // Case alone does not decide: "HIGH" and "OPEN" above are words of the protocol, while
        // "IQD" and "KYC" are words the interface shows as they are.
        for (const QString &word : { u"IQD"_s, u"KYC"_s, u"cm"_s, u"Ali"_s, u"Baghdad Silk"_s, u"A"_s })
            QVERIFY2(!isProtocolWord(word), qPrintable(word));
        // The text is judged part by part, and the part that is a code comes back without its
        // label: "KYC: pending" gives "pending". Colons and bullets both part a text. An empty
        // result means that no part is a code.
        QCOMPARE(rawCodeInParts(u"KYC: pending"_s), u"pending"_s);
        QCOMPARE(rawCodeInParts(u"الأولوية • MEDIUM"_s), u"MEDIUM"_s);
        QCOMPARE(rawCodeInParts(u"طريقة الدفع: qi_card"_s), u"qi_card"_s);
        QCOMPARE(rawCodeInParts(u"25,000 IQD (KYC)"_s), QString());
        QCOMPARE(rawCodeInParts(u"Zainab Kareem • Baghdad"_s), QString());
    }

    // The check of every grab also finds a phone-shaped number that nothing keeps left to
    // right in a right-to-left line; dates, amounts, codes and kept numbers pass.
    void theGrabCheckFindsUnisolatedPhoneNumbers_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("found");
        // The marks are built from their code points because they are invisible in the source:
        // U+2066 opens a left-to-right isolate, U+2068 one that takes its direction from the first
        // strong letter, and U+2069 closes either.
        const QString lri(QChar(0x2066));
        const QString fsi(QChar(0x2068));
        const QString pdi(QChar(0x2069));
        QTest::newRow("plus alone") << u"+9647701234567"_s << QStringList { u"+9647701234567"_s };
        QTest::newRow("after a label") << u"هاتف: +9647701234567"_s << QStringList { u"+9647701234567"_s };
        // In a right-to-left line the spaces take the line's direction, so the groups would be
        // shown in reverse, as "4567 123 0770". An unbroken run of digits keeps its order, which
        // is why "plain digits" below passes.
        QTest::newRow("groups apart") << u"علي • 0770 123 4567"_s << QStringList { u"0770 123 4567"_s };
        QTest::newRow("kept") << u"هاتف: "_s + lri + u"+9647701234567"_s + pdi << QStringList();
        // Digits and a plus sign are not strong letters, so this isolate falls back to left to
        // right and keeps the number in order. In the next row the Arabic word comes first and
        // turns the isolate right to left, so the number is found again.
        QTest::newRow("first-strong, no letter") << fsi + u"+9647701234567"_s + pdi << QStringList();
        QTest::newRow("first-strong, Arabic first")
            << fsi + u"هاتف +9647701234567"_s + pdi << QStringList { u"+9647701234567"_s };
        // The isolate holds only the "A" and is closed before the number, so it does not protect
        // it.
        QTest::newRow("closed before the number")
            << lri + u"A"_s + pdi + u" +9647701234567"_s << QStringList { u"+9647701234567"_s };
        QTest::newRow("plain digits") << u"07701234567"_s << QStringList();
        QTest::newRow("date") << u"2026-03-01"_s << QStringList();
        QTest::newRow("amount") << u"1,250,000 IQD"_s << QStringList();
        // It has a plus and a gap like a phone number, but its five digits are too few to count as
        // one.
        QTest::newRow("short") << u"+964 77"_s << QStringList();
    }

    void theGrabCheckFindsUnisolatedPhoneNumbers()
    {
        QFETCH(QString, shown);
        QFETCH(QStringList, found);
        QCOMPARE(unisolatedPhoneNumbers(shown), found);

        QWidget page;
        page.setObjectName(u"page"_s);
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(new QLabel(shown));
        page.show();
        // On a widget only the number of findings is compared; the line above has already checked
        // the texts. In English the lines run left to right, so the same label gives none.
        QCOMPARE(unisolatedPhoneNumbersUnder(&page, u"ar"_s).size(), found.size());
        QCOMPARE(unisolatedPhoneNumbersUnder(&page, u"ckb"_s).size(), found.size());
        QVERIFY(unisolatedPhoneNumbersUnder(&page, u"en"_s).isEmpty());
    }

    // The walk itself: controls that a screen reader cannot use are reported.
    void theWalkReportsUnusableControls()
    {
        // No AppHarness runs in this test, so it installs the accessibility support itself, before
        // the first widget is made.
        accessibility::install();
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *iconOnly = new QToolButton;
        iconOnly->setObjectName(u"nameless"_s);
        iconOnly->setIcon(Glyphs::icon(Glyphs::Glyph::refresh, Qt::black, 24));
        // A card with an onTap counts as a control and needs a name, but its empty content offers
        // no text to take one from.
        auto *blankCard = new AppCard(new QWidget, AppCard::Options { .onTap = [] {} });
        blankCard->setObjectName(u"blankCard"_s);
        auto *field = new QLineEdit;
        field->setObjectName(u"unlabelled"_s);
        auto *mouseOnly = new QPushButton(u"Go"_s);
        mouseOnly->setObjectName(u"mouseOnly"_s);
        // The button has a name from its text, so the way the focus reaches it is its only fault.
        mouseOnly->setFocusPolicy(Qt::ClickFocus);
        auto *fine = new QPushButton(u"Save"_s);
        // A panel read out by a key of the texts instead of its label.
        auto *keyNamed = new QWidget;
        // A plain widget and no control. It is checked all the same, because a name that is set is
        // read out.
        keyNamed->setObjectName(u"keyNamed"_s);
        keyNamed->setAccessibleName(u"created_at"_s);
        // A way back placed over a scroll area's viewport, where Qt's scroll areas do not
        // list it for assistive technology.
        auto *area = new QScrollArea;
        area->setWidget(new QLabel(u"Text"_s));
        // The button is a child of the scroll area itself, not of its viewport or content. Its
        // name and its focus policy are in order, which leaves its place in the tree as the one
        // finding.
        auto *over = new QToolButton(area);
        over->setObjectName(u"overTheArea"_s);
        over->setToolTip(u"Back"_s);
        over->setFocusPolicy(Qt::StrongFocus);
        // `over` is left out on purpose: adding it to this layout would move it from the scroll
        // area to the page and remove the fault.
        for (QWidget *widget :
             std::initializer_list<QWidget *> { iconOnly, blankCard, field, mouseOnly, fine, keyNamed, area })
            layout->addWidget(widget);
        page.show();
        // The comparison is exact, so each planted fault gives one finding in this order, and the
        // sound "Save" button gives none.
        QCOMPARE(problemsUnder(&page),
                 (QStringList { u"QToolButton \"nameless\": no name"_s, u"AppCard \"blankCard\": no name"_s,
                                u"QLineEdit \"unlabelled\": no name"_s,
                                u"QPushButton \"mouseOnly\": not reached with Tab"_s,
                                u"QWidget \"keyNamed\": says the raw key created_at"_s,
                                u"QToolButton \"overTheArea\": not in the accessibility tree"_s }));
        // Each fault is now mended by itself, and the walk must then find nothing. A tooltip is
        // enough to name an icon button.
        iconOnly->setToolTip(u"Refresh"_s);
        blankCard->setAccessibleName(u"Silk scarf"_s);
        field->setAccessibleName(u"Search"_s);
        mouseOnly->setFocusPolicy(Qt::StrongFocus);
        keyNamed->setAccessibleName(u"Created"_s);
        // Adding the button to the page's layout makes it a child of the page, which brings it
        // into the tree.
        layout->addWidget(over);
        QCOMPARE(problemsUnder(&page), QStringList());
    }

    // The toolkit's lists list what stands over their rows (a store's header with its way
    // back) for assistive technology, beside their viewport.
    void aControlOverAListIsInTheTree()
    {
        accessibility::install();
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *list = new RecordList;
        layout->addWidget(list);
        // Placed just as `over` is in the test above, as a direct child of the scrolling widget,
        // but here it must be found in the tree.
        auto *back = new QToolButton(list);
        back->setObjectName(u"back"_s);
        back->setToolTip(u"Back"_s);
        back->setFocusPolicy(Qt::StrongFocus);
        page.show();
        QVERIFY(inAccessibleTree(QAccessible::queryAccessibleInterface(back)));
        // Listing the extra control must not push the rows' own viewport out of the tree.
        QVERIFY(inAccessibleTree(QAccessible::queryAccessibleInterface(list->viewport())));
        QCOMPARE(problemsUnder(&page), QStringList());
    }

    // The workspace frame with a rail, a bottom bar and a drawer of many sections.
    void theShellFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("destinations");
        QTest::addColumn<bool>("drawer");
        // The size and the number of sections together choose the frame: 900 wide gives the rail,
        // 420 wide with 5 sections the bottom bar, and 420 wide with 9 the drawer.
        QTest::newRow("wide, rail") << QSize(900, 640) << 5 << false;
        QTest::newRow("narrow, bottom bar") << QSize(420, 760) << 5 << false;
        QTest::newRow("narrow, drawer open") << QSize(420, 760) << 9 << true;
    }

    void theShellFrame()
    {
        QFETCH(QSize, size);
        QFETCH(int, destinations);
        QFETCH(bool, drawer);
        accessibility::install();
        QWidget window;
        AppLocalizations::provide(&window, u"ar"_s);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *frame = new AdaptiveShellScaffold;
        layout->addWidget(frame);
        QList<ShellDestination> list;
        const AppLocalizations ar(u"ar"_s);
        // Nine keys, as many as the largest `destinations` in the rows. The loop below indexes
        // them without a check, so a row with more sections needs more keys here.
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
        // Index 1 is "categories", the same key as the title set below, so the frame is in a state
        // a user could see.
        frame->setSelectedIndex(1);
        frame->setTitle(ar.t(u"categories"_s));
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        AppCard::Options tappable;
        tappable.onTap = [] {};
        // Puts a control in the body, so that the walk covers the content beside the frame's own
        // buttons. The card gets its name from the label in it.
        column->addWidget(new AppCard(new QLabel(ar.t(u"browse_categories"_s)), tappable));
        frame->setBody(body);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Opened only once the window is exposed. The short wait after it lets the event loop lay
        // out and show the panel before the walk looks at it.
        if (drawer)
            frame->openDrawer();
        QTest::qWait(50);
        const QStringList problems = problemsUnder(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

// The class is declared in a source file, so the include of its .moc file below is needed for the
// code that Q_OBJECT asks for.
KESTOVA_TEST(AccessibilityWalkTest)

} // namespace accessibilitywalktest
#include "accessibility_walk_test.moc"
