// Every button of the kit answers the keyboard as desktop users expect: Enter and Space
// press the focused one, Enter in a form's last field presses its main button, and a
// button focused from the keyboard (never one focused by a click) shows a ring that
// stands out in both looks. The looks of the ring on a card, a button, a field and a chip
// are grabbed in Arabic, Kurdish and English.
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/button_styles.h"
#include "toolkit/chip.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/kit_button.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace keyboardfocustest {

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

enum class Kit { primary, filled, outlined, tonal, text, dangerOutlined, icon, ownPushButton };

// A push button class of a screen's own that paints itself (as the chat's and the product
// cards' do).
class OwnPushButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
};

QAbstractButton *makeButton(Kit kit)
{
    if (kit == Kit::primary)
        return new PrimaryButton(u"Checkout"_s, [] {});
    if (kit == Kit::ownPushButton)
        return new OwnPushButton(u"Save"_s);
    if (kit == Kit::icon) {
        auto *button = new QToolButton;
        ButtonStyles::icon(button, 40);
        button->setIcon(Glyphs::icon(Glyphs::Glyph::refresh, Qt::gray, 22));
        button->setToolTip(u"Refresh"_s);
        return button;
    }
    auto *button = new QPushButton(u"Save"_s);
    const char *look = kit == Kit::outlined ? "outlined"
        : kit == Kit::tonal                 ? "tonal"
        : kit == Kit::text                  ? "text"
        : kit == Kit::dangerOutlined        ? "dangerOutlined"
                                            : nullptr;
    if (look)
        button->setProperty("buttonStyle", QString::fromLatin1(look));
    return button;
}

enum class MainKind { primary, saysItIs, tapWidget, elevated };

// A button of the kit known to the keyboard's rules by nothing but what it says.
class SaysItIsTheMainAction : public TapWidget
{
public:
    SaysItIsTheMainAction() { setAccessibleName(u"Send"_s); }
    bool isMainAction() const override { return true; }
};

QAbstractButton *makeMainAction(MainKind kind)
{
    switch (kind) {
    case MainKind::primary:
        return new PrimaryButton(u"Save"_s, [] {});
    case MainKind::saysItIs:
        return new SaysItIsTheMainAction;
    case MainKind::tapWidget: {
        auto *tap = new TapWidget;
        tap->setAccessibleName(u"Send"_s);
        return tap;
    }
    case MainKind::elevated:
        break;
    }
    auto *raised = new QPushButton(u"Add"_s);
    raised->setProperty("buttonStyle", u"elevated"_s);
    return raised;
}

// Whether two colours are the same but for antialiasing.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24
        && qAbs(a.blue() - b.blue()) <= 24;
}

// Applies the look for a test and puts the dark one back after it.
struct LookInForce
{
    LookInForce(const QString &locale, bool dark)
    {
        darkModeActive = dark;
        AppTheme::apply(locale);
    }
    ~LookInForce()
    {
        darkModeActive = true;
        AppTheme::apply(u"en"_s);
    }
};

// A shown, active window with a field, then the button under test.
struct ButtonStage
{
    QWidget window;
    QLineEdit *field = new QLineEdit;
    QAbstractButton *button = nullptr;
    int pressed = 0;

    explicit ButtonStage(Kit kit)
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(field);
        button = makeButton(kit);
        row->addWidget(button);
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++pressed; });
        window.resize(480, 120);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::MouseFocusReason);
    }

    QImage grabButton() const { return button->grab().toImage(); }
};

} // namespace

} // namespace keyboardfocustest

Q_DECLARE_METATYPE(keyboardfocustest::Kit)
Q_DECLARE_METATYPE(keyboardfocustest::MainKind)

namespace keyboardfocustest {

class KeyboardFocusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFocusedButtonActsOnEnterAndSpaceAndShowsTheRing_data()
    {
        QTest::addColumn<Kit>("kit");
        QTest::addColumn<bool>("dark");
        const std::pair<const char *, Kit> kits[] = {
            { "primary", Kit::primary },   { "filled", Kit::filled },
            { "outlined", Kit::outlined }, { "tonal", Kit::tonal },
            { "text", Kit::text },         { "danger outlined", Kit::dangerOutlined },
            { "icon", Kit::icon },         { "push button of a screen's own", Kit::ownPushButton },
        };
        for (const auto &[name, kit] : kits) {
            QTest::addRow("%s dark", name) << kit << true;
            QTest::addRow("%s light", name) << kit << false;
        }
    }

    void aFocusedButtonActsOnEnterAndSpaceAndShowsTheRing()
    {
        QFETCH(Kit, kit);
        QFETCH(bool, dark);
        const LookInForce look(u"en"_s, dark);
        ButtonStage stage(kit);
        QAbstractButton *button = stage.button;
        const QImage before = stage.grabButton();
        // The ring's line at the edge, the page's band inside it.
        const QPoint edge(button->width() / 2, 1);
        const QPoint band(button->width() / 2, 3);
        const QColor page = DesignTokens::current().page;

        // Tab from the field: the ring is painted along the button's edge.
        QTest::keyClick(stage.field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(keyboardfocus::hasKeyboardFocus(button));
        const QImage focused = stage.grabButton();
        QVERIFY2(before.pixelColor(edge) != focused.pixelColor(edge)
                     || before.pixelColor(band) != focused.pixelColor(band),
                 "the focused button looks the same at its edge");
        QVERIFY2(near(focused.pixelColor(edge), keyboardfocus::ringColor())
                     && near(focused.pixelColor(band), page),
                 qPrintable(u"edge "_s + focused.pixelColor(edge).name() + u", band "_s
                            + focused.pixelColor(band).name()));

        // Enter, Return on the keypad and Space each press it once.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(stage.pressed, 1);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(stage.pressed, 2);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(stage.pressed, 3);
        // Enter with a modifier is not a press.
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(stage.pressed, 3);

        // Focused by a click: no ring.
        stage.field->setFocus(Qt::MouseFocusReason);
        button->setFocus(Qt::MouseFocusReason);
        QVERIFY(button->hasFocus());
        QVERIFY(!keyboardfocus::hasKeyboardFocus(button));
        const QImage clicked = stage.grabButton();
        QVERIFY(!(near(clicked.pixelColor(edge), keyboardfocus::ringColor())
                  && near(clicked.pixelColor(band), page)));
        QVERIFY(clicked != focused);
    }

    // A disabled button does not act; Enter on a tap widget still acts once.
    void enterPressesOnlyWhatCanAct()
    {
        const LookInForce look(u"en"_s, true);
        ButtonStage stage(Kit::filled);
        stage.button->setEnabled(false);
        stage.button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stage.window.focusWidget(), Qt::Key_Return);
        QCOMPARE(stage.pressed, 0);

        auto *chip = new Chip(u"All"_s);
        int chipPressed = 0;
        QObject::connect(chip, &QAbstractButton::clicked, [&chipPressed] { ++chipPressed; });
        stage.window.layout()->addWidget(chip);
        chip->show();
        chip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip, Qt::Key_Return);
        QCOMPARE(chipPressed, 1);
    }

    // A button that is off while its action runs (a press waiting for the server) gets the
    // focus back when it is on again, so that the keyboard user presses it again where they
    // were; a key pressed meanwhile leaves the focus where the user took it.
    void aButtonOffWhileItRunsGetsTheFocusBack_data()
    {
        QTest::addColumn<bool>("keyMeanwhile");
        QTest::newRow("nothing pressed meanwhile") << false;
        QTest::newRow("a key pressed meanwhile") << true;
    }

    void aButtonOffWhileItRunsGetsTheFocusBack()
    {
        QFETCH(bool, keyMeanwhile);
        const LookInForce look(u"en"_s, true);
        ButtonStage stage(Kit::filled);
        auto *after = new QPushButton(u"After"_s);
        stage.window.layout()->addWidget(after);
        after->show();
        // Off at the press, on again once the answer came (on later turns of the loop).
        QObject::connect(stage.button, &QAbstractButton::clicked, stage.button, [&stage] {
            QMetaObject::invokeMethod(
                stage.button, [&stage] { stage.button->setEnabled(false); }, Qt::QueuedConnection);
        });
        stage.button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stage.button, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !stage.button->isEnabled(); }));
        QCoreApplication::processEvents();
        QVERIFY(!stage.button->hasFocus());
        if (keyMeanwhile)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *meanwhile = QApplication::focusWidget();
        stage.button->setEnabled(true);
        QTest::qWait(5);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), keyMeanwhile ? meanwhile : stage.button);
        if (!keyMeanwhile)
            QVERIFY(keyboardfocus::hasKeyboardFocus(stage.button));
    }

    // A control the keyboard reaches shows: a sideways strip of cards inside a scrolling
    // page scrolls both ways to a card at its far end, and the page scrolls back up to a
    // button above the fold, whichever way (Tab, Shift+Tab, the program after a key) the
    // focus came.
    void aControlReachedFromTheKeyboardScrollsIntoSight_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("the strip's last card, Shift+Tab from below")
            << u"card 11"_s << int(Qt::Key_Backtab) << Qt::LeftToRight;
        QTest::newRow("the strip's last card, right to left")
            << u"card 11"_s << int(Qt::Key_Backtab) << Qt::RightToLeft;
        QTest::newRow("the strip's first card, Tab from above")
            << u"card 0"_s << int(Qt::Key_Tab) << Qt::LeftToRight;
        QTest::newRow("the top button, Shift+Tab from below the strip")
            << u"Top"_s << int(Qt::Key_Backtab) << Qt::LeftToRight;
    }

    void aControlReachedFromTheKeyboardScrollsIntoSight()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(Qt::LayoutDirection, direction);
        const LookInForce look(u"en"_s, true);
        QWidget window;
        window.setLayoutDirection(direction);
        auto *outer = new QVBoxLayout(&window);
        auto *above = new QLineEdit;
        outer->addWidget(above);
        auto *page = new QScrollArea;
        page->setWidgetResizable(true);
        outer->addWidget(page, 1);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *top = new QPushButton(u"Top"_s);
        column->addWidget(top);
        column->addSpacing(900);
        auto *strip = new QScrollArea;
        strip->setFixedHeight(90);
        strip->setWidgetResizable(true);
        auto *cards = new QWidget;
        auto *row = new QHBoxLayout(cards);
        QList<QPushButton *> cardButtons;
        for (int i = 0; i < 12; ++i) {
            auto *card = new QPushButton(u"card %1"_s.arg(i));
            card->setFixedSize(160, 60);
            row->addWidget(card);
            cardButtons.append(card);
        }
        strip->setWidget(cards);
        column->addWidget(strip);
        column->addSpacing(900);
        page->setWidget(content);
        auto *below = new QLineEdit;
        outer->addWidget(below);
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QWidget *goal = target == u"Top"_s ? top
            : target == u"card 0"_s        ? cardButtons.first()
                                           : cardButtons.last();
        if (target == u"card 0"_s) {
            top->setFocus(Qt::TabFocusReason);
        } else if (target == u"Top"_s) {
            // From the strip's first card, with the page scrolled to its end.
            page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
            cardButtons.first()->setFocus(Qt::OtherFocusReason);
        } else {
            below->setFocus(Qt::TabFocusReason);
        }
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTest::qWait(5);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), goal);
        const QRect shown = goal->visibleRegion().boundingRect();
        QCOMPARE(shown.size(), goal->size());
    }

    // Enter in the last field of a form presses the form's main button, whatever its class
    // is called: the kit's main button or any button of the kit that says it is one; a push
    // button in the theme's raised look is no form's main action. Enter in another field,
    // or in a field that answers Enter itself, presses nothing.
    void enterInTheLastFieldSubmitsTheForm_data()
    {
        QTest::addColumn<MainKind>("kind");
        QTest::addColumn<bool>("submits");
        QTest::newRow("the kit's main button") << MainKind::primary << true;
        QTest::newRow("a button of the kit that says it is the main action") << MainKind::saysItIs << true;
        QTest::newRow("a tap widget") << MainKind::tapWidget << false;
        QTest::newRow("a push button in the raised look") << MainKind::elevated << false;
    }

    void enterInTheLastFieldSubmitsTheForm()
    {
        QFETCH(MainKind, kind);
        QFETCH(bool, submits);
        const LookInForce look(u"en"_s, true);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *name = new QLineEdit;
        auto *phone = new QLineEdit;
        int submitted = 0;
        QAbstractButton *submit = makeMainAction(kind);
        QObject::connect(submit, &QAbstractButton::clicked, [&submitted] { ++submitted; });
        column->addWidget(name);
        column->addWidget(phone);
        column->addWidget(submit);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        name->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(submitted, 0);

        phone->setFocus(Qt::TabFocusReason);
        QTest::keyClick(phone, Qt::Key_Return);
        if (!submits) {
            QTest::qWait(20);
            QCOMPARE(submitted, 0);
            return;
        }
        QVERIFY(waitUntil([&] { return submitted == 1; }));

        keyboardfocus::setAnswersEnterItself(phone, true);
        QTest::keyClick(phone, Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(submitted, 1);
    }

    // The ring on a card, a button, a field and a chip, focused from the keyboard in turn.
    void theRingOnEachKindOfControl_data() { addLookRows(); }

    void theRingOnEachKindOfControl()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        const LookInForce look(locale, dark);
        const AppLocalizations texts(locale);
        QWidget page;
        page.setObjectName(u"focusRingPage"_s);
        AppLocalizations::provide(&page, locale);
        page.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        auto *card
            = new AppCard(new QLabel(texts.t(u"browse_categories"_s)), AppCard::Options { .onTap = [] {} });
        auto *button = new PrimaryButton(texts.t(u"checkout"_s), [] {});
        auto *outlined = new QPushButton(texts.t(u"add_to_cart"_s));
        outlined->setProperty("buttonStyle", u"outlined"_s);
        // The search field as the screens make it: empty, its caret where the placeholder is.
        auto *field = new AppTextField({ .label = texts.t(u"search"_s), .hint = texts.t(u"search"_s) });
        auto *chip = new Chip(texts.t(u"all"_s));
        for (QWidget *widget : std::initializer_list<QWidget *> { card, button, outlined, field, chip })
            column->addWidget(widget, 0, widget == chip ? Qt::AlignLeading : Qt::Alignment());
        column->addStretch();
        page.resize(420, 460);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));

        const std::pair<const char *, QWidget *> shots[] = {
            { "card", card },   { "button", button }, { "outlined", outlined },
            { "field", field }, { "chip", chip },
        };
        for (const auto &[name, widget] : shots) {
            // The window's opening may have focused it already, not from the keyboard.
            widget->clearFocus();
            widget->setFocus(Qt::TabFocusReason);
            // The field hands the focus to its editor.
            QVERIFY(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
            QTest::qWait(10);
            grabLook(&page, u"focus_ring_"_s + QLatin1String(name), locale, dark);
        }
    }
};

KESTOVA_TEST(KeyboardFocusTest)

} // namespace keyboardfocustest
#include "keyboard_focus_test.moc"
