// Every action a page starts that waits for the server (a save, a send, an apply, a
// confirm, an upload, a payment), on every page of the route table and every tab of each
// role's shell, with the page closed while the answer is held. The actions are found, not
// listed: the page is opened with its records, its empty fields are filled and a picture
// is ready for any picker, and each of its buttons is pressed in turn (and the question or
// the sheet it opens answered) until one sends a request. The user then goes back (or to
// another tab), signs out, or switches the language; the answer comes (success, a refusal,
// nothing found, a busy server, a dropped connection) and touches nothing of the closed
// page (the sanitizers of the test build see every touch); the page now shown says at
// most that the user's action failed, and no sheet or dialog opens on it.
#include "closed_page_run.h"
#include "support/test_registry.h"
#include "support_app/accessibility_walk.h"
#include "toolkit/modal_overlay.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QValidator>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using closedpages::ClosedPageRun;
using closedpages::Closing;
using testsupport::waitUntil;

namespace closedpageactionstest {

namespace {

// The buttons under `root` a user can press now, in the order the widgets were made; the
// shell's own tabs and signing out (a way of closing, not an action of the page) left out.
QList<QWidget *> pressable(QWidget *root)
{
    QList<QWidget *> found;
    if (!root)
        return found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled()
            || testsupport::walk::controlKind(widget) != testsupport::walk::Control::button)
            continue;
        const QString name = widget->objectName();
        if (name.startsWith(u"shellDestination"_s) || name.contains(u"logout"_s, Qt::CaseInsensitive))
            continue;
        // What an overlay holds is pressed once the overlay is open.
        if (ModalOverlay::of(widget) && !ModalOverlay::of(root))
            continue;
        found.append(widget);
    }
    return found;
}

// Fills every empty field under `root` with what a form takes: a number where only
// numbers go, passwords where they are hidden, a few words elsewhere.
void fillFields(QWidget *root)
{
    // The first hidden field takes the password in use, the others a new one.
    bool passwordGiven = false;
    for (QLineEdit *line : root->findChildren<QLineEdit *>()) {
        if (!line->isVisible() || !line->isEnabled() || line->isReadOnly() || !line->text().isEmpty())
            continue;
        if (line->echoMode() != QLineEdit::Normal)
            line->setText(std::exchange(passwordGiven, true) ? u"Fresh-secret-456"_s : u"secret123"_s);
        else if (line->validator() || line->inputMethodHints().testFlag(Qt::ImhDigitsOnly))
            line->setText(u"5"_s);
        else
            line->setText(u"Record one"_s);
    }
    for (QTextEdit *text : root->findChildren<QTextEdit *>()) {
        if (text->isVisible() && !text->isReadOnly() && text->toPlainText().isEmpty())
            text->setPlainText(u"A few words of the user's own."_s);
    }
    for (QPlainTextEdit *text : root->findChildren<QPlainTextEdit *>()) {
        if (text->isVisible() && !text->isReadOnly() && text->toPlainText().isEmpty())
            text->setPlainText(u"A few words of the user's own."_s);
    }
}

// The overlays open now in the window.
QList<ModalOverlay *> openOverlays(QWidget *window)
{
    QList<ModalOverlay *> open;
    for (ModalOverlay *overlay : window->findChildren<ModalOverlay *>()) {
        if (overlay->isVisible() && !overlay->isFinished())
            open.append(overlay);
    }
    return open;
}

// A small picture on disk, for every picker the action opens.
QString picturePath(const QTemporaryDir &folder)
{
    const QString path = QDir(folder.path()).filePath(u"picture.png"_s);
    if (!QFile::exists(path)) {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
    }
    return path;
}

// An action started: the page it was started on and what was pressed and sent.
struct Started
{
    QPointer<QWidget> page;
    QString what;
};

} // namespace

class ClosedPageActionsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir _pictures;

    // Opens the row's page afresh with its records and presses its `index`th button (and
    // whatever the sheet or question it opens asks), the answers held and chosen as
    // `status`; the action, or none when that button sends nothing (it moves to another
    // page, opens a picker that is cancelled, copies a text, or its form wants more).
    std::optional<Started> start(ClosedPageRun &run, const QString &route, int tab, int index, int status)
    {
        testsupport::AppHarness &h = run.harness;
        h.backend().stopHolding(u"*"_s, u"**"_s);
        run.status = 200;
        if (!h.drain())
            return std::nullopt;
        for (ModalOverlay *overlay : openOverlays(h.window()))
            overlay->dismiss();
        h.navigator().popUntilFirst();
        h.settle();
        QWidget *page = run.open(route, tab, false);
        if (!page)
            return std::nullopt;
        fillFields(page);
        if (!h.drain())
            return std::nullopt;
        const QList<QWidget *> buttons = pressable(page);
        if (index >= buttons.size())
            return std::nullopt;
        QWidget *button = buttons[index];
        QString what = testsupport::walk::describe(button);
        if (h.channels().fileSelector.pendingAnswers() == 0)
            h.channels().fileSelector.queuePath(picturePath(_pictures));
        run.status = status;
        h.backend().hold(u"*"_s, u"**"_s);
        const int before = int(h.backend().requests().size());
        testsupport::click(button);
        h.settle();
        // Moved on to another page: that page's load is not this page's action.
        const QWidget *shown = tab >= 0 ? h.rootContent() : h.navigator().currentPage();
        if (shown != page)
            return std::nullopt;
        const auto sent = [&] {
            return waitUntil([&] { return h.backend().heldCount() > 0; }, std::chrono::milliseconds(150));
        };
        // A question or a sheet: answered yes, or its form filled and its buttons pressed
        // until one sends (a sheet it opens in turn too).
        for (int depth = 0; depth < 3 && !sent(); ++depth) {
            const QList<ModalOverlay *> open = openOverlays(h.window());
            if (open.isEmpty())
                break;
            QPointer<ModalOverlay> overlay(open.last());
            fillFields(overlay);
            if (auto *yes = overlay->findChild<QWidget *>(u"confirmYes"_s)) {
                what += u", yes"_s;
                testsupport::click(yes);
                h.settle();
                continue;
            }
            // Its last button first (where a sheet keeps its send or save); a press may
            // take the others away.
            QList<QPointer<QWidget>> inside;
            for (QWidget *control : pressable(overlay))
                inside.prepend(control);
            for (const QPointer<QWidget> &control : inside) {
                if (!overlay || overlay->isFinished())
                    break;
                if (!control || !control->isVisible() || !control->isEnabled())
                    continue;
                what += u", then "_s + testsupport::walk::describe(control);
                testsupport::click(control);
                h.settle();
                if (h.backend().heldCount() > 0 || openOverlays(h.window()).size() > open.size())
                    break;
            }
        }
        if (h.backend().heldCount() == 0)
            return std::nullopt;
        const QList<testsupport::RecordedRequest> &requests = h.backend().requests();
        for (int at = before; at < requests.size(); ++at)
            what += u" : "_s + requests[at].method + u' ' + requests[at].path;
        return Started { QPointer<QWidget>(page), what };
    }

    // Every action of the row's page, closed as `closing` says while its answer is held,
    // released as each of `answers` in turn.
    void closeUnderEachAnswer(Closing closing, const QList<int> &answers)
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(int, tab);
        ClosedPageRun run(role);
        QWidget *page = run.open(route, tab, false);
        if (!page)
            QSKIP("no such page here");
        fillFields(page);
        QVERIFY(run.harness.drain());
        const int buttons = int(pressable(page).size());
        int actions = 0;
        for (int index = 0; index < buttons; ++index) {
            for (const int status : answers) {
                const std::optional<Started> started = start(run, route, tab, index, status);
                if (!started)
                    break;
                if (status == answers.first()) {
                    ++actions;
                    qInfo("%s", qPrintable(started->what));
                }
                cycle(run, *started, tab, closing, status);
                if (QTest::currentTestFailed())
                    return;
                if (closing == Closing::signOut)
                    run.signInAgain();
            }
        }
        if (actions == 0)
            QSKIP("no action of this page waits for the server");
    }

    // The started action's page closed, its answer released as `status`.
    static void cycle(ClosedPageRun &run, const Started &started, int tab, Closing closing, int status)
    {
        const QString what = started.what + u", answered %1"_s.arg(status);
        run.close(closing, tab);
        if (tab < 0 && closing != Closing::language)
            QVERIFY2(waitUntil([&] { return started.page.isNull(); }),
                     qPrintable(what + u": the page stayed"_s));
        // The page now shown, covered by one with no code of its own: only the closed
        // page's action could speak on it.
        QPointer<QWidget> cover;
        if (closing == Closing::back) {
            cover = new QWidget;
            run.harness.navigator().push(cover);
        }
        run.bar().hideMessage();
        run.harness.backend().stopHolding(u"*"_s, u"**"_s);
        QVERIFY2(run.harness.drain(), qPrintable(what + u": still waiting"_s));
        run.harness.settle();
        if (closing != Closing::language) {
            // The user's own action may say that it failed; a success says nothing.
            QVERIFY2(!run.bar().isShowing() || status != 200,
                     qPrintable(what + u": the page now shown says "_s + run.bar().text()));
            QVERIFY2(openOverlays(run.harness.window()).isEmpty(),
                     qPrintable(what + u": an overlay opened"_s));
        }
        if (cover)
            run.harness.navigator().pop();
        run.harness.settle();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_pictures.isValid()); }

    // Split in three so that they run side by side (tests/app/CMakeLists.txt). Each answer
    // after going back; a sign-out under a success and a dropped connection; a language
    // switch under a busy server.
    void afterBack_data() { closedpages::addPageRows(); }
    void afterBack() { closeUnderEachAnswer(Closing::back, closedpages::heldAnswers); }
    void afterSignOut_data() { closedpages::addPageRows(); }
    void afterSignOut() { closeUnderEachAnswer(Closing::signOut, { 200, 0 }); }
    void afterLanguageSwitch_data() { closedpages::addPageRows(); }
    void afterLanguageSwitch() { closeUnderEachAnswer(Closing::language, { 503 }); }
};

KESTOVA_TEST(ClosedPageActionsTest)

} // namespace closedpageactionstest

#include "closed_page_actions_test.moc"
