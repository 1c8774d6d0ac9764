/*
 * Exercises the shared widgets one at a time, mostly through their public calls and simulated
 * input, and through rendered pixels where only the picture can tell. Two pieces of global state
 * run through the tests: the translation table, filled once before the first test, and the dark
 * mode flag, set again before each one. A test may therefore clear the flag and leave it, but one
 * that replaces the table has to put it back. Widgets read the flag when they are made, so a test
 * sets it before constructing them. Sizes and places are checked after the widget was resized or
 * its window exposed, since layout settles them only then.
 */
#include "fixtures/pixel_checks.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/transitions_on.h"
#include "toolkit/drop_down.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/form_page_frame.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/offline_banner.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/product_grid_skeleton.h"
#include "uis/widgets/common/product_skeleton_card.h"
#include "uis/widgets/common/shimmer_effect.h"
#include "uis/widgets/common/skeleton_loader.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/translation_table.h"

#include <QAbstractItemView>
#include <QBackingStore>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::typeText;
using namespace Qt::StringLiterals;

using namespace Qt::StringLiterals;

namespace {

// Long enough to overflow both places that cut it: the two lines of a button 300 pixels wide and
// the four lines of the error message in a window 360 wide.
const QString longText = QStringLiteral(
    "The server could not be reached because the connection was interrupted several times while the request "
    "was on its way, so nothing was changed and the same request may be sent again once the network is back "
    "and stable; if this goes on for long, please check the cable, the Wi-Fi and the mobile data settings of "
    "this device before trying again, or ask for help.");

} // namespace

class CommonComponentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, and is called again by the test that swaps the translation
    // table, so it has to restore everything the later tests read. Only English is filled in;
    // "Retry" and "You are offline." are compared word for word further down.
    void initTestCase()
    {
        TranslationTable::replaceForTesting(
            QJsonObject { { "en",
                            QJsonObject { { "retry", "Retry" },
                                          { "connection_failed", "Connection Failed" },
                                          { "offline_banner_message", "You are offline." } } } });
        AppTheme::apply(QStringLiteral("en"));
    }

    // QtTest calls this before each test function and each of its data rows, so a test that turns
    // the flag off does not pass the light look on to the next.
    void init() { darkModeActive = true; }

    void primaryButtonWhileLoadingIgnoresTaps()
    {
        // The pixel checks below look for the light look's colours, and the button takes its
        // colours when it is made, so the flag has to change before the constructor runs.
        darkModeActive = false;
        int taps = 0;
        PrimaryButton button(QStringLiteral("Save"), [&] { ++taps; });
        button.resize(300, 54);
        button.show();
        click(&button);
        QCOMPARE(taps, 1);

        // Loading disables the button itself, so the click that follows must leave the count at 1.
        button.setLoading(true);
        QVERIFY(!button.isEnabled());
        click(&button);
        QCOMPARE(taps, 1);
        // The dark indicator takes the label's place (the light look's label is F8FAFC).
        const QImage middle = button.grab().toImage().copy(24, 8, 300 - 48, 54 - 16);
        QVERIFY(hasPixelNear(middle, QColor(0x0D0D0D), 8));
        QVERIFY(!hasPixelNear(middle, QColor(0xF8FAFC), 8));

        // The action given at construction survives the loading state: the next click brings the
        // count from 1 to 2 without setting it again.
        button.setLoading(false);
        click(&button);
        QCOMPARE(taps, 2);
    }

    // Whether the button is enabled follows from whether it has an action, in both directions:
    // setting one enables it, and an empty function disables it again.
    void primaryButtonWithoutActionIsDisabled()
    {
        PrimaryButton button(QStringLiteral("Save"));
        QVERIFY(!button.isEnabled());
        int taps = 0;
        button.setOnPressed([&] { ++taps; });
        QVERIFY(button.isEnabled());
        button.setOnPressed({});
        QVERIFY(!button.isEnabled());
    }

    void primaryButtonCutsLongLabelsAfterTwoLines()
    {
        PrimaryButton button(longText, [] {});
        // The button gets the height it asks for at this width, so its lines are cut by the limit
        // of two and not by a lack of room.
        button.resize(300, button.heightForWidth(300));
        const QStringList lines = button.visibleLines();
        QCOMPARE(lines.size(), 2);
        // U+2026 is the ellipsis: the last visible line has to tell that text is missing.
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QVERIFY(button.height() >= 54);

        PrimaryButton shortOne(QStringLiteral("Go"), [] {});
        // 54 is the least height, and a label of one short line gets exactly that. The long label
        // above may make the button taller, which is why it is only checked for at least 54.
        QCOMPARE(shortOne.heightForWidth(300), 54);
    }

    void obscuredFieldShowsBullets()
    {
        AppTextField field({ .label = QStringLiteral("Password"), .obscure = true });
        field.show();
        typeText(field.lineEdit(), QStringLiteral("secret"));
        QCOMPARE(field.text(), QStringLiteral("secret"));
        // Six typed letters show as six U+2022 bullets, while text() still returns the letters
        // themselves.
        QCOMPARE(field.lineEdit()->displayText(), QString(6, QChar(0x2022)));
    }

    void keyboardFollowsTheLines_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("explicitType"); // -1: none
        QTest::addColumn<int>("expected");
        using K = AppTextField::KeyboardType;
        // Without an explicit type the number of lines decides: 1 gives text, 4 gives multiline.
        // An explicit type wins over both, so email stays email on four lines.
        QTest::newRow("one line") << 1 << -1 << int(K::text);
        QTest::newRow("more lines") << 4 << -1 << int(K::multiline);
        QTest::newRow("explicit wins") << 4 << int(K::email) << int(K::email);
        QTest::newRow("phone on one line") << 1 << int(K::phone) << int(K::phone);
    }

    void keyboardFollowsTheLines()
    {
        QFETCH(int, maxLines);
        QFETCH(int, explicitType);
        QFETCH(int, expected);
        AppTextField::Options options { .label = QStringLiteral("Notes"), .maxLines = maxLines };
        // The option is left unset for -1, so that the field chooses by itself; storing a default
        // here would count as an explicit choice.
        if (explicitType >= 0)
            options.keyboardType = AppTextField::KeyboardType(explicitType);
        AppTextField field(options);
        QCOMPARE(int(field.keyboardType()), expected);
        // Whether the field is multi-line depends on maxLines alone, so the row with email on four
        // lines still expects an editor of several lines.
        QCOMPARE(field.isMultiLine(), maxLines > 1);
        if (expected == int(AppTextField::KeyboardType::multiline))
            QVERIFY(field.editor()->inputMethodHints() & Qt::ImhMultiLine);
    }

    // Spacing would pull joined Arabic letters apart.
    void letterSpacingOnlyForLeftToRightText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("spacing");
        // Digits count as left-to-right text here and keep the spacing of 1.2; the Arabic and
        // Kurdish rows expect none at all.
        QTest::newRow("latin") << "hello" << 1.2;
        QTest::newRow("digits") << "07701234567" << 1.2;
        QTest::newRow("arabic") << "مرحبا بكم" << 0.0;
        QTest::newRow("kurdish") << "بەخێربێیت" << 0.0;
    }

    void letterSpacingOnlyForLeftToRightText()
    {
        QFETCH(QString, text);
        QFETCH(qreal, spacing);
        AppTextField field({ .label = QStringLiteral("Name") });
        field.setText(text);
        // Fonts keep spacing in 1/64 pixel steps.
        QVERIFY(qAbs(field.letterSpacing() - spacing) < 0.02);
        // With the text gone the hint is what shows, so its letters decide: after "hello" gave
        // 1.2, an Arabic hint must bring the spacing to 0.
        field.setText(QString());
        field.setHint(QStringLiteral("اكتب هنا"));
        QCOMPARE(field.letterSpacing(), 0.0);
    }

    void fieldActionsReceiveTheText()
    {
        QStringList changes;
        QString submitted;
        AppTextField field({ .label = QStringLiteral("Search"),
                             .onChanged = [&](const QString &text) { changes.append(text); },
                             .onSubmitted = [&](const QString &text) { submitted = text; } });
        field.show();
        // The label rests inside the empty field and floats only once there is text; the same
        // check after typing expects the opposite.
        QVERIFY(!field.isLabelFloating());
        typeText(field.lineEdit(), QStringLiteral("ab"));
        // The callback gets the whole text after each key, not the key alone: "a" and then "ab".
        QCOMPARE(changes, QStringList({ QStringLiteral("a"), QStringLiteral("ab") }));
        QVERIFY(field.isLabelFloating());
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(submitted, QStringLiteral("ab"));
    }

    // The caret of an empty field stands at the start edge of the interface, where the
    // placeholder is; a typed text then reads from its own start edge.
    void caretStartsAtTheStartEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("typedAtRight");
        // The typed text's side follows its letters and not the interface: "silk" stands at the
        // left in a right-to-left window, and an Arabic word at the right in a left-to-right one.
        QTest::newRow("rtl, arabic") << Qt::RightToLeft << QStringLiteral("بحث") << true;
        QTest::newRow("rtl, kurdish") << Qt::RightToLeft << QStringLiteral("گەڕان") << true;
        QTest::newRow("rtl, latin") << Qt::RightToLeft << QStringLiteral("silk") << false;
        QTest::newRow("ltr, latin") << Qt::LeftToRight << QStringLiteral("silk") << false;
        QTest::newRow("ltr, arabic") << Qt::LeftToRight << QStringLiteral("بحث") << true;
    }

    void caretStartsAtTheStartEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, typed);
        QFETCH(bool, typedAtRight);
        QWidget window;
        window.setLayoutDirection(direction);
        auto *layout = new QVBoxLayout(&window);
        // The hint is Arabic in both interfaces, so in the left-to-right rows the caret must stay
        // at the left although the placeholder's own letters run the other way.
        auto *field
            = new AppTextField({ .label = QStringLiteral("Search"), .hint = QStringLiteral("البحث") });
        layout->addWidget(field);
        window.resize(360, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *line = field->lineEdit();
        line->setFocus();
        // Tells which half of the line edit the caret is in, by comparing the caret's centre with
        // half the width; the exact margin does not matter.
        const auto caretAtRight = [line] {
            line->grab(); // the line edit places its text when it paints
            const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return caret.center().x() > line->width() / 2;
        };
        const bool rtl = direction == Qt::RightToLeft;
        QCOMPARE(caretAtRight(), rtl);
        typeText(line, typed);
        QCOMPARE(caretAtRight(), typedAtRight);
        // Clearing must bring the caret back to the interface's edge. In the row with "silk" in a
        // right-to-left window it goes right, left and right again.
        line->clear();
        QCOMPARE(caretAtRight(), rtl);
    }

    // A multi-line field's text stands at the edge where it starts, as a one-line
    // field's does: an Arabic or Kurdish note at the right, an English one at the left,
    // in either interface; an empty field starts at the interface's start edge.
    void multiLineTextStandsAtItsStartEdge_data() { caretStartsAtTheStartEdge_data(); }

    void multiLineTextStandsAtItsStartEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, typed);
        QFETCH(bool, typedAtRight);
        QWidget window;
        window.setLayoutDirection(direction);
        auto *layout = new QVBoxLayout(&window);
        // More than one line makes the field use a plain text editor, which aligns its text by
        // other means than the line edit of the test above, hence a test of its own.
        auto *field = new AppTextField({ .label = QStringLiteral("Notes"), .maxLines = 4 });
        layout->addWidget(field);
        window.resize(360, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *editor = field->findChild<QPlainTextEdit *>();
        QVERIFY(editor);
        // If even the first column with ink is past the middle, the left half is empty. The
        // counterpart below asks the same of the last column for the right half.
        const auto inkAtRight = [editor] {
            const auto [first, last] = inkColumns(editor->viewport());
            return first > editor->viewport()->width() / 2;
        };
        const auto inkAtLeft = [editor] {
            const auto [first, last] = inkColumns(editor->viewport());
            return last < editor->viewport()->width() / 2;
        };
        // The text is set twice with a line break between, so each paragraph has to stand at the
        // right edge: one left at the other side would put ink in the wrong half.
        field->setText(typed + QChar(u'\n') + typed);
        QVERIFY(typedAtRight ? inkAtRight() : inkAtLeft());
        editor->setFocus();
        // An empty editor has no ink to measure, so the caret's place is compared instead, and now
        // the interface's direction is what counts.
        field->setText(QString());
        const QRect caret = editor->cursorRect();
        QCOMPARE(caret.center().x() > editor->viewport()->width() / 2, direction == Qt::RightToLeft);
    }

    // A fixed Arabic label on an English page is a right-to-left line: it reads as on
    // an Arabic page, "كود اللون" first at its right and the example in brackets after.
    void anArabicLabelReadsRightToLeftOnAnEnglishPage()
    {
        // Arabic words, brackets and a Latin code in one label: the order they are drawn in
        // depends on the line's base direction, so a label laid out left to right would look
        // different.
        const QString label = QStringLiteral("كود اللون (مثال: FF5733)");
        // Returns the label's pixels alone, cropped to the area they cover. The crop drops the
        // label's place on the page, which differs between the two directions, and leaves only the
        // order and shape of its letters to compare. A null image means that the rendering failed.
        const auto labelInk = [&label](Qt::LayoutDirection page) {
            // Shows one field in a window of its own and returns what reached the screen. It gives
            // a null image when the window is not exposed or its store cannot be read, and the
            // caller checks for that.
            const auto rendered = [page](const QString &text) {
                // The page's direction is the application's, as the language sets it.
                const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
                QGuiApplication::setLayoutDirection(page);
                // Put back on every way out, the early returns included, because the direction
                // belongs to the application and would otherwise reach the tests that follow.
                const auto restore = qScopeGuard([before] { QGuiApplication::setLayoutDirection(before); });
                QWidget window;
                auto *layout = new QVBoxLayout(&window);
                auto *field = new AppTextField({ .label = text });
                layout->addWidget(field);
                window.resize(420, 120);
                window.show();
                if (!QTest::qWaitForWindowExposed(&window))
                    return QImage();
                // Lets waiting layout and paint events run before the window's store is read.
                QCoreApplication::processEvents();
                // What the window put on screen: painting it again into an image would
                // lay the label out in the direction of its text whatever the painter's.
                QPaintDevice *shown = window.backingStore()->paintDevice();
                // The cast below holds only when the store paints into a QImage, so any other kind
                // of device ends the rendering here.
                if (shown->devType() != QInternal::Image)
                    return QImage();
                // The copy owns its pixels, which it must: the window and its store are gone as
                // soon as this function returns.
                return static_cast<QImage *>(shown)->copy(field->geometry());
            };
            // The label's ink: where the field differs from the same field without a label.
            const QImage bare = rendered(QString());
            // Both renderings use the same direction and window size, so whatever differs between
            // them comes from the label.
            const QImage image = rendered(label);
            if (image.isNull() || image.size() != bare.size())
                return QImage();
            // Starts empty and grows by each differing pixel, so it ends as the smallest rectangle
            // that holds them all.
            QRect ink;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) != bare.pixel(x, y))
                        ink |= QRect(x, y, 1, 1);
                }
            }
            return image.copy(ink);
        };
        const QImage english = labelInk(Qt::LeftToRight);
        const QImage arabic = labelInk(Qt::RightToLeft);
        QVERIFY(!english.isNull() && !arabic.isNull());
        QVERIFY2(qAbs(english.width() - arabic.width()) <= 1, qPrintable(QString::number(english.width())));
        // Glyphs may sit a fraction of a pixel apart: the pixels that differ clearly are few.
        int differing = 0;
        // The two crops may differ by a pixel in size, so only the area they share is walked and
        // no pixel is read outside either image.
        const int width = qMin(english.width(), arabic.width());
        const int height = qMin(english.height(), arabic.height());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                differing += qAbs(qGray(english.pixel(x, y)) - qGray(arabic.pixel(x, y))) > 96 ? 1 : 0;
        }
        // Fewer than one pixel in twenty may differ: of 160 by 20 pixels, which is 3200, at most
        // 159.
        QVERIFY2(differing * 20 < width * height,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(width * height)));
    }

    void emptyStateEndsWithTheMessageWithoutAction()
    {
        EmptyState state(QStringLiteral("No orders"), QStringLiteral("Orders show here."), QIcon());
        auto *message = testsupport::findChild<ElidedTextLabel>(&state, QStringLiteral("emptyStateMessage"));
        // The last item of the column is the message itself, so without an action no spacer or
        // empty place for a button is left beneath it.
        QLayout *column = message->parentWidget()->layout();
        QCOMPARE(column->itemAt(column->count() - 1)->widget(), message);

        auto *button = new QPushButton(QStringLiteral("Shop"));
        EmptyState withAction(QStringLiteral("No orders"), QStringLiteral("Orders show here."), QIcon(),
                              button);
        // With an action the column ends with a spacer of 24 and then the button. The button was
        // made without a parent, and finding its column through parentWidget() shows that the
        // state has taken it in.
        QLayout *column2 = button->parentWidget()->layout();
        QCOMPARE(column2->itemAt(column2->count() - 1)->widget(), button);
        QCOMPARE(column2->itemAt(column2->count() - 2)->spacerItem()->sizeHint().height(), 24);
    }

    void networkErrorCutsLongMessagesAfterFourLines()
    {
        int retries = 0;
        NetworkErrorWidget error(longText, [&] { ++retries; });
        error.resize(360, 700);
        error.show();
        QVERIFY(QTest::qWaitForWindowExposed(&error));
        ElidedTextLabel *message = error.messageLabel();
        // The lines are counted for the width the layout gave the label, which is why the window
        // has to be exposed first.
        const QStringList lines = message->visibleLines(message->width());
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QCOMPARE(error.retryButton()->text(), QStringLiteral("Retry"));
        click(error.retryButton());
        QCOMPARE(retries, 1);
    }

    // Texts come from the language of the scope the component is placed in.
    void textsFollowTheScopeWhereTheyArePlaced()
    {
        // The word differs between the two languages, so a component that kept the English text of
        // its construction would be found out.
        TranslationTable::replaceForTesting(
            QJsonObject { { "en", QJsonObject { { "retry", "Retry" } } },
                          { "ckb", QJsonObject { { "retry", "دووبارە" } } } });
        QWidget page;
        AppLocalizations::provide(&page, QStringLiteral("ckb"));
        auto *layout = new QVBoxLayout(&page);
        // Both are made without a parent and so outside any scope. Only the layout below puts them
        // on the page, and their texts have to change to Kurdish then.
        auto *banner = new OfflineBanner([] {});
        auto *error = new NetworkErrorWidget(QStringLiteral("x"), [] {});
        layout->addWidget(banner);
        layout->addWidget(error);
        page.show();
        QCOMPARE(banner->retryButton()->text(), QStringLiteral("دووبارە"));
        QCOMPARE(error->retryButton()->text(), QStringLiteral("دووبارە"));
        // Puts the first table back: the one set here has no offline banner message, which the
        // next test reads.
        initTestCase();
    }

    void offlineBannerRetries()
    {
        int retries = 0;
        OfflineBanner banner([&] { ++retries; });
        banner.show();
        QCOMPARE(banner.messageLabel()->text(), QStringLiteral("You are offline."));
        click(banner.retryButton());
        QCOMPARE(retries, 1);
    }

    // Every label made by themedlabel cuts a server's text that its screen did not.
    void themedLabelsCutServerText()
    {
        QWidget page;
        QLabel *label = themedlabel::create(TextRole::titleMedium, u"title"_s, &page, Tone::text);
        // More than five million characters, set through a QLabel pointer. QLabel's setText is not
        // virtual, so the cut cannot rely on an override of that call.
        label->setText(u"ك"_s.repeated(5 * 1024 * 1024));
        QVERIFY(label->heightForWidth(320) > 0);
        // The stored text itself has to be shortened, not just the drawing of it, so its length is
        // compared with the limit.
        QCOMPARE(label->text().size(), servertext::fullLength);
    }

    // A number or code kept left to right keeps its own direction controls inside: a
    // closing mark in it cannot end the isolate early, an override in it ends with it.
    void isolatedTextKeepsItsControlsInside_data()
    {
        // U+2066 opens a left-to-right isolate and U+2069 closes it; U+202E opens a right-to-left
        // override and U+202C closes it. Each expected text has one isolate around the whole.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain number") << u"+9647701234567"_s << u"\u2066+9647701234567\u2069"_s;
        // The override left open gets its U+202C just before the isolate's end, so both are closed
        // in the order that nests them.
        QTest::newRow("override left open") << u"+964\u202E770"_s << u"\u2066+964\u202E770\u202C\u2069"_s;
        // The text's own U+2069 is dropped, as it would close the outer isolate after "12"; the
        // override after it is kept and closed.
        QTest::newRow("isolate end of its own, then an override")
            << u"12\u2069\u202E34"_s << u"\u206612\u202E34\u202C\u2069"_s;
        QTest::newRow("empty stays empty") << QString() << QString();
    }

    void isolatedTextKeepsItsControlsInside()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(themedlabel::isolatedLtr(text), shown);
    }

    void cardWithoutTapDoesNotReact()
    {
        AppCard card(new QLabel(QStringLiteral("plain")));
        card.resize(200, 100);
        card.show();
        QVERIFY(!card.isInteractive());
        const QImage before = card.grab().toImage();
        // Pressed and not yet released: the picture is taken while the button is held, when a card
        // that reacts would show it.
        QTest::mousePress(&card, Qt::LeftButton);
        QCOMPARE(card.grab().toImage(), before);
        QTest::mouseRelease(&card, Qt::LeftButton);

        int taps = 0;
        // The same size and click with an action given, as the counterpart: the tap has to arrive
        // exactly once.
        AppCard tappable(new QLabel(QStringLiteral("tap")), AppCard::Options { .onTap = [&] { ++taps; } });
        tappable.resize(200, 100);
        tappable.show();
        click(&tappable);
        QCOMPARE(taps, 1);
    }

    // A card is painted in bands of a few rows; every pixel must be the one a single
    // smoothed fill and outline of its shape gives, over whatever lies beneath it, also
    // when only part of the card is painted again.
    void cardPaintsTheSamePixelsInBands_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QRect>("dirty"); // empty: the whole card

        const QColor line(0xCBD5E1);
        // The border's alpha is 0 and the fill's is 31, so this badge has no visible outline and
        // nearly all of the gradient shows through it.
        QTest::newRow("badge, shorter than a band")
            << QSize(36, 36) << 10 << QColor(240, 160, 40, 31) << QColor(240, 160, 40, 0) << QRect();
        QTest::newRow("tall opaque card") << QSize(320, 700) << 24 << QColor(Qt::white) << line << QRect();
        QTest::newRow("wide see-through card")
            << QSize(900, 301) << 16 << QColor(200, 120, 30, 15) << QColor(0, 0, 0, 128) << QRect();
        // A radius of 24 does not fit a height of 34, so the corners shrink to half the height,
        // 17.
        QTest::newRow("corners larger than half the height")
            << QSize(400, 34) << 24 << QColor(0x161614) << QColor(0x2A2418) << QRect();
        // The part starts at row 13 and is 301 rows high, so it begins and ends away from the
        // card's own edges.
        QTest::newRow("a part painted again, across bands")
            << QSize(320, 700) << 24 << QColor(250, 250, 250, 200) << line << QRect(7, 13, 200, 301);
        QTest::newRow("a part at the bottom corner")
            << QSize(320, 700) << 24 << QColor(Qt::white) << line << QRect(280, 650, 40, 50);
        QTest::newRow("wide and short, a part painted again")
            << QSize(1100, 52) << 12 << QColor(0x161614) << QColor(0x2A2418) << QRect(301, 0, 150, 52);
        QTest::newRow("wide, the top edge painted again")
            << QSize(1210, 180) << 20 << QColor(255, 255, 255, 230) << line << QRect(33, 0, 517, 9);
    }

    void cardPaintsTheSamePixelsInBands()
    {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(QRect, dirty);
        // An empty rectangle stands for the whole card, so both paintings below work on one area
        // whichever row is run.
        const QRect area = dirty.isEmpty() ? QRect(QPoint(), size) : dirty;
        // Beneath: a gradient in every channel, so any blend that differs shows.
        QImage beneath(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                beneath.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x + y) % 256));

        // The card keeps room for its padding: every size here leaves that room.
        AppCard card(nullptr,
                     AppCard::Options { .background = fill, .radius = radius, .borderColor = border });
        card.resize(size);
        // A widget's minimum size can hold back a resize. A card larger than asked would be
        // compared with a shape it does not have, so this stops the test first.
        QCOMPARE(card.size(), size);
        QImage banded = beneath;
        // render() puts the region's top left corner at the given offset, so passing the area's
        // own corner keeps each pixel in its place. With DrawChildren alone the window background
        // is not drawn, and the gradient stays beneath the card.
        card.render(&banded, area.topLeft(), QRegion(area), QWidget::DrawChildren);

        QImage once = beneath;
        {
            // The block ends the painter before the pixels of its image are read.
            QPainter painter(&once);
            painter.setClipRect(area);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(border, 1));
            painter.setBrush(fill);
            // The same limit as for the card's corners: at most half the shorter side, so 24 on
            // 400 by 34 becomes 17, while 10 on 36 by 36 stays 10.
            const qreal r = qMin<qreal>(radius, qMin(size.width(), size.height()) / 2.0);
            // A line one pixel wide is centred on its path. Moving the path in by half a pixel
            // makes the outline fill the outermost row of pixels instead of straddling the edge.
            painter.drawRoundedRect(QRectF(QPoint(), size).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        }
        // The whole image is compared, exactly and without a tolerance. Outside a partial area
        // both copies must still hold the untouched gradient, so painting beyond the area fails as
        // well.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (banded.pixel(x, y) != once.pixel(x, y))
                    QFAIL(qPrintable(u"pixel (%1, %2): %3 painted in bands, %4 in one pass"_s.arg(x)
                                         .arg(y)
                                         .arg(banded.pixel(x, y), 8, 16)
                                         .arg(once.pixel(x, y), 8, 16)));
    }

    // Components take the colour of each pair from the flag when they are made.
    void colourPairsFollowTheFlag()
    {
        // init has set the flag, so this card is made dark; the next one is made after the flag is
        // cleared. The last shows that a colour given in the options wins over the pair.
        AppCard dark;
        QCOMPARE(dark.background(), QColor(0x161614));
        QCOMPARE(dark.borderColor(), QColor(0x2A2418));
        darkModeActive = false;
        AppCard light;
        QCOMPARE(light.background(), QColor(Qt::white));
        QCOMPARE(light.borderColor(), QColor(0xCBD5E1));
        AppCard custom(nullptr, AppCard::Options { .background = QColor(Qt::red), .radius = 8 });
        QCOMPARE(custom.background(), QColor(Qt::red));
        QCOMPARE(custom.radius(), 8);
    }

    void loadingBlockCutsWhatDoesNotFit()
    {
        // Declared before the widgets, so it outlives them and covers the whole test, the hiding
        // included.
        const testsupport::LoopsRun running;
        LoadingBlock block;
        block.resize(400, block.height());
        block.show();
        QCOMPARE(block.height(), 220);
        // Three blocks of 120, each followed by 16.
        QCOMPARE(block.list()->height(), 3 * (120 + 16));
        // The list is 408 high and starts at 16 in a block of 220, so 204 of its pixels show: the
        // first block with its gap, 136, and 68 of the second.
        QCOMPARE(block.list()->geometry().top(), 16);
        QCOMPARE(block.list()->width(), 400 - 32);
        const auto shimmers = block.findChildren<ShimmerEffect *>();
        QCOMPARE(shimmers.size(), 3);
        for (ShimmerEffect *shimmer : shimmers)
            QVERIFY(shimmer->isRunning());
        // Hiding the parent must stop each shimmer, although none of them is hidden by a call of
        // its own.
        block.hide();
        for (ShimmerEffect *shimmer : shimmers)
            QVERIFY(!shimmer->isRunning());
    }

    void shimmerSweepsFromMinusTwoToTwo()
    {
        const testsupport::LoopsRun running;
        ShimmerEffect shimmer(100, 40, 8);
        QCOMPARE(shimmer.size(), QSize(100, 40));
        // Making the widget starts nothing; the sweep begins when it is shown.
        QVERIFY(!shimmer.isRunning());
        shimmer.show();
        QVERIFY(shimmer.isRunning());
        QTest::qWait(200);
        // Both ends are left out, so after the wait the shift has to be somewhere on its way
        // between them.
        QVERIFY(shimmer.shift() > -2.0 && shimmer.shift() < 2.0);
    }

    void skeletonPulsesWhileShown()
    {
        const testsupport::LoopsRun running;
        SkeletonLoader skeleton(116, 124, 28);
        QVERIFY(!skeleton.isRunning());
        skeleton.show();
        QVERIFY(skeleton.isRunning());
        QTest::qWait(150);
        // Unlike the shimmer's shift, the opacity may be at either end of its range when it is
        // read.
        QVERIFY(skeleton.opacity() >= 0.4 && skeleton.opacity() <= 1.0);
        skeleton.hide();
        QVERIFY(!skeleton.isRunning());
    }

    // Qt's style sheet remembers how it draws a widget it does not style (a scroll area's
    // viewport, a combo box's list container) until the program ends, so each such widget
    // made and thrown away costs memory for good. The shared pieces give it none: their
    // viewports never ask the sheet for a background, and the drop-down's list container
    // is one the sheet styles, and so forgets with it.
    void styleSheetRemembersNothingOfThePieces_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("multi-line field's editor") << u"field"_s;
        QTest::newRow("form page's scroll area") << u"formPage"_s;
        QTest::newRow("drop-down's list") << u"dropDown"_s;
    }

    void styleSheetRemembersNothingOfThePieces()
    {
        QFETCH(QString, piece);
        QWidget window;
        window.resize(360, 480);
        auto *layout = new QVBoxLayout(&window);
        // Each branch below points this at the one inner widget whose attributes are checked after
        // painting.
        QWidget *unstyled = nullptr; // the widget the sheet itself does not style
        if (piece == u"field"_s) {
            auto *field = new AppTextField({ .label = u"Message"_s, .maxLines = 4 });
            layout->addWidget(field);
            unstyled = field->textEdit()->viewport();
        } else if (piece == u"formPage"_s) {
            auto *screen = new QWidget;
            layout->addWidget(screen);
            const FormPageFrame frame = buildFormPage(screen, QMargins(16, 16, 16, 16), 16);
            frame.column->addWidget(new QLabel(u"A card"_s));
            unstyled = frame.scroll->viewport();
        } else {
            auto *dropDown = new DropDown;
            dropDown->setItems({ { 1, u"First"_s }, { 2, u"Second"_s } });
            layout->addWidget(dropDown);
            // Asked for as the accessibility tree asks for it.
            unstyled = dropDown->findChild<QComboBox *>()->view()->parentWidget();
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The sheet decides how to draw a widget when it is drawn, so the window is painted in
        // full before the attributes are read.
        const QImage painted = window.grab().toImage();
        QVERIFY(!painted.isNull());
        // The two cases expect opposite things: the list container must carry the mark of a styled
        // widget, while a viewport must not ask for a styled background.
        if (piece == u"dropDown"_s)
            QVERIFY2(unstyled->testAttribute(Qt::WA_StyleSheet), "the list container is left unstyled");
        else
            QVERIFY2(!unstyled->testAttribute(Qt::WA_StyledBackground),
                     "the viewport is drawn as a styled background");
    }

    void productGridHasTwoColumnsOfTiles()
    {
        ProductGridSkeleton grid(6);
        // The frame is added on both sides, so that 416 pixels remain inside it for the tiles.
        grid.resize(416 + grid.frameWidth() * 2, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto tiles = grid.tiles();
        QCOMPARE(tiles.size(), 6);
        // The width is read back from the viewport rather than taken as 416, so the sums hold also
        // where a scroll bar takes some of it.
        const int width = grid.viewport()->width();
        const int tileWidth = (width - 16) / 2;
        QCOMPARE(tiles[0]->width(), tileWidth);
        // At the full 416 a tile is (416 - 16) / 2 = 200 wide and 200 / 0.74, rounded to 270,
        // high. The next column then starts 216 further right and the next row 286 further down.
        QCOMPARE(tiles[0]->height(), qRound(tileWidth / 0.74));
        QCOMPARE(tiles[1]->x() - tiles[0]->x(), tileWidth + 16);
        QCOMPARE(tiles[2]->y() - tiles[0]->y(), tiles[0]->height() + 16);
        // Six tiles in two columns make three rows, and the last two share the third.
        QCOMPARE(tiles[5]->y(), tiles[4]->y());
    }
};

KESTOVA_TEST(CommonComponentsTest)
#include "common_components_test.moc"
