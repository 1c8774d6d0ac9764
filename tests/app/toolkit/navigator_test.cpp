/*
 * Drives a Navigator in a shown window and checks the stack of pages it keeps, with the first page
 * at the bottom. A typed push gives a task that is answered when its page leaves the stack, by
 * pop, replacement or deletion: with the value if it has the awaited type, otherwise with none.
 * Named pushes go through a RouteTable, which builds the page from a name and an argument, and a
 * not-found page takes its place when that fails. Tests keep the task, change the stack and then
 * collect the answer with runSync; pages that left may be deleted a little later, so their
 * deletion is waited for.
 */
#include "support/event_counter.h"
#include "support/run_sync.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/not_found_page.h"
#include "toolkit/route_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Makes the two function types usable as columns of test data. The comma in the second type stands
// inside parentheses, so the macro still sees a single argument.
Q_DECLARE_METATYPE(std::function<void(Navigator &)>)
Q_DECLARE_METATYPE(std::function<void(Navigator &, QWidget *)>)

using testsupport::SignalCounter;
using testsupport::waitUntil;

namespace {

// A plain record as a route argument, so that the route checks cover a type that is neither text
// nor map.
struct Store
{
    QString id;
};

// A page known by its text, which the fixture's top() reads back, with one field that can take the
// focus and the keys. It has no Q_OBJECT, so qobject_cast cannot find it and dynamic_cast is used
// instead.
class NamedPage : public QWidget
{
public:
    // The parameter hides the member of the same name and is moved from here, so the body must not
    // read what without this->.
    explicit NamedPage(QString what)
        : what(std::move(what))
    {
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    QString what;
    QLineEdit *field = nullptr;
};

// The navigator in a shown window, with a first page and a small route table.
struct NavigatorFixture
{
    QWidget window;
    Navigator *navigator = nullptr;
    NamedPage *first = nullptr;

    NavigatorFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        first = new NamedPage(u"first"_s);
        navigator->setFirstPage(first);
        // A reference to the navigator's own table, so the routes added below are the ones
        // pushNamed() looks up.
        RouteTable &routes = navigator->routes();
        routes.add(u"/cart"_s, [] { return new NamedPage(u"cart"_s); });
        // The template argument is the type the pushed argument must have; "tea-pot" gives the
        // page "product tea-pot".
        routes.add<QString>(u"/product"_s,
                            [](const QString &slug) { return new NamedPage(u"product "_s + slug); });
        routes.add<Store>(u"/merchant-store"_s,
                          [](const Store &store) { return new NamedPage(u"store "_s + store.id); });
        // The argument may be left out, and then the builder gets an empty optional and shows tab
        // 0. A map with tab 4 gives "admin 4".
        routes.addOptional<QVariantMap>(u"/admin"_s, [](std::optional<QVariantMap> arguments) {
            const int tab = arguments ? arguments->value(u"tab"_s, 0).toInt() : 0;
            return new NamedPage(u"admin "_s + QString::number(tab));
        });
        routes.add<QVariantMap>(u"/payment-handoff"_s, [](const QVariantMap &map) -> QWidget * {
            // Compares the stored type instead of converting, because toString() would turn the
            // number 3 into "3" without complaint. A map without orderId gives an invalid variant
            // and throws as well.
            if (map.value(u"orderId"_s).metaType() != QMetaType::fromType<QString>())
                throw std::invalid_argument("orderId must be a text");
            return new NamedPage(u"payment "_s + map.value(u"orderId"_s).toString());
        });
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Names the page on top for comparison. A page that is neither a NotFoundPage nor a NamedPage
    // gives an empty text, so it matches no expected name.
    QString top() const
    {
        if (qobject_cast<NotFoundPage *>(navigator->currentPage()))
            return u"not found"_s;
        auto *page = dynamic_cast<NamedPage *>(navigator->currentPage());
        return page ? page->what : QString();
    }
};

} // namespace

class NavigatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds the way of closing as a function, so one test body covers them. The awaited
    // type is QString, which is why popping with 7 counts as no value.
    void aPushedPageGivesItsResultToWhoeverAwaitsIt_data()
    {
        QTest::addColumn<std::function<void(Navigator &)>>("close");
        QTest::addColumn<QVariant>("expected"); // invalid: none
        QTest::newRow("popped with a text")
            << std::function<void(Navigator &)>([](Navigator &n) { n.pop(u"a1"_s); }) << QVariant(u"a1"_s);
        QTest::newRow("popped without a value")
            << std::function<void(Navigator &)>([](Navigator &n) { n.pop(); }) << QVariant();
        QTest::newRow("popped with another type")
            << std::function<void(Navigator &)>([](Navigator &n) { n.pop(7); }) << QVariant();
        QTest::newRow("popped until the first page")
            << std::function<void(Navigator &)>([](Navigator &n) { n.popUntilFirst(); }) << QVariant();
    }

    void aPushedPageGivesItsResultToWhoeverAwaitsIt()
    {
        QFETCH(std::function<void(Navigator &)>, close);
        QFETCH(QVariant, expected);
        NavigatorFixture f;
        auto *page = new NamedPage(u"picker"_s);
        QCoro::Task<std::optional<QString>> result = f.navigator->push<QString>(page);
        // The task is not awaited yet, so the push itself has to happen in the call.
        QCOMPARE(f.navigator->currentPage(), page); // pushed at once, before any await
        QVERIFY(f.navigator->canPop());
        close(*f.navigator);
        const std::optional<QString> value = runSync(std::move(result));
        QCOMPARE(value.has_value(), expected.isValid());
        // An empty optional must not be dereferenced; the rows without a value end with the check
        // above.
        if (value)
            QCOMPARE(*value, expected.toString());
        QCOMPARE(f.navigator->currentPage(), f.first);
    }

    void popUntilFirstClosesEveryPageAboveTheFirst()
    {
        NavigatorFixture f;
        QPointer<QWidget> a = new NamedPage(u"a"_s);
        QPointer<QWidget> b = new NamedPage(u"b"_s);
        // Both tasks stay open while further pages cover their own, so a single call later has to
        // answer two waiting callers.
        auto resultA = f.navigator->push<int>(a);
        auto resultB = f.navigator->push<int>(b);
        f.navigator->pushNamed(u"/cart"_s);
        // The first page, a, b and the cart make 4.
        QCOMPARE(f.navigator->depth(), 4);

        f.navigator->popUntilFirst();
        QCOMPARE(f.navigator->depth(), 1);
        QVERIFY(!f.navigator->canPop());
        QCOMPARE(f.navigator->currentPage(), f.first);
        QVERIFY(f.first->isVisible());
        QCOMPARE(runSync(std::move(resultA)), std::nullopt);
        QCOMPARE(runSync(std::move(resultB)), std::nullopt);
        // The QPointers turn null when the pages are deleted, which may need a turn of the event
        // loop.
        QTRY_VERIFY(a.isNull() && b.isNull());

        f.navigator->pop(); // nothing to pop on the first page
        f.navigator->popUntilFirst();
        QCOMPARE(f.navigator->depth(), 1);
        QCOMPARE(f.navigator->currentPage(), f.first);
    }

    void aCoveredPageKeepsItsStateAndGetsItsFocusBack()
    {
        NavigatorFixture f;
        f.first->field->setFocus();
        // Typed rather than set, which also shows that the field really takes keys before it is
        // covered.
        QTest::keyClicks(f.first->field, u"kept"_s);
        QVERIFY(f.first->field->hasFocus());

        auto *cover = new NamedPage(u"cover"_s);
        f.navigator->push(cover);
        QVERIFY(!f.first->isVisible());
        // A hidden page must not keep the focus, or keys meant for the cover would reach it.
        QVERIFY(!f.first->field->hasFocus());
        QCOMPARE(f.first->field->text(), u"kept"_s);

        f.navigator->pop();
        QVERIFY(f.first->isVisible());
        QCOMPARE(f.first->field->text(), u"kept"_s);
        // The test sets no focus after the pop, so the navigator has to give it back itself.
        QVERIFY(f.first->field->hasFocus());
    }

    // Escape, Alt+Left and the Back key do what the page's back button does; a page that
    // asks before leaving still asks, a page that hides its way back stays, the first page
    // never goes, and a sheet over a page closes alone.
    void theKeyboardGoesBackAsTheBackButtonDoes_data()
    {
        // Key and modifiers travel as int columns and are turned back into their Qt types where
        // the key is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("Back") << int(Qt::Key_Back) << int(Qt::NoModifier);
    }

    void theKeyboardGoesBackAsTheBackButtonDoes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto press
            = [&](QWidget *on) { QTest::keyClick(on, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
        keyboardfocus::install(); // as the application does
        NavigatorFixture f;
        // Keyboard focus depends on the window being active, so this comes before any field is
        // focused.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        // A plain page without an app bar goes; its field's keys reach the navigator.
        auto *plain = new NamedPage(u"plain"_s);
        f.navigator->push(plain);
        plain->field->setFocus();
        press(plain->field);
        QCOMPARE(f.top(), u"first"_s);
        // The first page stays.
        f.first->field->setFocus();
        press(f.first->field);
        QCOMPARE(f.navigator->depth(), 1);

        // A page whose back button asks first: the key presses that button.
        auto *asking = new NamedPage(u"asking"_s);
        auto *bar = new AppBar(u"Asking"_s);
        int asked = 0;
        // The handler counts and does not pop. A page that stays with asked at 1 therefore shows
        // that the key went through the button and did not close the page directly.
        bar->setOnBack([&asked] { ++asked; });
        asking->layout()->addWidget(bar);
        f.navigator->push(asking);
        QVERIFY(bar->backButton()->isVisible());
        asking->field->setFocus();
        press(asking->field);
        QCOMPARE(asked, 1);
        QCOMPARE(f.top(), u"asking"_s);

        // A page that shows no way back stays.
        bar->setLeading(new QLabel(u"logo"_s));
        // The logo takes the place of the back button, which is how the page hides its way back.
        QVERIFY(!bar->backButton()->isVisible());
        press(asking->field);
        // The count stays at 1 and the page stays too, so the key neither pressed the hidden
        // button nor went round it.
        QCOMPARE(asked, 1);
        QCOMPARE(f.top(), u"asking"_s);

        // A sheet over a page closes alone; the page stays.
        auto *withSheet = new NamedPage(u"with sheet"_s);
        f.navigator->push(withSheet);
        auto *content = new QLineEdit;
        BottomSheet::open(withSheet, content);
        // The key is pressed once the sheet is found on top; pressed earlier, it could reach the
        // page.
        QVERIFY(waitUntil([&] { return ModalOverlay::topmost(withSheet) != nullptr; }));
        content->setFocus();
        press(content);
        QVERIFY(waitUntil([&] { return ModalOverlay::topmost(withSheet) == nullptr; }));
        QCOMPARE(f.top(), u"with sheet"_s);
        withSheet->field->setFocus();
        // A second press, now without a sheet, closes the page. The one below is still "asking",
        // as its handler never popped it.
        press(withSheet->field);
        QCOMPARE(f.top(), u"asking"_s);
    }

    void aPageThatDeletesItselfLeavesTheStack()
    {
        NavigatorFixture f;
        auto *page = new NamedPage(u"gone"_s);
        auto result = f.navigator->push<int>(page);
        // The page is deleted without any call to the navigator, which has to notice it, drop the
        // entry and answer the waiting caller with none.
        page->deleteLater();
        QTRY_COMPARE(f.navigator->depth(), 1);
        QCOMPARE(f.navigator->currentPage(), f.first);
        QVERIFY(f.first->isVisible());
        QCOMPARE(runSync(std::move(result)), std::nullopt);

        // Replacing the first page deletes the old one, and the first place stays.
        auto *second = new NamedPage(u"new first"_s);
        f.navigator->setFirstPage(second);
        // Gives the deletion of the old first page time to happen. If it were treated like the
        // deletion above, the depth would drop below 1.
        QTest::qWait(20);
        QCOMPARE(f.navigator->depth(), 1);
        QCOMPARE(f.navigator->currentPage(), second);
    }

    // The expected text is the name top() gives; "not found" marks the rows in which the navigator
    // cannot build the route's page.
    void namedRoutesCheckTheirArgument_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text argument") << u"/product"_s << QVariant(u"tea-pot"_s) << u"product tea-pot"_s;
        QTest::newRow("record argument")
            << u"/merchant-store"_s << QVariant::fromValue(Store { u"s9"_s }) << u"store s9"_s;
        QTest::newRow("no argument") << u"/cart"_s << QVariant() << u"cart"_s;
        // A route declared without an argument ignores the 5 and opens as usual.
        QTest::newRow("argument given to a route without one") << u"/cart"_s << QVariant(5) << u"cart"_s;
        QTest::newRow("optional map absent") << u"/admin"_s << QVariant() << u"admin 0"_s;
        QTest::newRow("optional map given")
            << u"/admin"_s << QVariant(QVariantMap { { u"tab"_s, 4 } }) << u"admin 4"_s;
        // The type has to match: 12 is not turned into the text "12".
        QTest::newRow("number where a text is required") << u"/product"_s << QVariant(12) << u"not found"_s;
        QTest::newRow("required argument missing") << u"/product"_s << QVariant() << u"not found"_s;
        QTest::newRow("text where a record is required")
            << u"/merchant-store"_s << QVariant(u"s9"_s) << u"not found"_s;
        // An optional argument may be absent, but one of another type is refused, and a hash is
        // not a map here.
        QTest::newRow("hash where a map is allowed")
            << u"/admin"_s << QVariant(QVariantHash { { u"tab"_s, 1 } }) << u"not found"_s;
        // The builder rejects the number 3, and its exception ends in the not-found page instead
        // of reaching the caller of pushNamed().
        QTest::newRow("a builder that throws")
            << u"/payment-handoff"_s << QVariant(QVariantMap { { u"orderId"_s, 3 } }) << u"not found"_s;
        QTest::newRow("unknown name") << u"/nowhere"_s << QVariant() << u"not found"_s;
        // Names are matched as whole texts, so a capital letter, a trailing slash or a query part
        // makes another name.
        QTest::newRow("capital letter") << u"/Product"_s << QVariant(u"x"_s) << u"not found"_s;
        QTest::newRow("trailing slash") << u"/product/"_s << QVariant(u"x"_s) << u"not found"_s;
        QTest::newRow("query part") << u"/product?x=1"_s << QVariant(u"x"_s) << u"not found"_s;
    }

    void namedRoutesCheckTheirArgument()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(QString, expected);
        NavigatorFixture f;
        // Has to come before the push that warns. Qt Test also fails a test whose announced
        // message never arrives, so this checks that the warning is given.
        if (expected == u"not found"_s)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^showing the not-found page"_s));
        f.navigator->pushNamed(route, argument);
        QCOMPARE(f.top(), expected);
        // The not-found page is pushed like any other, so the depth is 2 in each row.
        QCOMPARE(f.navigator->depth(), 2);
    }

    // A table lists its names in the order they were added; a name added again keeps its
    // first route and is listed once.
    void routeTableListsItsNamesOnce()
    {
        RouteTable routes;
        routes.add(u"/b"_s, [] { return new NamedPage(u"first b"_s); });
        routes.add<QString>(u"/a"_s, [](const QString &slug) { return new NamedPage(slug); });
        QTest::ignoreMessage(QtWarningMsg, "route /b is declared twice; the first declaration stays");
        routes.add(u"/b"_s, [] { return new NamedPage(u"second b"_s); });
        // The names are not sorted: /b was added first and stays first.
        QCOMPARE(routes.names(), (QStringList { u"/b"_s, u"/a"_s }));
        // The page is built outside any navigator and without a parent, so the unique_ptr has to
        // delete it.
        const std::unique_ptr<QWidget> page(routes.build(u"/b"_s, QVariant(), nullptr));
        QCOMPARE(dynamic_cast<NamedPage *>(page.get())->what, u"first b"_s);
    }

    void goHomeOnTheNotFoundPageReturnsToTheFirstPage()
    {
        NavigatorFixture f;
        f.navigator->pushNamed(u"/cart"_s);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^showing the not-found page"_s));
        // The number is refused where a text is required, yet the caller still holds a task that
        // must be answered.
        auto result = f.navigator->pushNamed<QString>(u"/product"_s, 12);
        QCOMPARE(f.top(), u"not found"_s);
        auto *home = f.navigator->currentPage()->findChild<QPushButton *>(u"notFoundGoHome"_s);
        QVERIFY(home);
        QTest::mouseClick(home, Qt::LeftButton);
        // The stack was first page, cart and not-found page. The button goes down past the cart
        // and not just one page back.
        QCOMPARE(f.navigator->depth(), 1);
        QCOMPARE(f.navigator->currentPage(), f.first);
        // The page that was shown in place of the product left without a value, so the caller gets
        // none.
        QCOMPARE(runSync(std::move(result)), std::nullopt);
    }

    void replacingTheTopPageAnswersWhoeverAwaitedIt_data()
    {
        // The function receives a ready-made page. Rows that replace by name build their own, so
        // they delete the given one, which would otherwise have no owner.
        QTest::addColumn<std::function<void(Navigator &, QWidget *)>>("replace");
        QTest::addColumn<QVariant>("expected"); // what the replaced page's awaiter gets; invalid: none
        QTest::addColumn<QString>("shown");
        using Replace = std::function<void(Navigator &, QWidget *)>;
        QTest::newRow("replaced without a value")
            << Replace([](Navigator &n, QWidget *page) { n.replace(page); }) << QVariant() << u"next"_s;
        QTest::newRow("replaced with a value")
            << Replace([](Navigator &n, QWidget *page) { n.replace(page, u"placed"_s); })
            << QVariant(u"placed"_s) << u"next"_s;
        // The replaced page was awaited as QString, so the 3 is dropped and the caller gets none,
        // as with pop().
        QTest::newRow("replaced with a value of another type")
            << Replace([](Navigator &n, QWidget *page) { n.replace(page, 3); }) << QVariant() << u"next"_s;
        QTest::newRow("replaced by a route") << Replace([](Navigator &n, QWidget *page) {
            delete page;
            n.replaceNamed(u"/product"_s, u"tea-pot"_s);
        }) << QVariant() << u"product tea-pot"_s;
        QTest::newRow("replaced by a route that refuses its argument")
            << Replace([](Navigator &n, QWidget *page) {
                   // The route cannot be built, but the old page is still replaced, by the
                   // not-found page, and its caller is still answered.
                   delete page;
                   QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^showing the not-found page"_s));
                   n.replaceNamed(u"/product"_s, 12);
               })
            << QVariant() << u"not found"_s;
    }

    void replacingTheTopPageAnswersWhoeverAwaitedIt()
    {
        QFETCH(std::function<void(Navigator &, QWidget *)>, replace);
        QFETCH(QVariant, expected);
        QFETCH(QString, shown);
        NavigatorFixture f;
        auto *below = new NamedPage(u"cart"_s);
        f.navigator->push(below);
        QPointer<QWidget> replaced = new NamedPage(u"checkout"_s);
        QCoro::Task<std::optional<QString>> awaited = f.navigator->push<QString>(replaced);
        // Created after the pushes, so it counts the replacement alone.
        SignalCounter stackChanges(f.navigator, &Navigator::stackChanged);

        replace(*f.navigator, new NamedPage(u"next"_s));
        // One signal for the whole exchange: listeners do not see the state between closing the
        // old page and showing the new one.
        QCOMPARE(stackChanges.count(), 1);
        // First page, cart and the new page make 3, the same depth as before the replacement.
        QCOMPARE(f.navigator->depth(), 3);
        QCOMPARE(f.top(), shown);
        const std::optional<QString> value = runSync(std::move(awaited));
        QCOMPARE(value.has_value(), expected.isValid());
        if (value)
            QCOMPARE(*value, expected.toString());
        QTRY_VERIFY(replaced.isNull());

        // Back leads past the closed page, to the one below it.
        f.navigator->pop();
        // The replaced page is not left in the stack, so a single pop leads to the cart.
        QCOMPARE(f.navigator->currentPage(), below);
    }

    void aReplacementGivesItsOwnResultAndNeverClosesTheFirstPage()
    {
        NavigatorFixture f;
        auto *product = new NamedPage(u"product a"_s);
        f.navigator->push(product);
        auto *other = new NamedPage(u"product b"_s);
        // The result type belongs to the new page: this task is answered when other leaves, not by
        // the replacement itself.
        QCoro::Task<std::optional<int>> fromOther = f.navigator->replace<int>(other);
        QCOMPARE(f.navigator->currentPage(), other);
        f.navigator->pop(4);
        QCOMPARE(runSync(std::move(fromOther)), std::optional<int>(4));
        // The product page was closed by the replacement, so popping the other one leads straight
        // to the first page.
        QCOMPARE(f.navigator->currentPage(), f.first);

        // On the first page there is nothing to close: the page is pushed above it.
        f.navigator->replace(new NamedPage(u"orders"_s));
        QCOMPARE(f.navigator->depth(), 2);
        // Positions count from the bottom, so 0 is the first page, which is still there.
        QCOMPARE(f.navigator->pageAt(0), f.first);
        QCOMPARE(f.top(), u"orders"_s);
    }

    void pushAboveFirstClosesEveryPageAboveTheFirstAndNeverShowsIt()
    {
        NavigatorFixture f;
        f.first->field->setFocus();
        QPointer<QWidget> checkout = new NamedPage(u"checkout"_s);
        QPointer<QWidget> handoff = new NamedPage(u"payment"_s);
        auto fromCheckout = f.navigator->push<QString>(checkout);
        auto fromHandoff = f.navigator->push<QString>(handoff);
        // Starts counting while the first page is covered, so any Show event from here on means
        // that it came into view.
        testsupport::EventCounter firstPageShown(f.first, QEvent::Show);
        SignalCounter stackChanges(f.navigator, &Navigator::stackChanged);

        auto fromOrder = f.navigator->pushNamedAboveFirst<bool>(u"/product"_s, u"order-1"_s);
        // Two pages close and one opens, and this is still announced as one change.
        QCOMPARE(stackChanges.count(), 1);
        // Popping down to the first page and then pushing would show it for a moment; the count of
        // 0 rules that out.
        QCOMPARE(firstPageShown.count(), 0);
        QCOMPARE(f.navigator->depth(), 2);
        QCOMPARE(f.navigator->pageAt(0), f.first);
        QCOMPARE(f.top(), u"product order-1"_s);
        // Both closed pages had a waiting caller, and each is answered with none.
        QCOMPARE(runSync(std::move(fromCheckout)), std::nullopt);
        QCOMPARE(runSync(std::move(fromHandoff)), std::nullopt);
        QTRY_VERIFY(checkout.isNull() && handoff.isNull());

        f.navigator->pop(true);
        QCOMPARE(runSync(std::move(fromOrder)), std::optional<bool>(true));
        QCOMPARE(f.navigator->currentPage(), f.first);
        // The focus remembered when the first page was covered survives the exchange of the pages
        // above it.
        QVERIFY(f.first->field->hasFocus());

        // From the first page itself it is a plain push.
        f.navigator->pushAboveFirst(new NamedPage(u"orders"_s));
        QCOMPARE(f.navigator->depth(), 2);
        QCOMPARE(f.top(), u"orders"_s);
    }

    void aTypedRoutePushGivesTheResult()
    {
        NavigatorFixture f;
        // The template argument is the type of the result, while the Store is the argument for the
        // route's builder; the two are independent.
        auto result = f.navigator->pushNamed<bool>(u"/merchant-store"_s, Store { u"s1"_s });
        QCOMPARE(f.top(), u"store s1"_s);
        f.navigator->pop(true);
        QCOMPARE(runSync(std::move(result)), std::optional<bool>(true));
    }
};

KESTOVA_TEST(NavigatorTest)
#include "navigator_test.moc"
