// The shared pieces screens are made of: a field's error line, growth, clear button,
// leading icon and accessible name; the password field's eye; badges; rows that act as
// a whole; the success message bar; the red destructive answer; the notes sheet; the
// card strip; tones that follow a change of look; the error box, figure tile and picked
// file tile.
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/contrast.h"
#include "toolkit/dialog.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/picked_file_tile.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::runSync;

namespace {

// A window with a navigator and a page, in `locale`, as sheets and dialogs open over.
struct Window
{
    // Held by value, so the window goes when the struct does and takes its child widgets with it.
    // The pointers below must not be used after that.
    QWidget window;
    Navigator *navigator = nullptr;
    // Members are initialised in the order they are declared: the page has to come before the
    // column, which is built on it.
    QWidget *page = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(page);

    // Returns with the window exposed and the page in the navigator, so a test can add pieces to
    // the column and look at their visibility and geometry.
    explicit Window(const QString &locale = u"en"_s)
    {
        // The locale is provided on the window alone. Widgets added to the page later take their
        // texts from it, which the password eye test relies on for its three languages.
        AppLocalizations::provide(&window, locale);
        window.setLayoutDirection(AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->setFirstPage(page);
        window.resize(480, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

// The tests stand alone: each builds its own widgets and, where overlays, focus or layout matter,
// its own Window. What they share is the global look and locale, which cleanup() puts back.
class ScreenKitWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the application does: buttons named by their tooltips.
    void initTestCase() { accessibility::install(); }

    // Runs after each test and each data row, also after a failed one, so a test that switches to
    // the light look or to English does not pass that on.
    void cleanup()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    // Measures the field's height without an error, with one and after clearing it, so the error
    // line is shown to add height while present and none once gone.
    void aFieldShowsItsErrorUnderItself()
    {
        Window w;
        auto *field = new AppTextField({ .label = u"Phone number"_s });
        w.column->addWidget(field);
        w.column->addStretch(1);
        // One turn of the event loop lets the pending layout work finish, so the height taken next
        // is a settled one.
        QTest::qWait(0);
        // The baseline for the three height checks below; it has to be read before the error is
        // set.
        const int before = field->sizeHint().height();
        field->setError(u"Enter a valid Iraqi phone number"_s);
        QVERIFY(field->hasError());
        auto *line = testsupport::findChild<QLabel>(field, u"appTextFieldError"_s);
        QTRY_VERIFY(line->isVisible());
        // The line sits under the field's box, which keeps its height.
        QVERIFY(field->sizeHint().height() > before);
        // Waits for the layout to place the line. Two pixels of overlap are allowed: if the field
        // was 60 high, the line may start at 58 or lower down.
        QTRY_VERIFY(line->geometry().top() >= before - 2);
        // The error also becomes the editor's accessible description, so it is announced with the
        // field and not just drawn beneath it.
        QCOMPARE(field->editor()->accessibleDescription(), u"Enter a valid Iraqi phone number"_s);
        // An empty text is how an error is cleared. The height must then return exactly to the
        // baseline, so the hidden line may not keep its space.
        field->setError({});
        QVERIFY(!field->hasError());
        QTRY_VERIFY(!line->isVisible());
        QCOMPARE(field->sizeHint().height(), before);
    }

    // The rows stand at the limits of a field of one to four lines: empty still shows one, four is
    // the last that fits, and seven stays at four and scrolls.
    void aGrowingFieldTakesTheLinesItsTextNeeds_data()
    {
        QTest::addColumn<int>("typedLines");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("empty") << 0 << 1 << false;
        QTest::newRow("one") << 1 << 1 << false;
        QTest::newRow("three") << 3 << 3 << false;
        QTest::newRow("four") << 4 << 4 << false;
        QTest::newRow("seven") << 7 << 4 << true;
    }

    // Puts the same text into a growing and a fixed field of the same maximum, so the fixed one
    // serves as the measure for the other.
    void aGrowingFieldTakesTheLinesItsTextNeeds()
    {
        QFETCH(int, typedLines);
        QFETCH(int, shown);
        QFETCH(bool, scrolls);
        Window w;
        auto *growing = new AppTextField({ .label = u"Message"_s, .maxLines = 4, .minLines = 1 });
        auto *fixed = new AppTextField({ .label = u"Notes"_s, .maxLines = 4 });
        w.column->addWidget(growing);
        w.column->addWidget(fixed);
        w.column->addStretch(1);
        QStringList lines;
        for (int i = 0; i < typedLines; ++i)
            lines.append(u"line %1"_s.arg(i + 1));
        growing->setText(lines.join(u'\n'));
        fixed->setText(lines.join(u'\n'));
        // Waits until the field has taken its new size; the checks after it rely on that and do
        // not wait again.
        QTRY_COMPARE(growing->shownLines(), shown);
        // The scroll bar policy changes with the text: the bar is allowed only in the row whose
        // text has more lines than the field can show.
        QCOMPARE(growing->textEdit()->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded, scrolls);
        // Without a minimum the field keeps its four lines whatever the text is, also when it is
        // empty.
        QCOMPARE(fixed->shownLines(), 4);
        const int lineHeight = QFontMetrics(growing->textEdit()->font()).lineSpacing();
        // Taking the difference cancels the frame and margins both editors have. With one line
        // shown it is (1 - 4) = -3 line heights, and with four it is 0.
        QCOMPARE(growing->textEdit()->height() - fixed->textEdit()->height(), (shown - 4) * lineHeight);
    }

    // Follows the clear button through its states: hidden while empty, shown once there is text,
    // hidden again after clearing, and hidden in a read-only field.
    void aClearableFieldEmptiesItself()
    {
        Window w;
        QStringList changes;
        // The callback collects the reported texts, so the test can see that clearing is reported
        // as a change like typing is.
        auto *field
            = new AppTextField({ .label = u"Search"_s,
                                 .onChanged = [&changes](const QString &text) { changes.append(text); },
                                 .leadingIcon = u"search"_s,
                                 .clearable = true });
        w.column->addWidget(field);
        w.column->addStretch(1);
        auto *clear = testsupport::findChild<QToolButton>(field, u"appTextFieldClear"_s);
        QVERIFY(!clear->isVisible());
        // Typed into the editor and not set with setText(), so the change arrives the way a user's
        // input does.
        testsupport::typeText(field->lineEdit(), u"silk"_s);
        QTRY_VERIFY(clear->isVisible());
        // Named for assistive technology by its tooltip.
        QCOMPARE(QAccessible::queryAccessibleInterface(clear)->text(QAccessible::Name), u"Clear"_s);
        click(clear);
        QCOMPARE(field->text(), QString());
        // The last reported text is empty: whoever filters by this field learns of the clearing
        // through the same callback.
        QCOMPARE(changes.last(), QString());
        QVERIFY(!clear->isVisible());
        // The click leaves the focus in the editor, so a new search can be typed straight away.
        QVERIFY(field->lineEdit()->hasFocus());
        // With text in it the field would show its button; making it read-only is what has to keep
        // the button hidden.
        field->setText(u"kept"_s);
        field->setReadOnly(true);
        QVERIFY(!clear->isVisible());

        // The leading icon stands before the text, at the start edge in either direction.
        auto *icon = testsupport::findChild<ToneIcon>(field, u"appTextFieldIcon"_s);
        QCOMPARE(icon->name(), u"search"_s);
        QVERIFY(icon->geometry().right() < field->lineEdit()->geometry().left());
        field->setLayoutDirection(Qt::RightToLeft);
        // Mirroring takes effect when the layout runs again, so this waits, unlike the
        // left-to-right check above.
        QTRY_VERIFY(icon->geometry().left() > field->lineEdit()->geometry().right());
    }

    // Fields are read out by their labels, as a sighted user reads them.
    void aFieldIsNamedByItsLabel()
    {
        // Has both a label and a hint, and the label wins. The next field has a hint alone, which
        // then serves as its name. Neither field needs to be shown for this.
        AppTextField labelled({ .label = u"Full name"_s, .hint = u"As on your ID"_s });
        AppTextField hinted({ .hint = u"Search products"_s });
        QCOMPARE(QAccessible::queryAccessibleInterface(labelled.editor())->text(QAccessible::Name),
                 u"Full name"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(hinted.editor())->text(QAccessible::Name),
                 u"Search products"_s);
        // A label changed later must reach the accessible name too, or the field would be
        // announced by its old label.
        labelled.setLabel(u"الاسم الكامل"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(labelled.editor())->text(QAccessible::Name),
                 u"الاسم الكامل"_s);
    }

    // Each row gives the texts expected from the eye in one language. The button is named after
    // what the next press will do, so a hidden password goes with "Show password".
    void thePasswordEyeShowsAndHides_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("hide");
        QTest::newRow("en") << "en"
                            << "Show password"
                            << "Hide password";
        QTest::newRow("ar") << "ar"
                            << "إظهار كلمة المرور"
                            << "إخفاء كلمة المرور";
        QTest::newRow("ckb") << "ckb"
                             << "پیشاندانی وشەی نهێنی"
                             << "شاردنەوەی وشەی نهێنی";
    }

    // Toggles the eye once through assistive technology and once by a click, and checks echo mode
    // and name as they change.
    void thePasswordEyeShowsAndHides()
    {
        QFETCH(QString, locale);
        QFETCH(QString, show);
        QFETCH(QString, hide);
        Window w(locale);
        auto *field = new PasswordField({ .label = u"Password"_s });
        w.column->addWidget(field);
        field->setText(u"secret12"_s);
        QTest::qWait(0);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        QToolButton *eye = field->toggleButton();
        // Tab reaches the button, but a mouse click on it does not take the focus from the
        // password being typed.
        QCOMPARE(eye->focusPolicy(), Qt::TabFocus);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(eye);
        // The eye has no text, so its name comes from the tooltip, through the accessibility
        // support installed in initTestCase().
        QCOMPARE(face->text(QAccessible::Name), show);
        // A press from assistive technology has to take the same path as a click: the echo mode
        // and the name both change.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(face->text(QAccessible::Name), hide);
        click(eye);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        // Showing and hiding change how the text is drawn; the text itself has to survive both.
        QCOMPARE(field->text(), u"secret12"_s);
    }

    // The limits are 0 and 99: nothing is shown for zero or less, 99 is the last number written
    // out, and from 100 on the text is "99+". An empty expected text means no badge.
    void aCountBadgeReads_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("negative from bad data") << -4 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("ninety-nine") << 99 << "99";
        QTest::newRow("a hundred") << 100 << "99+";
        QTest::newRow("thousands") << 4200 << "99+";
    }

    // Checks first whether the badge is there at all, and its text and shape only when it is.
    void aCountBadgeReads()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        BadgedIcon icon(u"chat_bubble_outline"_s, Tone::accent, 28);
        icon.show();
        icon.setCount(count);
        // isVisibleTo() asks whether the badge itself was hidden, without depending on whether the
        // icon's window is on the screen.
        QCOMPARE(icon.countBadge()->isVisibleTo(&icon), !text.isEmpty());
        if (!text.isEmpty()) {
            QCOMPARE(icon.countBadge()->text(), text);
            // Round for one digit, never narrower than tall.
            QVERIFY(icon.countBadge()->width() >= icon.countBadge()->height());
        }
    }

    // The mark sits at the top end corner of the icon in either direction.
    void theBadgeFollowsTheDirection()
    {
        BadgedIcon icon(u"notifications_none"_s, Tone::accent, 28);
        icon.setLayoutDirection(Qt::LeftToRight);
        icon.setDot(true);
        icon.show();
        // Centres are compared and not edges, so the check does not depend on the sizes of dot and
        // icon.
        QVERIFY(icon.dot()->geometry().center().x() > icon.icon()->geometry().center().x());
        icon.setLayoutDirection(Qt::RightToLeft);
        // Checked without waiting: the icon moves its mark while the direction change is being
        // handled, not in a later layout pass.
        QVERIFY(icon.dot()->geometry().center().x() < icon.icon()->geometry().center().x());
    }

    // A switch row acts as a whole: anywhere on it, by keys and by assistive technology.
    void aSwitchRowSwitchesAsAWhole()
    {
        Window w;
        auto *row = new SwitchRow;
        row->setTitle(u"Dark mode"_s);
        row->setSubtitle(u"Easier on the eyes at night"_s);
        w.column->addWidget(row);
        w.column->addStretch(1);
        // Collects the value carried by each click, so the list shows both how many reports came
        // and which state they gave.
        QList<bool> clicks;
        connect(row, &QAbstractButton::clicked, [&clicks](bool on) { clicks.append(on); });
        QTest::qWait(0);
        // Pressed on the title and not on the row itself, so a label that kept the press to itself
        // would fail here. One press must give one report.
        click(row->titleLabel());
        QCOMPARE(clicks, QList<bool> { true });
        QVERIFY(row->switchButton()->isChecked());
        // A press on the switch is reported once as well, by the row. A second report from the
        // switch would make the list too long.
        click(row->switchButton());
        QCOMPARE(clicks, (QList<bool> { true, false }));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(int(face->role()), int(QAccessible::CheckBox));
        // The accessible name joins title and subtitle with a comma, so both are read out
        // together.
        QCOMPARE(face->text(QAccessible::Name), u"Dark mode, Easier on the eyes at night"_s);
        // The switch inside is a picture: one stop for Tab, not two.
        QCOMPARE(row->switchButton()->focusPolicy(), Qt::NoFocus);
        // The state was off after the second press, so this one turns it on and adds a third
        // value.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, (QList<bool> { true, false, true }));
        // Set from data: no click reported.
        row->setChecked(false);
        // The inner switch must follow the row's state even when the change comes from data, while
        // the number of reports stays at three.
        QVERIFY(!row->switchButton()->isChecked());
        QCOMPARE(clicks.size(), 3);
    }

    // Checks a row without a subtitle: its tap, its accessible name and where its chevron stands
    // in both directions.
    void aTapRowActsAndReadsItsTexts()
    {
        Window w;
        auto *row = new TapRow;
        row->setLeadingIcon(u"lock_outline"_s);
        row->setTitle(u"Change password"_s);
        w.column->addWidget(row);
        w.column->addStretch(1);
        int taps = 0;
        connect(row, &QAbstractButton::clicked, [&taps] { ++taps; });
        QTest::qWait(0);
        // A row with no subtitle hides that label, so the title does not share its space with an
        // empty line.
        QVERIFY(!row->subtitleLabel()->isVisibleTo(row));
        click(row->titleLabel());
        QCOMPARE(taps, 1);
        // Without a subtitle the name is the title alone, with no trailing comma.
        QCOMPARE(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name), u"Change password"_s);
        // A chevron at the end edge, mirrored in right-to-left pages.
        auto *chevron = testsupport::findChild<ToneIcon>(row, u"tapRowChevron"_s);
        // Chevron and title are compared by their left edges: in a left-to-right row the chevron
        // starts further right, and after mirroring further left.
        QVERIFY(chevron->x() > row->titleLabel()->x());
        row->setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY(chevron->x() < row->titleLabel()->x());
    }

    // Checks the look twice, by the bar's own flags and by a pixel of the bar as it is drawn.
    void aSuccessMessageIsGreen()
    {
        Window w;
        MessageBar &bar = MessageBar::of(w.page);
        bar.showMessage(u"Saved"_s, { .success = true });
        QVERIFY(bar.isSuccess() && !bar.isError());
        QTest::qWait(0);
        const QImage shot = bar.grab().toImage();
        // Sampled 6 pixels from the left edge at half height, a spot where the bar's fill is
        // expected and not its text.
        QCOMPARE(shot.pixelColor(6, shot.height() / 2).rgb(), AppPalette::current().success.rgb());
        // An error look wins over a success one.
        bar.showMessage(u"Failed"_s, { .error = true, .success = true });
        // Error and success exclude each other: with both asked for, the bar reports an error and
        // no success.
        QVERIFY(bar.isError() && !bar.isSuccess());
    }

    // The destructive answer is filled red; the other stays a text button.
    void aDestructiveAnswerIsFilledRed()
    {
        Window w;
        Dialog::ConfirmOptions question;
        question.title = u"Delete the address?"_s;
        question.yesText = u"Delete"_s;
        question.noText = u"Cancel"_s;
        question.destructive = true;
        Dialog *dialog = Dialog::openConfirm(w.page, question);
        auto *yes = testsupport::findChild<QAbstractButton>(dialog, u"confirmYes"_s);
        auto *no = testsupport::findChild<QAbstractButton>(dialog, u"confirmNo"_s);
        // Gives the dialog time to be laid out and painted before its buttons are grabbed.
        QTest::qWait(50);
        const QImage yesShot = yes->grab().toImage();
        const QImage noShot = no->grab().toImage();
        // Sampled in the middle of the width, 3 pixels below the top: past the border and above
        // the text, so the colour is that of the fill.
        QCOMPARE(yesShot.pixelColor(yesShot.width() / 2, 3).rgb(), AppPalette::current().error.rgb());
        // Asks only that the other button is not filled with the error colour, which leaves its
        // own look free to change.
        QVERIFY(noShot.pixelColor(noShot.width() / 2, 3).rgb() != AppPalette::current().error.rgb());
        dialog->dismiss();
    }

    // The first column picks the action in the test below and the second says whether a note is
    // expected. Two ways confirm the sheet and two close it without an answer.
    void theNotesSheetGivesTheTextOrNone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answered");
        QTest::newRow("confirm button") << "button" << true;
        QTest::newRow("ctrl+enter") << "keys" << true;
        QTest::newRow("dismissed") << "dismiss" << false;
        QTest::newRow("escape") << "escape" << false;
    }

    // Opens the sheet with a text already in it, adds to that text, closes it in one of four ways
    // and then reads the answer.
    void theNotesSheetGivesTheTextOrNone()
    {
        QFETCH(QString, how);
        QFETCH(bool, answered);
        Window w;
        NotesSheet::Options options;
        options.title = u"Out for delivery"_s;
        options.label = u"Notes"_s;
        options.confirmText = u"Out for delivery"_s;
        options.text = u"Leave at the gate"_s;
        // The sheet is open when this returns and the answer is still pending. The options were
        // moved away, so they must not be used afterwards.
        auto answer = NotesSheet::ask(w.page, std::move(options));
        ModalOverlay *sheet = ModalOverlay::topmost(w.page);
        QVERIFY(sheet);
        // topmost() returns whichever overlay is on top; the name makes sure that it is the notes
        // sheet before its field is looked for.
        QCOMPARE(sheet->objectName(), u"notesSheet"_s);
        auto *field = testsupport::findChild<AppTextField>(sheet, u"notesSheetField"_s);
        QCOMPARE(field->text(), u"Leave at the gate"_s);
        // Puts the cursor after the text that was there, because the typed words go in at the
        // cursor and the expected answer has them at the end.
        field->textEdit()->moveCursor(QTextCursor::End);
        // The typed text begins with two spaces and ends with one. They are all in the expected
        // answer, so the sheet must hand the text over untrimmed.
        testsupport::typeText(field->textEdit(), u"  Call first "_s, false);
        // Ctrl is needed for the keyboard confirm because plain Return starts a new line in a
        // multi-line editor. A value that matches none of the names ends in the last branch, which
        // dismisses the sheet.
        if (how == u"button")
            click(sheet, u"notesSheetConfirm"_s);
        else if (how == u"keys")
            QTest::keyClick(field->textEdit(), Qt::Key_Return, Qt::ControlModifier);
        else if (how == u"escape")
            QTest::keyClick(field->textEdit(), Qt::Key_Escape);
        else
            sheet->dismiss();
        // Waited for after the sheet was acted on, since the answer arrives when the sheet closes.
        const std::optional<QString> note = runSync(std::move(answer));
        // Closing without confirming gives no value even though the field holds text, so a caller
        // can tell a cancelled note from a written one.
        QCOMPARE(note.has_value(), answered);
        if (answered)
            QCOMPARE(*note, u"Leave at the gate  Call first "_s);
    }

    // Cards already made are bound again, not made again; the wheel moves the strip sideways.
    void aCardStripReusesItsCards()
    {
        Window w;
        auto *strip = new CardStrip;
        strip->setFixedHeight(120);
        w.column->addWidget(strip);
        w.column->addStretch(1);
        QList<QString> names;
        for (int i = 0; i < 8; ++i)
            names.append(u"Category %1"_s.arg(i));
        // The same binder serves new and kept cards, so it has to set whatever depends on the
        // record. The strip passes it the card type named in setRecords().
        const auto bind = [](QLabel &card, const QString &name) {
            card.setText(name);
            card.setFixedWidth(140);
        };
        strip->setRecords<QLabel>(names, bind);
        QCOMPARE(strip->count(), 8);
        // These pointers turn null when their widget is deleted, which makes it visible whether a
        // card was kept or destroyed.
        QPointer<QWidget> first = strip->card(0);
        QPointer<QWidget> last = strip->card(7);
        // Going from eight records to three keeps cards 0 to 2 and drops 3 to 7, the last one
        // watched here among them.
        strip->setRecords<QLabel>(names.mid(0, 3), bind);
        QCOMPARE(strip->count(), 3);
        QCOMPARE(strip->card(0), first.data());
        // The count falls at once, but the dropped card may be deleted later from the event loop,
        // so this waits.
        QTRY_VERIFY(last.isNull());
        strip->setRecords<QLabel>(names, bind);
        QCOMPARE(strip->card(0), first.data());
        // Card 7 had been destroyed, so this is a new one; its text shows that new cards are bound
        // as well.
        QCOMPARE(static_cast<QLabel *>(strip->card(7))->text(), u"Category 7"_s);

        // Eight cards of 140 pixels need at least 1120 in a window 480 wide. The wheel check has
        // to wait for this range, because with a maximum of 0 the strip could not move.
        QTRY_VERIFY(strip->horizontalScrollBar()->maximum() > 0);
        // One notch of an ordinary vertical wheel, turned down: 120 units with no sideways part.
        // Any sideways movement must therefore come from the strip itself.
        QWheelEvent wheel(QPointF(50, 50), strip->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, where a scroll area receives its wheel events. sendEvent() returns
        // after the event was handled, so the position can be read at once.
        QCoreApplication::sendEvent(strip->viewport(), &wheel);
        QVERIFY(strip->horizontalScrollBar()->value() > 0);
    }

    // Tones chosen once follow every later change of look.
    void tonesFollowTheLook()
    {
        // Starts from a known look, with the flag set before apply(), so the first comparisons are
        // with the dark palette.
        darkModeActive = true;
        AppTheme::apply(u"en"_s);
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        QLabel *label = themedlabel::create(TextRole::bodyMedium, u"strong"_s, &page, Tone::accentStrong);
        // The card is given tones and not colours, which is what allows it to work out its colours
        // again when the look changes.
        auto *card
            = new AppCard(new QLabel(u"Paid"_s),
                          { .fill = Tone::successTint, .border = Tone::success, .borderOpacity = 0.3 });
        auto *tile = new StatTile(u"payments"_s, Tone::info);
        layout->addWidget(label);
        layout->addWidget(card);
        layout->addWidget(tile);
        page.show();
        const AppPalette &dark = AppPalette::dark();
        const AppPalette &light = AppPalette::light();
        // One tone may stand for different palette entries: accentStrong is lightGold in the dark
        // look and deepGold in the light one.
        QCOMPARE(label->palette().color(QPalette::WindowText), dark.lightGold);
        QCOMPARE(card->background(), dark.successTint);

        // No widget is touched between here and the checks, so the new colours can come only from
        // applying the theme.
        darkModeActive = false;
        AppTheme::apply(u"en"_s);
        QCOMPARE(label->palette().color(QPalette::WindowText), light.deepGold);
        QCOMPARE(card->background(), light.successTint);
        // The border's opacity was given once with the tone and has to be applied again to the new
        // look's colour.
        QCOMPARE(card->borderColor(), withOpacity(light.success, 0.3));
        auto *value = testsupport::findChild<QLabel>(tile, u"statTileValue"_s);
        // On the light look's white cards a status colour as text is darkened until it reads.
        const auto asText = [&light](const QColor &tone) {
            return contrast::readable(tone, light.background, contrast::forGraphics);
        };
        QCOMPARE(value->palette().color(QPalette::WindowText), asText(light.info));
        // A tone set again from data changes the colour; the same tone again costs nothing.
        tile->setAccent(Tone::warning);
        // This time no theme is applied: setAccent() alone has to recolour the value, with the
        // same darkening for light cards.
        QCOMPARE(value->palette().color(QPalette::WindowText), asText(light.warning));
    }

    // Shows that the box ties its visibility to its text, in both directions and without an event
    // loop turn.
    void anErrorBoxShowsOnlyWithText()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *box = new ErrorBox;
        layout->addWidget(box);
        // The page has to be shown first: in a hidden window the box would count as invisible
        // whatever its text, and the next check would prove nothing.
        page.show();
        QVERIFY(!box->isVisible());
        box->setText(u"Label, city and district are required."_s);
        QVERIFY(box->isVisible());
        QCOMPARE(
            testsupport::findChild<QLabel>(box, u"errorBoxText"_s)->palette().color(QPalette::WindowText),
            AppPalette::current().error);
        box->setText({});
        QVERIFY(!box->isVisible());
    }

    // Only the file's name is shown, never its folder; removal is the screen's to do.
    void aPickedFileShowsItsNameOnly()
    {
        // An Arabic window, so the remove button's tooltip is compared with a translation and an
        // English text left in by mistake would fail.
        Window w(u"ar"_s);
        auto *tile = new PickedFileTile;
        w.column->addWidget(tile);
        w.column->addStretch(1);
        // A tile without a file stays hidden, even in a window that is shown.
        QVERIFY(!tile->isVisible());
        // Nothing here creates this file: the name comes from the path, by taking what follows the
        // last slash.
        tile->setFile(u"/home/zainab/Pictures/receipts/scan_front.jpg"_s);
        QVERIFY(tile->isVisible());
        QCOMPARE(tile->fileName(), u"scan_front.jpg"_s);
        QCOMPARE(tile->removeButton()->toolTip(), AppLocalizations(u"ar"_s).t(u"remove"_s));
        int removals = 0;
        connect(tile, &PickedFileTile::removeRequested, [&removals] { ++removals; });
        click(tile->removeButton());
        QCOMPARE(removals, 1);
        // The click sends the signal and nothing more, so the tile still shows its file until the
        // receiver calls setFile() with an empty path.
        QVERIFY(tile->isVisible());
        tile->setFile({});
        QVERIFY(!tile->isVisible());
    }
};

// The class is declared in this source file, so its moc output is included here; Qt Test finds the
// slots and their data functions through it.
KESTOVA_TEST(ScreenKitWidgetsTest)
#include "screen_kit_widgets_test.moc"
