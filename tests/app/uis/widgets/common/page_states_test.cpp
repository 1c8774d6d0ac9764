// A page's states: every change from one state to another shows exactly that state's
// part; the failure's retry runs the page's own load and the empty state's action its
// own; a change of look and language while a state shows reaches its colours and its
// keyed texts without the page setting anything again; a page following its holder's
// load never shows an empty list for a failed first load, and tells each failure over
// shown data once in the message bar.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/message_bar.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using State = PageStates::State;

// Lets the tables below carry a State through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(PageStates::State)

namespace {

// Both the transition table (6 x 6 = 36 rows) and the look and language table are built from this
// list, so a state missing here is tested by neither.
const QList<State> allStates { State::blank, State::loading,     State::failed,
                               State::empty, State::unavailable, State::content };

// A shown window holding one PageStates and its content label. The retry and the empty state's
// action only add to counters, so a test can tell how often each was run without any real load.
// Both handlers keep a pointer to this object, so it has to stay where it was made.
struct StatesPage
{
    QWidget window;
    PageStates *states = new PageStates;
    QLabel *content = new QLabel(u"the list"_s);
    int loads = 0;
    int actions = 0;

    explicit StatesPage(const QString &locale = u"en"_s)
    {
        AppLocalizations::provide(&window, locale);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(states);
        // The prefix of the parts' object names: shownParts() and partOf() look for
        // "ordersLoading", "ordersError" and so on, and would find nothing under another prefix.
        states->setPartNames(u"orders"_s);
        states->setContent(content);
        states->setOnRetry([this] { ++loads; });
        window.resize(480, 720);
        window.show();
    }

    // Puts the page in a state through the call a real page would use, with fixed texts that the
    // tests compare against later.
    void show(State state)
    {
        switch (state) {
        case State::blank:
            states->showBlank();
            break;
        case State::loading:
            states->showLoading();
            break;
        case State::failed:
            states->showFailed(u"The server is resting."_s);
            break;
        case State::empty:
            // Title and action are given as keys and the message as plain text on purpose: after a
            // change of language the first two must be translated anew, while the message must
            // stay as it is.
            states->showEmpty({ .icon = u"receipt_long"_s,
                                .titleKey = u"no_chat_rooms"_s,
                                .message = u"Orders you place show here."_s,
                                .actionKey = u"retry"_s,
                                .onAction = [this] { ++actions; } });
            break;
        case State::unavailable:
            states->showUnavailable();
            break;
        case State::content:
            states->showContent();
            break;
        }
    }

    // The part of each state that is on screen now.
    QStringList shownParts() const
    {
        // A part that was never made is not found and counts as not shown, just like a hidden one.
        // The names come out in the fixed order of this list, with the content last.
        QStringList shown;
        for (const QString &name :
             { u"ordersLoading"_s, u"ordersError"_s, u"ordersEmpty"_s, u"ordersUnavailable"_s }) {
            auto *part = window.findChild<QWidget *>(name);
            if (part && part->isVisible())
                shown.append(name);
        }
        if (content->isVisible())
            shown.append(u"content"_s);
        return shown;
    }

    // The new values are in place before the event goes out, so whatever answers it reads the new
    // look and language. sendEvent delivers before it returns, so the caller can check the page
    // straight away.
    void switchTo(const QString &locale, bool dark)
    {
        darkModeActive = dark;
        AppTheme::apply(locale);
        AppLocalizations::provide(&window, locale);
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&window, &changed);
    }
};

// The name shownParts() reports for a state. Blank has no part and gives an empty string, which
// callers must turn into an empty list and not into a list holding an empty name.
QString partOf(State state)
{
    switch (state) {
    case State::loading:
        return u"ordersLoading"_s;
    case State::failed:
        return u"ordersError"_s;
    case State::empty:
        return u"ordersEmpty"_s;
    case State::unavailable:
        return u"ordersUnavailable"_s;
    case State::content:
        return u"content"_s;
    case State::blank:
        break;
    }
    return {};
}

// One look at a holder, written "data busy unstarted error=Down" (any of them, in any
// order; "-" for nothing at all).
PageStates::Load loadOf(const QString &look)
{
    // Only the empty state's title is set up front; the words then switch on the rest. "-" matches
    // no branch, so it stands for a load that ended with neither data nor error.
    PageStates::Load load { .empty = { .titleKey = u"no_orders"_s } };
    // Splitting at spaces limits an error to one word: "data error=Down" sets hasData and the
    // error "Down", the six characters of "error=" being cut off.
    for (const QString &word : look.split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"data")
            load.hasData = true;
        else if (word == u"busy")
            load.busy = true;
        else if (word == u"unstarted")
            load.started = false;
        else if (word.startsWith(u"error="))
            load.error = word.mid(6);
    }
    return load;
}

} // namespace

class PageStatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, also when a check failed
    // halfway, so a look changed by one row does not reach the next. Tests that compare English
    // texts therefore ask for English themselves.
    void cleanup()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    void everyTransition_data()
    {
        QTest::addColumn<State>("from");
        QTest::addColumn<State>("to");
        // The pairs include each state with itself, which is how showing the same state twice gets
        // tested.
        for (const State from : allStates)
            for (const State to : allStates)
                QTest::addRow("%d to %d", int(from), int(to)) << from << to;
    }

    void everyTransition()
    {
        QFETCH(State, from);
        QFETCH(State, to);
        StatesPage page;
        page.show(from);
        // Made after the first state is set, so it counts only the change from "from" to "to".
        QSignalSpy changes(page.states, &PageStates::stateChanged);
        page.show(to);
        QCOMPARE(page.states->state(), to);
        const QString part = partOf(to);
        // The whole list is compared, so a part left over from the earlier state fails the row as
        // surely as a missing one.
        QCOMPARE(page.shownParts(), part.isEmpty() ? QStringList() : QStringList { part });
        // Showing the current state again must not emit stateChanged.
        QCOMPARE(changes.size(), from == to ? 0 : 1);
    }

    // A page's own loading view goes with the page, whether the loading state ever
    // showed it or not, and a view replaced before it showed goes at once.
    void theLoadingViewGoesWithThePage_data()
    {
        QTest::addColumn<bool>("loadingShown");
        QTest::newRow("never shown") << false;
        QTest::newRow("shown") << true;
    }

    void theLoadingViewGoesWithThePage()
    {
        QFETCH(bool, loadingShown);
        // Neither widget is given a parent here, so it is up to the page to delete them. A
        // QPointer turns null once its widget is gone, which makes the deletion visible to the
        // checks.
        QPointer<QWidget> replaced = new QWidget;
        QPointer<QWidget> view = new QWidget;
        {
            // The inner block ends the page's life before the last check. The replaced view is
            // checked right after the second call, with no event loop in between, so a deletion
            // put off until later would not pass.
            PageStates states;
            states.setLoadingView(replaced);
            states.setLoadingView(view);
            QVERIFY(!replaced);
            if (loadingShown)
                states.showLoading();
            states.showContent();
        }
        QVERIFY(!view);
    }

    // Presses the retry twice, with a new failure in between, to show that the handler set once on
    // the page still runs exactly once per press after the text has changed.
    void theFailureRetriesThePagesLoad()
    {
        StatesPage page;
        page.states->showFailed(u"Timed out."_s);
        QCOMPARE(page.states->errorView()->message(), u"Timed out."_s);
        testsupport::click(page.states->errorView()->retryButton());
        QCOMPARE(page.loads, 1);
        // A later failure shows its own text in the same place.
        page.states->showFailed(u"Still down."_s);
        QCOMPARE(page.states->errorView()->message(), u"Still down."_s);
        testsupport::click(page.states->errorView()->retryButton());
        QCOMPARE(page.loads, 2);
    }

    void theEmptyStateActionIsOptional()
    {
        StatesPage page;
        page.show(State::empty);
        // emptyAction() gives null when the empty state has no action, hence the check before the
        // button is used.
        QPushButton *action = page.states->emptyAction();
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->text(), u"Retry"_s);
        testsupport::click(action);
        QCOMPARE(page.actions, 1);
        QCOMPARE(page.states->emptyView()->title(), AppLocalizations(u"en"_s).t(u"no_chat_rooms"_s));
        QCOMPARE(page.states->emptyView()->message(), u"Orders you place show here."_s);

        page.states->showEmpty(
            { .titleKey = u"no_messages_yet"_s, .messageKey = u"start_conversation_prompt"_s });
        // The second empty state names no action, so the button of the first has to go. The check
        // is repeated for a while, which leaves room for a removal that needs the event loop.
        QTRY_VERIFY(!page.states->emptyAction());
        QCOMPARE(page.states->emptyView()->message(),
                 AppLocalizations(u"en"_s).t(u"start_conversation_prompt"_s));
    }

    // Each row is the holder as the page's rebuilds saw it, one look after another.
    void followingALoad_data()
    {
        QTest::addColumn<QStringList>("looks");
        QTest::addColumn<State>("shown");
        QTest::addColumn<QStringList>("told"); // the message bar's texts, in order

        QTest::newRow("before the first load is asked for")
            << QStringList { u"unstarted"_s } << State::loading << QStringList();
        QTest::newRow("first load runs") << QStringList { u"busy"_s } << State::loading << QStringList();
        QTest::newRow("first load fails")
            << QStringList { u"busy"_s, u"error=Down"_s } << State::failed << QStringList();
        // A load not yet asked for outranks the error beside it, so the page shows loading and not
        // a failure it had no part in.
        QTest::newRow("an old failure before the first load is asked for")
            << QStringList { u"unstarted error=Down"_s } << State::loading << QStringList();
        QTest::newRow("retry runs") << QStringList { u"busy"_s, u"error=Down"_s, u"busy"_s } << State::loading
                                    << QStringList();
        QTest::newRow("retry brings nothing")
            << QStringList { u"busy"_s, u"error=Down"_s, u"busy"_s, u"-"_s } << State::empty << QStringList();
        QTest::newRow("empty answer") << QStringList { u"busy"_s, u"-"_s } << State::empty << QStringList();
        QTest::newRow("data") << QStringList { u"busy"_s, u"data"_s } << State::content << QStringList();
        QTest::newRow("refresh over data runs")
            << QStringList { u"data"_s, u"data busy"_s } << State::content << QStringList();
        QTest::newRow("refresh fails over data")
            << QStringList { u"data"_s, u"data busy"_s, u"data error=Down"_s } << State::content
            << QStringList { u"Down"_s };
        QTest::newRow("a rebuild for another reason does not tell it again")
            << QStringList { u"data busy"_s, u"data error=Down"_s, u"data error=Down"_s } << State::content
            << QStringList { u"Down"_s };
        // The busy look between the two failures is what makes the second one new; the row above
        // has none and expects "Down" only once.
        QTest::newRow("the same failure at the next refresh is told again")
            << QStringList { u"data busy"_s, u"data error=Down"_s, u"data busy"_s, u"data error=Down"_s }
            << State::content << QStringList { u"Down"_s, u"Down"_s };
        // No busy look came before this failure, so this page never saw the load that caused it
        // run.
        QTest::newRow("a failure kept from an earlier page is not told")
            << QStringList { u"data error=Down"_s } << State::content << QStringList();
        QTest::newRow("but the next failed refresh is")
            << QStringList { u"data error=Down"_s, u"data busy"_s, u"data error=Gone"_s } << State::content
            << QStringList { u"Gone"_s };
        // The error is already there in the second look, but the load is still busy, so it is told
        // only at the third look, and once.
        QTest::newRow("a failure seen while a load still runs is told when it ends")
            << QStringList { u"data"_s, u"data busy error=Down"_s, u"data error=Down"_s } << State::content
            << QStringList { u"Down"_s };
        QTest::newRow("a success clears it")
            << QStringList { u"data busy"_s, u"data error=Down"_s, u"data busy"_s, u"data"_s }
            << State::content << QStringList { u"Down"_s };
        // This failure was shown in the page itself, because there was no data yet, so the message
        // bar stays silent throughout.
        QTest::newRow("a failed first load is not told twice")
            << QStringList { u"busy"_s, u"error=Down"_s, u"busy"_s, u"data"_s } << State::content
            << QStringList();
    }

    void followingALoad()
    {
        QFETCH(QStringList, looks);
        QFETCH(State, shown);
        QFETCH(QStringList, told);
        StatesPage page;
        // The bar is hidden before the first look, so only messages raised by follow() are
        // collected.
        MessageBar &bar = MessageBar::of(page.states);
        bar.hideMessage();
        QStringList messages;
        for (const QString &look : looks) {
            const PageStates::Load load = loadOf(look);
            const State followed = page.states->follow(load);
            QCOMPARE(followed, page.states->state());
            // Hiding the bar after each look is what makes the count right: a message left
            // standing would be gathered again at the next look, and a text told twice could not
            // be told apart from one told once.
            if (bar.isShowing()) {
                QVERIFY(bar.isError());
                messages.append(bar.text());
                bar.hideMessage();
            }
        }
        QCOMPARE(page.states->state(), shown);
        // No row ends in the blank state, so there is a part name to expect each time.
        QCOMPARE(page.shownParts(), QStringList { partOf(shown) });
        QCOMPARE(messages, told);
        // A failure reached through follow() must offer the same working retry as one set with
        // showFailed().
        if (shown == State::failed) {
            QCOMPARE(page.states->errorView()->message(), u"Down"_s);
            testsupport::click(page.states->errorView()->retryButton());
            QCOMPARE(page.loads, 1);
        }
        if (shown == State::empty)
            QCOMPARE(page.states->emptyView()->title(), AppLocalizations(u"en"_s).t(u"no_orders"_s));
    }

    // Built Arabic and dark; the look and the language change while the state shows.
    void followsTheLookAndTheLanguage_data()
    {
        QTest::addColumn<State>("state");
        for (const State state : allStates)
            QTest::addRow("%d", int(state)) << state;
    }

    void followsTheLookAndTheLanguage()
    {
        QFETCH(State, state);
        // Set before the page is built, so that it starts out dark and Arabic and each later match
        // with the light palette or an English text has to come from the switch.
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
        StatesPage page(u"ar"_s);
        page.show(state);
        const AppLocalizations ar(u"ar"_s);
        const AppLocalizations en(u"en"_s);
        // Proves that the text was Arabic at first; otherwise the English check further down could
        // pass without any change.
        if (state == State::failed)
            QCOMPARE(page.states->errorView()->retryButton()->text(), ar.t(u"retry"_s));
        if (state == State::unavailable)
            QCOMPARE(page.states->unavailableView()->title(), ar.t(u"unavailable"_s));

        page.switchTo(u"en"_s, false);
        QCOMPARE(page.states->state(), state);
        const QString part = partOf(state);
        QCOMPARE(page.shownParts(), part.isEmpty() ? QStringList() : QStringList { part });
        // switchTo() was called with dark off, so the colours are compared with the light palette.
        const AppPalette &light = AppPalette::light();
        switch (state) {
        case State::failed: {
            NetworkErrorWidget *error = page.states->errorView();
            QCOMPARE(error->retryButton()->text(), en.t(u"retry"_s));
            QCOMPARE(testsupport::findChild<ElidedTextLabel>(error, u"networkErrorTitle"_s)->text(),
                     en.t(u"connection_failed"_s));
            // The server's text stays as it came.
            QCOMPARE(error->message(), u"The server is resting."_s);
            // Colours are read from the label's own palette and from the card, since each of them
            // has to take up the new look.
            QCOMPARE(error->messageLabel()->palette().color(QPalette::WindowText), light.muted);
            QCOMPARE(error->findChild<AppCard *>()->background(), light.surface);
            break;
        }
        case State::empty: {
            EmptyState *empty = page.states->emptyView();
            QCOMPARE(empty->title(), en.t(u"no_chat_rooms"_s));
            QCOMPARE(empty->message(), u"Orders you place show here."_s);
            QCOMPARE(page.states->emptyAction()->text(), en.t(u"retry"_s));
            QCOMPARE(testsupport::findChild<ElidedTextLabel>(empty, u"emptyStateTitle"_s)
                         ->palette()
                         .color(QPalette::WindowText),
                     light.text);
            // card() has to be cast to reach the card's colours. The cast is not checked at run
            // time, so it relies on the empty state being built on an AppCard.
            QCOMPARE(static_cast<AppCard *>(empty->card())->background(), light.surface);
            QCOMPARE(static_cast<AppCard *>(empty->card())->borderColor(), light.line);
            break;
        }
        // Both texts of this state come from keys, so both must change with the language.
        case State::unavailable:
            QCOMPARE(page.states->unavailableView()->title(), en.t(u"unavailable"_s));
            QCOMPARE(page.states->unavailableView()->message(), en.t(u"section_unavailable_message"_s));
            break;
        // Blank, loading and content have no keyed text or colour checked here; for them the state
        // and the visible part compared above are the whole test.
        default:
            break;
        }
    }
};

KESTOVA_TEST(PageStatesTest)
#include "page_states_test.moc"
