#include "support/test_registry.h"
#include "support/wait_until.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/navigator.h"
#include "toolkit/provider_scope.h"
#include "toolkit/screen.h"
#include "utils/helpers/change_notifier.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class CounterProvider : public ChangeNotifier
{
public:
    int value = 0;
    void increment()
    {
        ++value;
        notifyListeners();
    }
};

// A screen with a text field, a long scrolling column and a label bound to the provider.
class CounterScreen : public Screen
{
public:
    int builds = 0;
    int rebuilds = 0;
    int firstFrames = 0;
    QLineEdit *field = nullptr;
    QScrollArea *scroll = nullptr;
    QLabel *label = nullptr;

protected:
    void build() override
    {
        ++builds;
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName(u"name"_s);
        label = new QLabel(this);
        scroll = new QScrollArea(this);
        auto *column = new QWidget;
        column->setMinimumHeight(3000);
        scroll->setWidget(column);
        layout->addWidget(field);
        layout->addWidget(label);
        layout->addWidget(scroll, 1);
    }
    void rebuild() override
    {
        ++rebuilds;
        label->setText(QString::number(watch<CounterProvider>().value));
        watch<CounterProvider>(); // watching twice still rebuilds once per notification
    }
    void firstFrame() override { ++firstFrames; }
    void startVisit() override
    {
        ++visits;
        field->clear();
    }

public:
    int visits = 0;
};

// A screen that follows a notifier of its own, made as its child.
class OwnListScreen : public Screen
{
public:
    CounterProvider *own = nullptr;
    int rebuilds = 0;

protected:
    void build() override
    {
        own = new CounterProvider;
        own->setParent(this);
        listen(*own);
    }
    void rebuild() override { ++rebuilds; }
};

// A screen whose coroutine waits for something that finishes after the screen is gone.
class WaitingScreen : public Screen
{
public:
    // Where the coroutine reports; outlives the screen.
    struct Outcome
    {
        bool resumed = false;
        bool sawScreen = false;
        bool touchedScreenAfterwards = false;
    };

    QCoro::Task<> waitForSheet(Outcome *outcome)
    {
        QPointer self(this);
        const std::optional<QString> answer
            = co_await BottomSheet::present<QString>(this, new QLabel(u"sheet"_s));
        outcome->resumed = true;
        if (!self)
            co_return;
        outcome->sawScreen = true;
        _answer = answer.value_or(QString());
        outcome->touchedScreenAfterwards = true;
    }

    QCoro::Task<> waitFor(PendingResult later, Outcome *outcome)
    {
        QPointer self(this);
        co_await later;
        outcome->resumed = true;
        if (!self)
            co_return;
        outcome->sawScreen = true;
        _answer = u"late"_s;
        outcome->touchedScreenAfterwards = true;
    }

protected:
    void build() override { new QVBoxLayout(this); }

private:
    QString _answer;
};

} // namespace

class ScreenTest : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        CounterProvider holder;
        ProviderScope scope;
        QWidget window;
        Navigator *navigator = nullptr;

        Fixture()
        {
            scope.provide<CounterProvider>(holder);
            scope.attach(&window);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            navigator = new Navigator(&window);
            layout->addWidget(navigator);
            window.resize(400, 500);
        }
    };

private Q_SLOTS:
    void notificationsWithinOneTurnGiveOneRebuildAndKeepWhatTheUserDid()
    {
        Fixture f;
        auto *screen = new CounterScreen;
        f.navigator->setFirstPage(screen);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(screen->builds, 1);
        QCOMPARE(screen->rebuilds, 1); // right after build

        screen->field->setFocus();
        QTest::keyClicks(screen->field, u"typed"_s);
        screen->field->setCursorPosition(2);
        screen->scroll->verticalScrollBar()->setValue(700);
        QLineEdit *fieldBefore = screen->field;

        f.holder.increment();
        f.holder.increment();
        f.holder.increment();
        QCOMPARE(screen->rebuilds, 1); // nothing runs inside the notifications
        QCoreApplication::processEvents();
        QCOMPARE(screen->rebuilds, 2);
        QCOMPARE(screen->label->text(), u"3"_s);
        QCoreApplication::processEvents();
        QCOMPARE(screen->rebuilds, 2);

        QCOMPARE(screen->builds, 1);
        QCOMPARE(screen->field, fieldBefore);
        QCOMPARE(screen->field->text(), u"typed"_s);
        QCOMPARE(screen->field->cursorPosition(), 2);
        QVERIFY(screen->field->hasFocus());
        QCOMPARE(screen->scroll->verticalScrollBar()->value(), 700);

        // An explicit request coalesces with a notification in the same turn.
        screen->markNeedsRebuild();
        f.holder.increment();
        QCoreApplication::processEvents();
        QCOMPARE(screen->rebuilds, 3);
    }

    // The child goes after the screen's own part is gone: the screen must not hear of it.
    void aScreenListeningToItsOwnChildClosesCleanly()
    {
        Fixture f;
        f.window.show();
        auto *screen = new OwnListScreen;
        f.navigator->push(screen);
        QVERIFY(testsupport::waitUntil([&] { return screen->rebuilds == 1; }));
        screen->own->increment();
        QVERIFY(testsupport::waitUntil([&] { return screen->rebuilds == 2; }));
        delete screen; // under the sanitizers a late notice to the gone screen fails here
        QCoreApplication::processEvents();
    }

    void firstFrameRunsOnceAfterTheScreenIsShown()
    {
        Fixture f;
        auto *screen = new CounterScreen;
        f.navigator->setFirstPage(screen);
        QCoreApplication::processEvents();
        QCOMPARE(screen->firstFrames, 0); // built, but never on screen
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_COMPARE(screen->firstFrames, 1);

        auto *cover = new CounterScreen;
        f.navigator->push(cover);
        QTRY_COMPARE(cover->firstFrames, 1);
        f.navigator->pop();
        QCoreApplication::processEvents();
        QCOMPARE(screen->firstFrames, 1); // uncovering is not a first frame
    }

    // A screen kept between visits (a workspace's tab out of sight): its holders' changes
    // cost nothing while it is hidden, and it shows them at once when it shows again; a
    // new visit starts it over and loads again after the frame, as a new screen would,
    // with no second build.
    void aKeptScreenWaitsWhileHiddenAndStartsEachVisit()
    {
        Fixture f;
        auto *kept = new CounterScreen;
        kept->keepBetweenVisits();
        auto *other = new CounterScreen; // not kept: hidden, it rebuilds as before
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(kept);
        layout->addWidget(other);
        f.navigator->setFirstPage(page);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_COMPARE(kept->firstFrames, 1);
        QTest::keyClicks(kept->field, u"typed"_s);

        kept->hide();
        other->hide();
        const int keptBefore = kept->rebuilds;
        const int otherBefore = other->rebuilds;
        f.holder.increment();
        f.holder.increment();
        QCoreApplication::processEvents();
        QCOMPARE(kept->rebuilds, keptBefore);
        QCOMPARE(other->rebuilds, otherBefore + 1);
        QCOMPARE(kept->label->text(), u"0"_s);

        kept->visitAgain();
        kept->show();
        QCOMPARE(kept->rebuilds, keptBefore + 1); // shown with what changed, before its paint
        QCOMPARE(kept->label->text(), u"2"_s);
        QCOMPARE(kept->visits, 1);
        QVERIFY(kept->field->text().isEmpty());
        QTRY_COMPARE(kept->firstFrames, 2);
        QCOMPARE(kept->builds, 1);
        QCoreApplication::processEvents();
        QCOMPARE(kept->rebuilds, keptBefore + 1);
    }

    void aScreenClosedWhileItsCoroutineWaitsIsNotTouched_data()
    {
        QTest::addColumn<bool>("viaSheet");
        QTest::newRow("a sheet of its own, gone with its page") << true;
        QTest::newRow("work that ends after the page is gone") << false;
    }

    void aScreenClosedWhileItsCoroutineWaitsIsNotTouched()
    {
        QFETCH(bool, viaSheet);
        Fixture f;
        f.navigator->setFirstPage(new CounterScreen);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));

        auto *screen = new WaitingScreen;
        QPointer<WaitingScreen> watcher(screen);
        f.navigator->push(screen);
        WaitingScreen::Outcome outcome;
        PendingResult later;
        QCoro::Task<> task = viaSheet ? screen->waitForSheet(&outcome) : screen->waitFor(later, &outcome);
        QVERIFY(!outcome.resumed);

        f.navigator->pop();
        QTRY_VERIFY(watcher.isNull()); // the page and everything on it are deleted
        later.complete(QVariant(1));
        QTRY_VERIFY(outcome.resumed);
        QVERIFY(!outcome.sawScreen);
        QVERIFY(!outcome.touchedScreenAfterwards);
        QVERIFY(task.isReady());
    }
};

KESTOVA_TEST(ScreenTest)
#include "screen_test.moc"
