/*
 * Checks how a GuardedAction runs a coroutine on behalf of a screen: the button is disabled while
 * the work waits, a failure is told in the message bar or wherever the caller chose, and the
 * caller gets false or no value when the work failed or the screen is gone. The work waits on a
 * Held, which plays the server and is shared between the operation and the test. A test usually
 * starts the run, looks at the waiting state or closes the screen, answers the Held, and then
 * collects the outcome with runSync. That order matters, because an operation waiting on an
 * unanswered Held cannot finish.
 */
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/pending_result.h"
#include "toolkit/screen.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testsupport::runSync;

namespace {

// A request held open until the test answers it, as a provider's operation would be.
struct Held
{
    // Completed with an empty value in both cases; the operation learns whether it failed from
    // failure, not from this result.
    PendingResult released;
    // Counts the calls that really reached the operation, which shows whether a refused run or a
    // press on a disabled button had no effect.
    int started = 0;
    std::function<void()> failure; // throws the failure when set

    // An answer is meant for one operation: the tests take a fresh Held, or reset this one, before
    // the next.
    void succeed() { released.complete(QVariant()); }
    void fail(std::function<void()> thrower)
    {
        // Stored before the release, because completing may resume the waiting coroutine, which
        // looks at failure right after its wait. The thrower is called there, so the exception
        // leaves through the operation's task and not through the test.
        failure = std::move(thrower);
        released.complete(QVariant());
    }
};

// Provider-like operations: parameters by value, the state through a shared pointer.
QCoro::Task<> saveRecord(std::shared_ptr<Held> held)
{
    // A QCoro task starts at the call and runs to its first real wait, so the count is already
    // raised when the caller gets the task back.
    ++held->started;
    // The coroutine has its own copy of the shared pointer, so the Held lives through the wait
    // even when the test lets go of its own.
    co_await held->released;
    if (held->failure)
        held->failure();
}

// Waits through saveRecord, so the same Held steers it: a failure passes out of the co_await and
// no text is returned, while a success with "EID" gives "coupon EID".
QCoro::Task<QString> createCoupon(std::shared_ptr<Held> held, QString code)
{
    co_await saveRecord(held);
    co_return u"coupon "_s + code;
}

// A page with one save button guarded by a GuardedAction.
class SaveScreen : public Screen
{
public:
    // Where a run reports; it outlives the screen.
    struct Outcome
    {
        // Stays empty until run() has come back, so a coroutine that never resumed differs from
        // one that was told false.
        std::optional<bool> succeeded;
        bool touchedTheScreenAfterwards = false;
    };

    // Set in build(), as is saving, so both are null until the screen has been built.
    QPushButton *button = nullptr;
    GuardedAction *saving = nullptr;

    // The coroutine holds a plain this, which dangles if the screen is deleted during the wait.
    // After the co_await it may use its own locals and outcome, and members only when the result
    // is true.
    QCoro::Task<> saveWith(std::shared_ptr<Held> held, Outcome *outcome)
    {
        // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
        const auto save = [held] { return saveRecord(held); };
        const bool succeeded = co_await saving->run(save);
        // Written before the branch, so that a false is recorded as well.
        outcome->succeeded = succeeded;
        if (!succeeded)
            co_return; // failed or closed: the screen is not touched
        outcome->touchedTheScreenAfterwards = true;
        button->setText(u"Saved"_s);
    }

protected:
    void build() override
    {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(u"Save"_s, this);
        layout->addWidget(button);
        // The guard belongs to the screen and goes with it; the button is the one it disables
        // during a run.
        saving = new GuardedAction(this, button);
    }
};

// The worked example of a form sheet: a Screen as the content of a bottom sheet, its
// guard as the saving flag; success closes the sheet with the new coupon, a failure
// keeps the sheet and its entries and shows the message.
class CouponSheet : public Screen
{
public:
    explicit CouponSheet(std::shared_ptr<Held> server)
        : _server(std::move(server))
    { }

    QLineEdit *code = nullptr;
    QPushButton *saveButton = nullptr;
    // Lets the test wait for a rebuild that really happened during a save; without it, a button
    // that is still disabled would prove little about rebuild().
    int rebuildsWhileSaving = 0;

protected:
    void build() override
    {
        auto *layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        code->setObjectName(u"couponCode"_s);
        saveButton = new QPushButton(u"Save"_s, this);
        saveButton->setObjectName(u"couponSave"_s);
        layout->addWidget(code);
        layout->addWidget(saveButton);
        _saving = new GuardedAction(this, saveButton);
        // A signal handler cannot await, so the task is handed to detach() and runs on with nobody
        // waiting for it.
        connect(saveButton, &QPushButton::clicked, this, [this] { detach(_save()); });
    }

    // The guard and this method both set the enabled state of the same button. With text in the
    // field, leaving out isRunning() would enable it again on a rebuild in the middle of a save.
    void rebuild() override
    {
        // The screen's own rule for its button includes the guard.
        saveButton->setEnabled(!code->text().trimmed().isEmpty() && !_saving->isRunning());
        if (_saving->isRunning())
            ++rebuildsWhileSaving;
    }

private:
    // No value covers a failed save, a refused second run and a sheet that closed meanwhile; in
    // each case the coroutine ends without using its members.
    QCoro::Task<> _save()
    {
        // The text is trimmed and copied when the button is pressed, so later typing cannot change
        // the request. An entry of "  EID25 " sends "EID25" and stays as typed in the field.
        const auto create
            = [server = _server, input = code->text().trimmed()] { return createCoupon(server, input); };
        const std::optional<QString> saved = co_await _saving->run(create);
        if (!saved)
            co_return;
        // A value means the sheet is still there, so this may be used. The text goes to whoever
        // awaits present(), and the sheet closes.
        ModalOverlay::of(this)->complete(*saved);
    }

    // The same object as the test's: the test answers a save through it and resets it in place for
    // the next one.
    std::shared_ptr<Held> _server;
    GuardedAction *_saving = nullptr;
};

// A navigator in a shown window with the screen on a page above the first one.
struct GuardedActionFixture
{
    QWidget window;
    Navigator *navigator = nullptr;
    // Handed to the navigator by push(), so the fixture does not delete it. The pointer dangles
    // once a test has popped the page and it is deleted, which is why those tests watch it with a
    // QPointer.
    SaveScreen *screen = new SaveScreen;

    GuardedActionFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        // The first page goes in before the screen, which gives pop() a page to return to.
        navigator->setFirstPage(new QLabel(u"home"_s));
        navigator->push(screen);
        window.resize(480, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Looked up from the window, so it can still be asked after the screen is deleted.
    MessageBar &bar() { return MessageBar::of(&window); }
};

using Thrower = std::function<void()>;

// How a test asks a failure to be told.
enum class Telling { asItIs, worded, elsewhere, wordedElsewhere, quietly, pageWords };

} // namespace

// Needed for the two types to be columns of test data; the macro has to stand at global scope,
// outside the namespace above.
Q_DECLARE_METATYPE(Thrower)
Q_DECLARE_METATYPE(Telling)

class GuardedActionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this first and then runs the slot of the same name once for each row.
    void theCallerLearnsWhetherTheActionSucceeded_data()
    {
        QTest::addColumn<Thrower>("failure"); // none: success
        QTest::addColumn<QString>("message"); // the message bar's text; empty: none shown
        QTest::newRow("success") << Thrower() << QString();
        QTest::newRow("the server refused")
            << Thrower([] { throw ApiException(u"Coupon code already exists."_s, 400); })
            << u"Coupon code already exists."_s;
        // The text of an exception that is not an ApiException stays out of the bar: "socket
        // closed" gives way to the generic error text.
        QTest::newRow("any other failure")
            << Thrower([] { throw std::runtime_error("socket closed"); }) << genericErrorText();
    }

    void theCallerLearnsWhetherTheActionSucceeded()
    {
        QFETCH(Thrower, failure);
        QFETCH(QString, message);
        GuardedActionFixture f;
        auto held = std::make_shared<Held>();
        int runningChanges = 0;
        // Connected before the run, or the change at its start would be missed.
        QObject::connect(f.screen->saving, &GuardedAction::runningChanged,
                         [&runningChanges] { ++runningChanges; });

        QCoro::Task<bool> run = f.screen->saving->run([held] { return saveRecord(held); });
        QCOMPARE(held->started, 1); // started at once
        QVERIFY(f.screen->saving->isRunning());
        QVERIFY(!f.screen->button->isEnabled());
        if (failure)
            held->fail(failure);
        else
            held->succeed();
        // An empty Thrower converts to false, so the success row expects true and the others
        // false.
        QCOMPARE(runSync(std::move(run)), !failure);
        QVERIFY(!f.screen->saving->isRunning());
        QVERIFY(f.screen->button->isEnabled());
        // One change when the run starts and one when it ends.
        QCOMPARE(runningChanges, 2);
        QCOMPARE(f.bar().isShowing(), !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(f.bar().text(), message);
            QVERIFY(f.bar().isError());
        }
    }

    // An action that gives a value answers with an optional instead of a bool, and a failure is
    // the empty optional.
    void anActionWithAValueGivesItOrNone()
    {
        GuardedActionFixture f;
        auto held = std::make_shared<Held>();
        auto run = f.screen->saving->run([held] { return createCoupon(held, u"EID"_s); });
        held->succeed();
        QCOMPARE(runSync(std::move(run)), std::optional<QString>(u"coupon EID"_s));

        // The first Held is already answered. The guard is the same one, so this also shows that
        // it is free again after a success.
        held = std::make_shared<Held>();
        run = f.screen->saving->run([held] { return createCoupon(held, u"EID"_s); });
        held->fail([] { throw ApiException(u"Expired"_s); });
        QCOMPARE(runSync(std::move(run)), std::nullopt);
        QCOMPARE(f.bar().text(), u"Expired"_s);
    }

    void aSecondRunWhileOneRunsStartsNothing()
    {
        GuardedActionFixture f;
        auto held = std::make_shared<Held>();
        QCoro::Task<bool> first = f.screen->saving->run([held] { return saveRecord(held); });
        QCoro::Task<bool> second = f.screen->saving->run([held] { return saveRecord(held); });
        QVERIFY(!runSync(std::move(second))); // at once, while the first still runs
        QCOMPARE(held->started, 1);
        // The refused run must not clear the running state that belongs to the first.
        QVERIFY(f.screen->saving->isRunning());
        held->succeed();
        QVERIFY(runSync(std::move(first)));

        // Once it ended the action can run again.
        auto next = std::make_shared<Held>();
        QCoro::Task<bool> third = f.screen->saving->run([next] { return saveRecord(next); });
        QCOMPARE(next->started, 1);
        next->succeed();
        QVERIFY(runSync(std::move(third)));
    }

    void anActionThatFailsBeforeItStartsIsReportedToo()
    {
        GuardedActionFixture f;
        // The body has no co_await or co_return, so this is a plain function that throws at the
        // call, before any task exists. A coroutine would have kept the exception in its task, so
        // run() has to handle the call itself as well as the wait.
        const auto broken = []() -> QCoro::Task<> { throw ApiException(u"Not signed in"_s, 401); };
        QVERIFY(!runSync(f.screen->saving->run(broken)));
        QCOMPARE(f.bar().text(), u"Not signed in"_s);
        QVERIFY(!f.screen->saving->isRunning());
        QVERIFY(f.screen->button->isEnabled());
    }

    void aScreenClosedWhileTheActionWaitsIsNotTouched_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("the action succeeds afterwards") << false;
        QTest::newRow("the action fails afterwards") << true;
    }

    void aScreenClosedWhileTheActionWaitsIsNotTouched()
    {
        QFETCH(bool, fails);
        GuardedActionFixture f;
        auto held = std::make_shared<Held>();
        SaveScreen::Outcome outcome;
        QPointer<SaveScreen> watcher(f.screen);
        QCoro::Task<> saving = f.screen->saveWith(held, &outcome);

        f.navigator->pop();
        // The deletion may be left to the event loop, hence the wait. The Held is answered after
        // it, so the coroutine resumes when the screen no longer exists.
        QTRY_VERIFY(watcher.isNull()); // the screen, its button and its guard are deleted
        if (fails)
            held->fail([] { throw ApiException(u"Server error"_s); });
        else
            held->succeed();
        runSync(std::move(saving));
        // False and not empty, so the coroutine did resume. It is false in the row where the
        // action succeeds too, since the screen was closed.
        QCOMPARE(outcome.succeeded, std::optional<bool>(false));
        QVERIFY(!outcome.touchedTheScreenAfterwards);
        QVERIFY(!f.bar().isShowing()); // nobody is left to read it
        QCOMPARE(held->started, 1); // the action itself ran to its end
    }

    void aOneOffActionNeedsNoGuardObject()
    {
        GuardedActionFixture f;
        auto held = std::make_shared<Held>();
        // The operation is called here and once() receives its task, already started, whereas
        // run() takes a function so that it can refuse before anything starts.
        QCoro::Task<bool> done = GuardedAction::once(f.screen, saveRecord(held));
        held->fail([] { throw ApiException(u"Ticket is closed"_s); });
        QVERIFY(!runSync(std::move(done)));
        QCOMPARE(f.bar().text(), u"Ticket is closed"_s);

        held = std::make_shared<Held>();
        QCoro::Task<std::optional<QString>> created
            = GuardedAction::once(f.screen, createCoupon(held, u"A"_s));
        // Clears the message of the failure above, so that the last check speaks for the success
        // alone.
        f.bar().hideMessage();
        held->succeed();
        QCOMPARE(runSync(std::move(created)), std::optional<QString>(u"coupon A"_s));
        QVERIFY(!f.bar().isShowing());
    }

    void aFailureIsToldAsTheCallerSays_data()
    {
        QTest::addColumn<Telling>("telling");
        QTest::addColumn<bool>("once"); // a one-off action, else a guard's run
        QTest::addColumn<QString>("inTheBar"); // empty: the bar stays hidden
        QTest::addColumn<QString>("elsewhere"); // what the caller's place got; empty: nothing
        const QString refusal = u"Driver has active shipments"_s;
        const QString named = u"Failed to ban driver: "_s + refusal;
        // Six ways of telling for each of the two kinds make twelve rows, so run() and once() are
        // held to the same behaviour.
        for (const bool once : { false, true }) {
            const char *kind = once ? "once" : "run";
            QTest::addRow("%s, as it is", kind) << Telling::asItIs << once << refusal << QString();
            QTest::addRow("%s, worded", kind) << Telling::worded << once << named << QString();
            QTest::addRow("%s, elsewhere", kind) << Telling::elsewhere << once << QString() << refusal;
            QTest::addRow("%s, worded elsewhere", kind)
                << Telling::wordedElsewhere << once << QString() << named;
            // With both texts empty, the false result is the one trace of the failure.
            QTest::addRow("%s, quietly", kind) << Telling::quietly << once << QString() << QString();
            // The page's own words, in the language shown, whatever the server said.
            QTest::addRow("%s, in the page's words", kind)
                << Telling::pageWords << once << u"page's words"_s << QString();
        }
    }

    void aFailureIsToldAsTheCallerSays()
    {
        QFETCH(Telling, telling);
        QFETCH(bool, once);
        QFETCH(QString, inTheBar);
        QFETCH(QString, elsewhere);
        GuardedActionFixture f;
        QString received;
        int shown = 0;
        GuardedAction::Failure failure;
        if (telling == Telling::worded || telling == Telling::wordedElsewhere)
            failure.wording = [](const QString &text) { return u"Failed to ban driver: "_s + text; };
        // With show set, the words go to it instead of the bar. When wording is set too, show
        // receives the worded text, not the server's.
        if (telling == Telling::elsewhere || telling == Telling::wordedElsewhere)
            failure.show = [&](const QString &words) {
                received = words;
                ++shown;
            };
        // Replaces the whole Failure, which is still untouched for this value of telling.
        if (telling == Telling::quietly)
            failure = GuardedAction::quietly();
        if (telling == Telling::pageWords) {
            failure.failureText = u"notifications_mark_read_failed"_s;
            // The row holds a marker, because the translation is looked up through a screen. The
            // check after it makes sure the key has a translation, since comparing with a bare key
            // would prove nothing.
            inTheBar = AppLocalizations::of(f.screen).t(failure.failureText);
            QVERIFY(!inTheBar.isEmpty() && inTheBar != failure.failureText);
        }

        auto held = std::make_shared<Held>();
        QCoro::Task<bool> done;
        if (once) {
            done = GuardedAction::once(f.screen, saveRecord(held), failure);
        } else {
            // No button is given, so this guard has none to disable.
            auto *guard = new GuardedAction(f.screen, nullptr, failure);
            done = guard->run([held] { return saveRecord(held); });
        }
        held->fail([] { throw ApiException(u"Driver has active shipments"_s, 409); });
        QVERIFY(!runSync(std::move(done)));
        QCOMPARE(f.bar().isShowing(), !inTheBar.isEmpty());
        if (!inTheBar.isEmpty()) {
            QCOMPARE(f.bar().text(), inTheBar);
            QVERIFY(f.bar().isError());
        }
        QCOMPARE(received, elsewhere);
        // Counted as well as compared, so that telling the same words twice would be noticed.
        QCOMPARE(shown, elsewhere.isEmpty() ? 0 : 1);

        // A success tells nothing anywhere.
        held = std::make_shared<Held>();
        f.bar().hideMessage();
        received.clear();
        // The rows for run() use once() here too; the same Failure is passed to show that its
        // parts stay unused on success.
        done = GuardedAction::once(f.screen, saveRecord(held), failure);
        held->succeed();
        QVERIFY(runSync(std::move(done)));
        QVERIFY(!f.bar().isShowing());
        QVERIFY(received.isEmpty());
    }

    void aFailureToldElsewhereWaitsForNobodyWhoLeft_data()
    {
        QTest::addColumn<bool>("once");
        QTest::newRow("run") << false;
        QTest::newRow("once") << true;
    }

    void aFailureToldElsewhereWaitsForNobodyWhoLeft()
    {
        QFETCH(bool, once);
        GuardedActionFixture f;
        QPointer<SaveScreen> watcher(f.screen);
        int worded = 0;
        int shown = 0;
        // Both parts may use the owner: they must not be called once it is gone.
        const GuardedAction::Failure failure { .wording =
                                                   [&worded](const QString &text) {
                                                       ++worded;
                                                       return text;
                                                   },
                                               .show = [&shown](const QString &) { ++shown; } };
        auto held = std::make_shared<Held>();
        QCoro::Task<bool> done;
        if (once) {
            done = GuardedAction::once(f.screen, saveRecord(held), failure);
        } else {
            auto *guard = new GuardedAction(f.screen, nullptr, failure);
            done = guard->run([held] { return saveRecord(held); });
        }
        // The owner leaves first and the failure comes after, so a callback made now would be made
        // for a deleted screen.
        f.navigator->pop();
        QTRY_VERIFY(watcher.isNull());
        held->fail([] { throw ApiException(u"Server error"_s); });
        // The caller still gets its answer, and the counts of zero show that neither callback was
        // called.
        QVERIFY(!runSync(std::move(done)));
        QCOMPARE(worded, 0);
        QCOMPARE(shown, 0);
        QVERIFY(!f.bar().isShowing());
    }

    void aFormSheetClosesOnSuccessAndKeepsItsEntriesOnFailure()
    {
        GuardedActionFixture f;
        auto server = std::make_shared<Held>();
        auto *sheet = new CouponSheet(server);
        // Stays open until the sheet completes it, so it also serves below as the sign that a
        // failure did not close the sheet.
        QCoro::Task<std::optional<QString>> result = BottomSheet::present<QString>(f.screen, sheet);
        QTRY_VERIFY(sheet->isVisible());
        QVERIFY(!sheet->saveButton->isEnabled()); // nothing typed yet
        testsupport::typeText(sheet->code, u"  EID25 "_s);
        // Nothing in the sheet reacts to typing, so the rebuild that enables the button is asked
        // for here.
        sheet->markNeedsRebuild();
        QTRY_VERIFY(sheet->saveButton->isEnabled());

        // Saving: the button is disabled, and pressing it again sends nothing more.
        testsupport::click(sheet->saveButton);
        QCOMPARE(server->started, 1);
        QVERIFY(!sheet->saveButton->isEnabled());
        // Waits until a rebuild has run during the save; before that, the next check would show
        // the guard's work alone.
        QTRY_VERIFY(sheet->rebuildsWhileSaving > 0);
        QVERIFY(!sheet->saveButton->isEnabled()); // the sheet's own rebuild keeps it so
        testsupport::click(sheet->saveButton);
        QCOMPARE(server->started, 1);

        // A failure keeps the sheet open with its entries and shows the server's message.
        server->fail([] { throw ApiException(u"Coupon code already exists."_s, 400); });
        // The save runs detached, so there is no task to collect and the bar is polled for its
        // end.
        QTRY_VERIFY(f.bar().isShowing());
        QCOMPARE(f.bar().text(), u"Coupon code already exists."_s);
        QVERIFY(!result.isReady());
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->code->text(), u"  EID25 "_s);
        QTRY_VERIFY(sheet->saveButton->isEnabled());

        // Success closes the sheet with the saved coupon.
        *server = Held();
        testsupport::click(sheet->saveButton);
        // The reset put the count back to 0, so 1 stands for the second save alone.
        QCOMPARE(server->started, 1);
        server->succeed();
        // The result carries the trimmed code, although the field kept its spaces.
        QCOMPARE(runSync(std::move(result)), std::optional<QString>(u"coupon EID25"_s));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included at the end, after
// the class is defined.
KESTOVA_TEST(GuardedActionTest)
#include "guarded_action_test.moc"
