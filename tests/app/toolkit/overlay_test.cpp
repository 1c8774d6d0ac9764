/*
 * Opens sheets, dialogs and the message bar in a real window, drives them with synthetic keys,
 * clicks and assistive presses, and checks the answers, the focus and the geometry that follow. A
 * test builds an OverlayFixture, opens an overlay from its page and, where the opening call gives
 * no pointer, finds it through ModalOverlay::topmost. Overlays opened with present or confirm also
 * give a task: the test first closes the overlay and then lets runSync take the task to its end,
 * since an open overlay has no answer yet.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/dialog.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "toolkit/tap_widget.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum class Close { complete, escape, scrim, buttonNo, buttonYes, pagePopped };

// A window with a navigator and a page to open overlays from.
struct OverlayFixture
{
    QWidget window;
    Navigator *navigator = nullptr;
    // Not to be used once the navigator has popped it, as a popped page may be deleted; tests that
    // pop it go on with the window, the navigator or a reference taken earlier.
    QWidget *page = nullptr;

    OverlayFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        // Without margins the page is as high as the window, which the height tests count on: 640
        // for both.
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->setFirstPage(new QLabel(u"home"_s));
        page = new QLabel(u"page"_s);
        // Pushed over a first page so that a pop has somewhere to return to: the depth is 2 here
        // and 1 afterwards.
        navigator->push(page);
        window.resize(480, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Sends the event and returns without waiting for the outcome, so the caller has to run the
    // task or poll for the overlay's end.
    void close(ModalOverlay *overlay, Close how)
    {
        switch (how) {
        case Close::complete:
            overlay->complete(u"chosen"_s);
            break;
        case Close::escape:
            // The key goes where a user's key would, to the widget with the focus, so the outcome
            // also depends on the overlay holding the focus. The overlay stands in when nothing
            // has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : overlay,
                            Qt::Key_Escape);
            break;
        case Close::scrim:
            // Near the top left corner, clear of the panel: a sheet capped at 360 in a page of 640
            // starts at y = 280, far below y = 5.
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Close::buttonNo:
            QTest::mouseClick(overlay->findChild<QPushButton *>(u"confirmNo"_s), Qt::LeftButton);
            break;
        case Close::buttonYes:
            QTest::mouseClick(overlay->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
            break;
        case Close::pagePopped:
            // Nothing is sent to the overlay here: it has to end because the page it was opened on
            // goes.
            navigator->pop();
            break;
        }
    }
};

QWidget *tallContent(int height)
{
    auto *content = new QWidget;
    content->setMinimumHeight(height);
    return content;
}

} // namespace

class OverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSheetGivesItsValueOrNoneWhenDismissed_data()
    {
        QTest::addColumn<Close>("how");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("closed with a value") << Close::complete << true << u"chosen"_s << false;
        QTest::newRow("Escape") << Close::escape << true << QString() << false;
        QTest::newRow("click on the scrim") << Close::scrim << true << QString() << false;
        QTest::newRow("its page popped") << Close::pagePopped << true << QString() << false;
        QTest::newRow("Escape, not dismissible") << Close::escape << false << QString() << true;
        QTest::newRow("scrim, not dismissible") << Close::scrim << false << QString() << true;
    }

    void aSheetGivesItsValueOrNoneWhenDismissed()
    {
        QFETCH(Close, how);
        QFETCH(bool, dismissible);
        QFETCH(QString, expected);
        QFETCH(bool, stillOpen);
        OverlayFixture f;
        auto *field = new QLineEdit;
        BottomSheet::Options options;
        options.dismissible = dismissible;
        // The sheet is already open when present() returns, before anything awaits the task, so
        // topmost() finds it straight away.
        auto result = BottomSheet::present<QString>(f.page, field, options);
        auto *sheet = qobject_cast<BottomSheet *>(ModalOverlay::topmost(f.page));
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QVERIFY(field->hasFocus()); // focus moves into the sheet
        QPointer<BottomSheet> watcher(sheet);
        f.close(sheet, how);
        if (stillOpen) {
            // Lets a close that was merely queued take place; without this the sheet could look
            // open just because its end had not come yet.
            QCoreApplication::processEvents();
            QVERIFY(watcher && watcher->isVisible());
            QVERIFY(!result.isReady());
            // A sheet that refused to be dismissed still takes a value from code, and this also
            // ends the task before the test leaves.
            sheet->complete(u"late"_s);
            QCOMPARE(runSync(std::move(result)), std::optional<QString>(u"late"_s));
            return;
        }
        const std::optional<QString> value = runSync(std::move(result));
        // No value and an empty string must not pass for the same. In the Escape row nullopt
        // becomes (none) and so does the empty expectation, whereas a sheet that answered with an
        // empty string would keep it and fail.
        QCOMPARE(value.value_or(u"(none)"_s), expected.isEmpty() ? u"(none)"_s : expected);
        // The sheet may be deleted on a later turn of the event loop, so this polls instead of
        // checking once.
        QTRY_VERIFY(watcher.isNull());
    }

    // The one button of a sheet, disabled while its action runs, leaves the focus with the
    // sheet, not chasing round the page below.
    void focusStaysWithASheetWhoseOnlyButtonRests()
    {
        OverlayFixture f;
        auto *below = new QPushButton(u"below"_s, f.page);
        below->show();
        auto *button = new QPushButton(u"print"_s);
        auto result = BottomSheet::present<QString>(f.page, button);
        auto *sheet = qobject_cast<BottomSheet *>(ModalOverlay::topmost(f.page));
        QVERIFY(sheet);
        button->setFocus();
        QVERIFY(button->hasFocus());
        // Qt takes the focus off a widget that is disabled and moves it along the window's tab
        // chain, where the button below is a candidate.
        button->setEnabled(false);
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        // With no focus at all the pointer is null and both halves are false, so losing the focus
        // altogether fails as well.
        QVERIFY(focused == sheet || sheet->isAncestorOf(focused));
        QVERIFY(!below->hasFocus());
        sheet->complete(u"done"_s);
        QCOMPARE(runSync(std::move(result)), std::optional<QString>(u"done"_s));
    }

    // While a sheet is open nothing below it answers: not a control given the focus, not F5,
    // not assistive technology's press (which sees the sheet alone in the page); a dialog
    // over the sheet holds the sheet the same way. Closed, the focus goes back to the
    // control that opened it, ringed for the keyboard that opened it.
    void nothingBelowAnOpenOverlayAnswers()
    {
        // The application's keyboard and assistive technology, as the application has them.
        accessibility::install();
        OverlayFixture f;
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *opener = new QPushButton(u"Sign out"_s);
        column->addWidget(opener);
        auto *list = new RecordList;
        int refreshes = 0;
        list->setRefreshHandler([&refreshes]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        });
        column->addWidget(list, 1);
        f.navigator->push(page);
        QCoreApplication::processEvents();
        auto *sheetButton = new QPushButton(u"Save"_s);
        int opened = 0;
        int saved = 0;
        QObject::connect(sheetButton, &QPushButton::clicked, [&saved] { ++saved; });
        QObject::connect(opener, &QPushButton::clicked, [&] {
            ++opened;
            BottomSheet::open(page, sheetButton);
        });
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        ModalOverlay *sheet = ModalOverlay::topmost(page);
        QVERIFY(sheet);
        QCOMPARE(QApplication::focusWidget(), sheetButton);

        // Assistive technology: the page holds the sheet alone, and the opener does nothing.
        QAccessibleInterface *host = QAccessible::queryAccessibleInterface(sheet->parentWidget());
        QCOMPARE(host->childCount(), 1);
        QCOMPARE(host->child(0)->object(), sheet);
        QVERIFY(host->child(0)->state().modal);
        QAccessibleInterface *openerFace = QAccessible::queryAccessibleInterface(opener);
        QVERIFY(!openerFace->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // A client may call the action without asking for its name first, so leaving it out of the
        // list is not enough. A press that worked would raise opened from 1, the Return key's, to
        // 2.
        openerFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened, 1);
        // The focus given below comes back into the sheet; F5 leaves the list below alone.
        opener->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(refreshes, 0);

        // A question over the sheet holds the sheet too.
        QPointer<Dialog> question = Dialog::openConfirm(sheetButton, { .title = u"Save?"_s });
        QAccessibleInterface *saveFace = QAccessible::queryAccessibleInterface(sheetButton);
        saveFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(saved, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Asked right after the key, before the event loop runs again, while the finished dialog
        // still exists.
        QVERIFY(question->isFinished());
        QCOMPARE(QApplication::focusWidget(), sheetButton);
        // The same press that left saved at 0 now counts, so it was the dialog that held it back.
        // Saving leaves the sheet open, hence the further Escape below.
        saveFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(saved, 1);

        // Closed: the focus is back on the opener, which answers again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), opener);
        QVERIFY(keyboardfocus::hasKeyboardFocus(opener));
        // The counterpart of the F5 above: the key does reach the list once the sheet is gone, so
        // the earlier 0 was the sheet's doing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(refreshes, 1);
        QVERIFY(host->childCount() > 1);
    }

    // When the control that opened it can no longer take the focus, the page takes it, and
    // the keys that go back still work: never the bare window.
    void aClosedOverlayWhoseOpenerIsGoneLeavesTheFocusOnThePage()
    {
        accessibility::install();
        OverlayFixture f;
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *opener = new QPushButton(u"Delete"_s, f.page);
        opener->show();
        opener->setFocus(Qt::TabFocusReason);
        ModalOverlay *sheet = BottomSheet::open(f.page, new QPushButton(u"Yes"_s));
        opener->setEnabled(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(QApplication::focusWidget());
        QVERIFY(QApplication::focusWidget() != &f.window);
        // The sheet is read after the Escape that closed it, so nothing in between may process
        // events: a closed sheet is deleted later. Its parent counts too, because the focus may
        // land there and not on a child.
        QVERIFY(sheet->parentWidget()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == sheet->parentWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(f.navigator->currentPage()->objectName(), QString()); // back on the first page
        // Down from 2: the second Escape, sent to whatever took the focus, popped the page.
        QCOMPARE(f.navigator->depth(), 1);
    }

    void aConfirmationAnswersYesNoOrDismissed_data()
    {
        QTest::addColumn<Close>("how");
        QTest::addColumn<Confirmation>("expected");
        QTest::newRow("yes") << Close::buttonYes << Confirmation::yes;
        QTest::newRow("no") << Close::buttonNo << Confirmation::no;
        QTest::newRow("Escape") << Close::escape << Confirmation::dismissed;
        QTest::newRow("scrim") << Close::scrim << Confirmation::dismissed;
        QTest::newRow("page popped") << Close::pagePopped << Confirmation::dismissed;
    }

    void aConfirmationAnswersYesNoOrDismissed()
    {
        QFETCH(Close, how);
        QFETCH(Confirmation, expected);
        OverlayFixture f;
        auto answer = Dialog::confirm(f.page,
                                      { .title = u"Logout"_s,
                                        .message = u"Are you sure you want to log out?"_s,
                                        .yesText = u"Logout"_s,
                                        .noText = u"Cancel"_s,
                                        .destructive = true });
        ModalOverlay *dialog = ModalOverlay::topmost(f.page);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), u"confirmDialog"_s);
        f.close(dialog, how);
        // In the last row the page that asked is gone, yet the task has to finish with dismissed
        // and not wait for ever.
        QCOMPARE(runSync(std::move(answer)), expected);
    }

    void aDialogOverASheetClosesFirst()
    {
        OverlayFixture f;
        auto sheetResult = BottomSheet::present<int>(f.page, new QLabel(u"sheet"_s));
        ModalOverlay *sheet = ModalOverlay::topmost(f.page);
        auto answer = Dialog::confirm(sheet->content(),
                                      { .title = u"Sure?"_s, .yesText = u"Yes"_s, .noText = u"No"_s });
        ModalOverlay *dialog = ModalOverlay::topmost(f.page);
        QVERIFY(dialog != sheet);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(runSync(std::move(answer)), Confirmation::dismissed);
        QCOMPARE(ModalOverlay::topmost(f.page), sheet); // the sheet is still open
        // The 3 comes out of the sheet's own task, so the Escape that answered the dialog did not
        // settle the sheet as well.
        sheet->complete(3);
        QCOMPARE(runSync(std::move(sheetResult)), std::optional<int>(3));
    }

    void sheetHeightsFollowTheirOptions_data()
    {
        QTest::addColumn<bool>("fullHeight");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("expectedHeight");
        // The page is 640 high; a sheet without fullHeight stops at 9/16 of it (360).
        QTest::newRow("short content") << false << 100 << 100 + 22;
        QTest::newRow("tall content, capped") << false << 1000 << 360;
        QTest::newRow("tall content, full height") << true << 1000 << 640;
        // The option raises the cap from 360 to 640 and does not stretch the sheet: 122 fits under
        // either, so it stays 122.
        QTest::newRow("short content, full height allowed") << true << 100 << 100 + 22;
    }

    void sheetHeightsFollowTheirOptions()
    {
        QFETCH(bool, fullHeight);
        QFETCH(int, contentHeight);
        QFETCH(int, expectedHeight);
        OverlayFixture f;
        f.window.resize(480, 640);
        QVERIFY(f.window.layout());
        // Applies the size now instead of at the next event. The check after it guards the sums,
        // as 360 and 640 hold for this page height alone.
        f.window.layout()->activate();
        QCOMPARE(f.page->height(), 640);
        BottomSheet::Options options;
        options.fullHeight = fullHeight;
        BottomSheet *sheet = BottomSheet::open(f.page, tallContent(contentHeight), options);
        QCOMPARE(sheet->panel()->height(), expectedHeight);
        // bottom() is top + height - 1, so a panel of 122 starts at 518 and ends at 639, the last
        // row of the page.
        QCOMPARE(sheet->panel()->geometry().bottom(), 639);
        sheet->dismiss();
    }

    void aDraggableSheetKeepsWithinItsSizes()
    {
        OverlayFixture f;
        BottomSheet::Options options;
        // In order the starting, smallest and largest share of the page, as the checks below show.
        // The first gives 640 * 0.82 = 524.8, cut to 524, which is over the 360 that caps a plain
        // sheet. Content of 2000 is taller than all three, so it does not limit them.
        options.draggable = BottomSheet::Sizes { 0.82, 0.55, 0.95 };
        BottomSheet *sheet = BottomSheet::open(f.page, tallContent(2000), options);
        QCOMPARE(sheet->panel()->height(), int(640 * 0.82));
        // A value out of range is held to the nearest limit; 0.1 does not close the sheet, though
        // a drag that low does.
        sheet->setExtent(0.1);
        QCOMPARE(sheet->extent(), 0.55);
        sheet->setExtent(1.0);
        QCOMPARE(sheet->extent(), 0.95);
        QCOMPARE(sheet->panel()->height(), int(640 * 0.95));

        // Dragging the handle well below the smallest size dismisses the sheet.
        QWidget *handle = sheet->findChild<QWidget *>(u"sheetDragHandle"_s);
        QVERIFY(handle);
        QPointer<BottomSheet> watcher(sheet);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand to carry the held left button: in a move the changed button is none and
        // the pressed ones come in the next argument. From y = 10 to 500 is 490 down, which would
        // leave 608 - 490 = 118 of the panel, about 0.18 of the page and well below 0.55.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 500), handle->mapToGlobal(QPointF(10, 500)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(10, 500));
        QTRY_VERIFY(watcher.isNull());
    }

    void theMessageBarShowsActsAndOutlivesPages()
    {
        OverlayFixture f;
        int actions = 0;
        MessageBar &bar = MessageBar::of(f.page);
        QCOMPARE(&MessageBar::of(f.navigator), &bar); // one bar per window
        bar.showMessage(u"Added to cart"_s,
                        { .actionText = u"View cart"_s, .action = [&actions] { ++actions; } });
        QVERIFY(bar.isShowing());
        QCOMPARE(bar.text(), u"Added to cart"_s);

        f.navigator->pop(); // the page that showed it goes away
        QCoreApplication::processEvents();
        QVERIFY(bar.isShowing());
        QVERIFY(bar.geometry().bottom() < f.window.height());

        auto *action = bar.findChild<QPushButton *>(u"messageBarAction"_s);
        QVERIFY(action && action->isVisible());
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(actions, 1);
        QVERIFY(!bar.isShowing());

        // A message with a duration goes by itself; an error without one stays.
        bar.showMessage(u"Saved"_s, { .durationMs = 30 });
        QTRY_VERIFY(!bar.isShowing());
        bar.showMessage(u"Connection failed"_s, { .durationMs = 0, .error = true });
        QVERIFY(bar.isError());
        // Longer than the 30 ms of the message before, so a timer left over from that one, or a 0
        // taken as an immediate end, would have closed the bar by now.
        QTest::qWait(60);
        QVERIFY(bar.isShowing());
        QTest::mouseClick(bar.findChild<QWidget *>(u"messageBarClose"_s), Qt::LeftButton);
        QVERIFY(!bar.isShowing());
    }

    void theMessageBarStaysAboveSheets()
    {
        OverlayFixture f;
        BottomSheet *sheet = BottomSheet::open(f.page, tallContent(300));
        MessageBar::of(f.page).showMessage(u"Failed"_s, { .error = true });
        // The centre is in the coordinates of the bar's parent while childAt() reads the window's,
        // so the two must share an origin.
        const QPoint centre = MessageBar::of(f.page).geometry().center();
        QWidget *hit = f.window.childAt(centre);
        QVERIFY(hit);
        QVERIFY(hit == &MessageBar::of(f.page) || MessageBar::of(f.page).isAncestorOf(hit));
        sheet->dismiss();
    }
};

// The moc include after this is needed because a class with Q_OBJECT is defined in a source file.
KESTOVA_TEST(OverlayTest)
#include "overlay_test.moc"
