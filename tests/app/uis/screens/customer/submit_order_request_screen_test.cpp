#include "classes/models/catalog/product_detail.h"
#include "providers/order_request_provider.h"
#include "support/test_registry.h"
#include "toolkit/chip.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/customer_fixture.h"
#include "uis/screens/customer/submit_order_request_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace submitorderrequestscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString requestsPath = u"order-requests/"_s;

// The details object goes in whole, so a row can leave a key out: { grade: short } has no default
// length at all, which must prefill the same 200cm as a length of 0.
QJsonObject sponge(const QJsonObject &details)
{
    return product(u"foam"_s,
                   { { "product_type", "sponge" },
                     { "cover_image", "https://img.example/foam.png" },
                     { "sponge_details", details } });
}

QJsonObject balloonPress(const QString &pattern = u"BP-7"_s)
{
    return product(u"press"_s,
                   { { "product_type", "balloon_press" },
                     { "balloon_press_details", QJsonObject { { "pattern_code", pattern } } } });
}

// The id "oq-9" is what the confirmation test looks for at the head of the provider's list, so the
// two must change together.
QJsonObject createdRequest()
{
    return QJsonObject { { "id", "oq-9" }, { "status", "pending" }, { "quantity", 1 } };
}

// The app with the form on top. The widget helpers look their target up by object name on each
// call, so they need a screen set by open().
struct Form : CustomerApp
{
    SubmitOrderRequestScreen *screen = nullptr;

    explicit Form(const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        // Registered here so that a submit succeeds by default; a test that wants a refusal
        // registers its own answer for the same path afterwards.
        backend().on(u"POST"_s, requestsPath, Reply::json(createdRequest(), 201));
    }

    void open(const QJsonObject &json)
    {
        // A test may have started the app itself, to read the navigator's depth or set the theme
        // first, and it must not be started twice.
        if (!harness.isStarted())
            start();
        harness.navigator().pushNamed(routenames::submitOrderRequest, ProductDetail::fromJson(json));
        harness.settle();
        screen = harness.currentPage<SubmitOrderRequestScreen>();
        QVERIFY(screen);
    }
    AppTextField *field(const QString &name) { return testsupport::findChild<AppTextField>(screen, name); }
    // Typing replaces what the field held: the rows expect "SR001" over the prefilled "BP-7" to be
    // sent as "SR001", and an empty text to clear the field.
    void type(const QString &name, const QString &text)
    {
        testsupport::typeText(field(name)->editor(), text);
    }
    PrimaryButton *submit() { return testsupport::findChild<PrimaryButton>(screen, u"orderRequestSubmit"_s); }
    // The chip's object name ends in the grade's value as it is sent, so "short" finds
    // orderRequestGrade_short.
    Chip *grade(const QString &value)
    {
        return testsupport::findChild<Chip>(screen, u"orderRequestGrade_"_s + value);
    }
    // isVisibleTo() asks whether the group is hidden within the screen, whatever the window's own
    // state. The group must exist for a balloon press too, hidden, as the pointer is used
    // unchecked.
    bool gradesShown() { return screen->findChild<QWidget *>(u"orderRequestGrades"_s)->isVisibleTo(screen); }
    QString sentBody()
    {
        // The request sent, whatever else the app asked for after it.
        const auto sent = backend().requests(u"POST"_s, requestsPath);
        // QJsonObject keeps its keys sorted, so the compact text has one fixed order and can be
        // compared as a string. With nothing sent the result is a null string.
        return sent.isEmpty()
            ? QString()
            : QString::fromUtf8(QJsonDocument(sent.last().jsonObject()).toJson(QJsonDocument::Compact));
    }
    // Searched from the window, not the screen, and null until the dialog exists; the tests poll
    // for that change.
    QWidget *sentDialog() { return harness.window()->findChild<QWidget *>(u"orderRequestSentDialog"_s); }
    // A hidden bar counts as no message, so a text left over in it cannot satisfy a wait.
    QString messageText()
    {
        auto *bar = harness.window()->findChild<QLabel *>(u"messageBarText"_s);
        return bar && bar->isVisible() ? bar->text() : QString();
    }
};

} // namespace

class SubmitOrderRequestScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prefill_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("grades");
        QTest::addColumn<QString>("checkedGrade"); // "" for none
        QTest::addColumn<QString>("sizeLabel");
        QTest::addColumn<QString>("patternLabel");

        // A default length of 0 counts as none and falls back to 200cm, while the 180 of the next
        // row is shown as 180cm.
        QTest::newRow("sponge without a default length")
            << sponge({ { "default_length_cm", 0 }, { "grade", "short" } }) << u"200cm"_s << QString() << true
            << u"short"_s << u"الارتفاع/السمك (مثال: 10cm)"_s << u"طريقة التقطيع"_s;
        QTest::newRow("sponge with its own length, no grade")
            << sponge({ { "default_length_cm", 180 } }) << u"180cm"_s << QString() << true << QString()
            << u"الارتفاع/السمك (مثال: 10cm)"_s << u"طريقة التقطيع"_s;
        // A balloon press fills the pattern instead of the length, hides the grades and gives the
        // size and pattern fields other labels.
        QTest::newRow("balloon press") << balloonPress() << QString() << u"BP-7"_s << false << QString()
                                       << u"عرض البانيل"_s << u"الباترن / الكود"_s;
    }

    void prefill()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, length);
        QFETCH(QString, pattern);
        QFETCH(bool, grades);
        QFETCH(QString, checkedGrade);
        QFETCH(QString, sizeLabel);
        QFETCH(QString, patternLabel);
        Form f;
        f.open(json);
        QCOMPARE(f.field(u"orderRequestLength"_s)->text(), length);
        QCOMPARE(f.field(u"orderRequestPattern"_s)->text(), pattern);
        QCOMPARE(f.field(u"orderRequestQuantity"_s)->text(), u"1"_s);
        QCOMPARE(f.field(u"orderRequestSize"_s)->label(), sizeLabel);
        QCOMPARE(f.field(u"orderRequestPattern"_s)->label(), patternLabel);
        QCOMPARE(f.gradesShown(), grades);
        // Goes through all the grades, so a second chip checked by mistake fails as well; with no
        // expected grade, each chip must be unchecked.
        for (const SubmitOrderRequestScreen::Grade &grade : SubmitOrderRequestScreen::grades())
            QCOMPARE(f.grade(grade.value)->isChecked(), grade.value == checkedGrade);
        // The page speaks Arabic in an English interface too.
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"طلب عرض سعر"_s);
        // The product's title follows the interface language, English here, although the labels
        // around it stay Arabic.
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"orderRequestTitle"_s)->text(),
                 json.value("title_en").toString());
    }

    void sentBody_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QStringList>("typed"); // size, length, quantity, pattern, colour, notes; "-" keeps
        QTest::addColumn<QString>("chosenGrade"); // "" keeps the grade
        QTest::addColumn<QString>("body");

        // One dash for each of the six fields, in the order of the list in sentBody(); a shorter
        // list would be read past its end.
        const QStringList keep { "-", "-", "-", "-", "-", "-" };
        // The expected bodies have their keys in alphabetical order, as QJsonObject writes them.
        // The empty length of a balloon press is left out rather than sent as "".
        QTest::newRow("untouched balloon press: its pattern and quantity 1")
            << balloonPress() << keep << QString()
            << R"({"pattern":"BP-7","product_id":"p-press","quantity":1})";
        // Covers both an empty text and one of blanks only: size "   " and colour " " must vanish
        // from the body just like the emptied length.
        QTest::newRow("everything emptied but the quantity, blanks are not sent")
            << balloonPress() << QStringList { "   ", "", "1", "", " ", "" } << QString()
            << R"({"product_id":"p-press","quantity":1})";
        QTest::newRow("trimmed texts, a quantity with blanks around it")
            << balloonPress() << QStringList { " 60cm ", "300cm", " 3 ", "SR001", " أحمر ", " للحفلة " }
            << QString()
            << R"({"color":"أحمر","length":"300cm","notes":"للحفلة","pattern":"SR001","product_id":"p-press","quantity":3,"size":"60cm"})";
        // The digits are read by value, so the typed text arrives as the JSON number 12, not as a
        // string.
        QTest::newRow("Arabic-Indic quantity")
            << balloonPress() << QStringList { "-", "-", "١٢", "-", "-", "-" } << QString()
            << R"({"pattern":"BP-7","product_id":"p-press","quantity":12})";
        QTest::newRow("sponge keeps its grade")
            << sponge({ { "grade", "short" } }) << keep << QString()
            << R"({"grade":"short","length":"200cm","product_id":"p-foam","quantity":1})";
        QTest::newRow("sponge grade changed")
            << sponge({ { "grade", "short" } }) << keep << u"excellent_1"_s
            << R"({"grade":"excellent_1","length":"200cm","product_id":"p-foam","quantity":1})";
        // Tapping the checked chip must not uncheck it, or the body would lose its grade.
        QTest::newRow("the chosen grade tapped again stays")
            << sponge({ { "grade", "short" } }) << keep << u"short"_s
            << R"({"grade":"short","length":"200cm","product_id":"p-foam","quantity":1})";
    }

    void sentBody()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QStringList, typed);
        QFETCH(QString, chosenGrade);
        QFETCH(QString, body);
        Form f;
        f.open(json);
        // Same order as the typed column: typed.at(i) belongs to fields.at(i).
        const QStringList fields { "orderRequestSize",    "orderRequestLength", "orderRequestQuantity",
                                   "orderRequestPattern", "orderRequestColor",  "orderRequestNotes" };
        for (int i = 0; i < fields.size(); ++i) {
            if (typed.at(i) != u"-")
                f.type(fields.at(i), typed.at(i));
        }
        // Checked again after the click has settled, which for the grade that was already chosen
        // proves that the tap did not toggle it off.
        if (!chosenGrade.isEmpty()) {
            click(f.grade(chosenGrade));
            f.harness.settle();
            QVERIFY(f.grade(chosenGrade)->isChecked());
        }
        click(f.submit());
        // Without this wait the body could be read before the request is recorded, and sentBody()
        // would return a null string.
        QVERIFY(f.backend().waitForRequests(u"POST"_s, requestsPath, 1));
        QCOMPARE(f.sentBody(), body);
    }

    // Anything but a whole number of at least 1 stays on the form, never sent.
    void quantityErrors_data()
    {
        QTest::addColumn<QString>("quantity");
        // The form opens with quantity 1, so this row works only because typing an empty text
        // clears it.
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << u"two"_s;
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-2"_s;
        // Neither rounded nor cut to 1: a fraction is refused as a whole.
        QTest::newRow("fraction") << u"1.5"_s;
        // The comma is not skipped, so this is an error and not the number 1000.
        QTest::newRow("grouping") << u"1,000"_s;
    }

    void quantityErrors()
    {
        QFETCH(QString, quantity);
        Form f;
        f.open(balloonPress());
        f.type(u"orderRequestQuantity"_s, quantity);
        click(f.submit());
        f.harness.settle();
        // The translation holds the placeholder @count, which the form fills with the lowest
        // quantity it takes, 1.
        QCOMPARE(f.field(u"orderRequestQuantity"_s)->error(),
                 f.t(u"enter_whole_number_from"_s).replace(u"@count"_s, u"1"_s));
        // A count of zero proves something only once the app has come to rest, as a late request
        // would otherwise be missed.
        QVERIFY(f.harness.drain());
        QCOMPARE(f.backend().requestCount(u"POST"_s, requestsPath), 0);
        QVERIFY(f.submit()->isEnabled());

        // Mended, the same form sends and the error goes.
        f.type(u"orderRequestQuantity"_s, u"2"_s);
        click(f.submit());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, requestsPath, 1));
        QVERIFY(!f.field(u"orderRequestQuantity"_s)->hasError());
    }

    void sentRequestIsConfirmedThenTheFormCloses_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("OK") << true;
        QTest::newRow("dismissed") << false;
    }

    void sentRequestIsConfirmedThenTheFormCloses()
    {
        QFETCH(bool, byButton);
        Form f;
        // Started by hand so that the depth can be read before the form is pushed; open() then
        // skips its own start.
        f.start();
        const int depth = f.harness.navigator().depth();
        f.open(balloonPress());
        click(f.submit());
        QVERIFY(waitUntil([&] { return f.sentDialog() != nullptr; }));
        QCOMPARE(testsupport::findChild<QLabel>(f.sentDialog(), u"orderRequestSentTitle"_s)->text(),
                 u"تم إرسال طلبك"_s);
        // The new request is on top of the customer's list already.
        QCOMPARE(f.harness.read<OrderRequestProvider>().requests().first().id, u"oq-9"_s);
        // The form is still on the stack under the dialog, and the dialog adds no page: from a
        // depth of 1 it is 2 now and 1 again after closing.
        QCOMPARE(f.harness.navigator().depth(), depth + 1);
        // Both ways out of the dialog must have the same effect, so closing it with Escape may not
        // leave the customer on a form that was already sent.
        if (byButton)
            click(f.sentDialog(), u"orderRequestSentOk"_s);
        else
            QTest::keyClick(f.sentDialog(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return f.harness.navigator().depth() == depth; }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, requestsPath), 1);
    }

    void refusalKeepsTheEntries()
    {
        Form f;
        // Takes the place of the 201 that Form's constructor registered.
        f.backend().on(u"POST"_s, requestsPath, Reply::error(400, u"The store is not taking requests."_s));
        f.open(balloonPress());
        f.type(u"orderRequestColor"_s, u"أزرق"_s);
        click(f.submit());
        QVERIFY(waitUntil([&] { return f.messageText() == u"The store is not taking requests."_s; }));
        QVERIFY(!f.sentDialog());
        // Compares the page object itself, so a form closed and opened anew would fail here.
        QCOMPARE(f.harness.currentPage<SubmitOrderRequestScreen>(), f.screen);
        QCOMPARE(f.field(u"orderRequestColor"_s)->text(), u"أزرق"_s);
        // The button is disabled while a request runs, and a click before it is enabled again
        // would send nothing.
        QVERIFY(waitUntil([&] { return f.submit()->isEnabled(); }));
        click(f.submit());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, requestsPath, 2));
    }

    // While the request is out the button shows its progress and a second press sends nothing.
    void oneRequestAtATime()
    {
        Form f;
        f.open(balloonPress());
        // The request reaches the backend but gets no answer, which keeps the form in its busy
        // state long enough to inspect.
        f.backend().hold(u"POST"_s, requestsPath);
        click(f.submit());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, requestsPath, 1));
        f.harness.settle();
        QVERIFY(!f.submit()->isEnabled());
        QVERIFY(f.submit()->isLoading());
        click(f.submit());
        f.backend().stopHolding(u"POST"_s, requestsPath);
        QVERIFY(waitUntil([&] { return f.sentDialog() != nullptr; }));
        // Counted after the dialog has appeared, when a second request from the extra click would
        // have been recorded too.
        QCOMPARE(f.backend().requestCount(u"POST"_s, requestsPath), 1);
    }

    void looks_data() { testsupport::addLookRows(); }

    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Form f(locale);
        // Set before start() and open(), so the page is built in the theme that the picture is
        // named after.
        f.setDark(dark);
        f.start();
        f.open(sponge({ { "grade", "excellent_1" } }));
        f.type(u"orderRequestSize"_s, u"10cm"_s);
        f.harness.settle();
        testsupport::grabLook(f.harness.window(), u"submit_order_request"_s, locale, dark);
        // The form is sent for real to bring up the dialog for the second picture.
        click(f.submit());
        QVERIFY(waitUntil([&] { return f.sentDialog() != nullptr; }));
        f.harness.settle();
        testsupport::grabLook(f.harness.window(), u"submit_order_request_sent"_s, locale, dark);
    }
};

KESTOVA_TEST(SubmitOrderRequestScreenTest)

} // namespace submitorderrequestscreentest
#include "submit_order_request_screen_test.moc"
