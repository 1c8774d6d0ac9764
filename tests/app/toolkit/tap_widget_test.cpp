// Everything a user taps answers the keyboard and assistive technology as it answers the
// mouse: reached with Tab, acting on Enter and Space, exposed with a role and a name,
// and pressed through its accessible action exactly as by a click. Pieces that do not
// act take no focus, offer no action and let clicks through.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/chip.h"
#include "toolkit/pill.h"
#include "toolkit/segmented_control.h"
#include "toolkit/tab_bar.h"
#include "toolkit/tap_widget.h"
#include "toolkit/toggle_switch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { chip, filterChip, segment, tab, toggleSwitch, tappablePill, row, iconButton };

// A window with a field first, then the piece under test, so Tab goes from one to the other.
struct Stage
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QAbstractButton *piece = nullptr;
    int acted = 0;
    std::function<bool()> checked = [] { return false; };

    explicit Stage(Kind kind)
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(field);
        switch (kind) {
        case Kind::chip: {
            auto *chip = new Chip(u"Fabrics"_s);
            QObject::connect(chip, &QAbstractButton::clicked, [this] { ++acted; });
            piece = chip;
            break;
        }
        case Kind::filterChip: {
            auto *chip = new Chip(u"In stock"_s);
            chip->setCheckable(true);
            QObject::connect(chip, &QAbstractButton::clicked, [this] { ++acted; });
            checked = [chip] { return chip->isChecked(); };
            piece = chip;
            break;
        }
        case Kind::segment: {
            auto *segments = new SegmentedControl;
            segments->setSegments({ { u"ar"_s, u"العربية"_s }, { u"en"_s, u"English"_s } });
            segments->setValue(u"ar"_s);
            QObject::connect(segments, &SegmentedControl::selectionChanged, [this] { ++acted; });
            row->addWidget(segments);
            piece = segments->button(u"en"_s);
            checked = [segments] { return segments->value() == u"en"_s; };
            return;
        }
        case Kind::tab: {
            auto *tabs = new TabBar;
            tabs->setTabs({ u"Shipments"_s, u"Drivers"_s });
            QObject::connect(tabs, &TabBar::currentChanged, [this] { ++acted; });
            row->addWidget(tabs);
            piece = tabs->tab(1);
            checked = [tabs] { return tabs->currentIndex() == 1; };
            return;
        }
        case Kind::toggleSwitch: {
            auto *toggle = new ToggleSwitch;
            toggle->setAccessibleName(u"Notifications"_s);
            QObject::connect(toggle, &QAbstractButton::clicked, [this] { ++acted; });
            checked = [toggle] { return toggle->isChecked(); };
            piece = toggle;
            break;
        }
        case Kind::tappablePill: {
            auto *pill = new Pill(u"TRK-1042"_s);
            pill->setOnTap([this] { ++acted; });
            piece = pill;
            break;
        }
        case Kind::row: {
            auto *tap = new TapWidget;
            auto *texts = new QHBoxLayout(tap);
            texts->addWidget(new QLabel(u"Change password"_s));
            texts->addWidget(new QLabel(u"<b>Keep</b> your account safe"_s));
            QObject::connect(tap, &QAbstractButton::clicked, [this] { ++acted; });
            piece = tap;
            break;
        }
        case Kind::iconButton: {
            accessibility::install();
            auto *button = new QToolButton;
            button->setToolTip(u"Refresh"_s);
            QObject::connect(button, &QAbstractButton::clicked, [this] { ++acted; });
            piece = button;
            break;
        }
        }
        row->addWidget(piece);
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TapWidgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pieces_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("chip") << Kind::chip << int(QAccessible::Button) << "Fabrics" << false;
        QTest::newRow("filter chip") << Kind::filterChip << int(QAccessible::CheckBox) << "In stock" << true;
        QTest::newRow("segment") << Kind::segment << int(QAccessible::RadioButton) << "English" << true;
        QTest::newRow("tab") << Kind::tab << int(QAccessible::PageTab) << "Drivers" << true;
        QTest::newRow("switch") << Kind::toggleSwitch << int(QAccessible::CheckBox) << "Notifications"
                                << true;
        QTest::newRow("tappable pill")
            << Kind::tappablePill << int(QAccessible::Button) << "TRK-1042" << false;
        QTest::newRow("row named by its texts")
            << Kind::row << int(QAccessible::Button) << "Change password, Keep your account safe" << false;
        QTest::newRow("icon button named by its tooltip")
            << Kind::iconButton << int(QAccessible::Button) << "Refresh" << false;
    }

    void pieces()
    {
        QFETCH(Kind, kind);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, toggles);

        Stage stage(kind);
        stage.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window) || stage.window.isVisible());

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(stage.piece);
        QVERIFY(face);
        QCOMPARE(int(face->role()), role);
        QCOMPARE(face->text(QAccessible::Name), name);
        QVERIFY(face->state().focusable);

        // Tab reaches it from the field before it.
        stage.field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (kind == Kind::segment || kind == Kind::tab) {
            // A row of choices is one Tab stop, the chosen one; the arrow goes on to the
            // next one and chooses it.
            QVERIFY(QApplication::focusWidget() != stage.piece);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QCOMPARE(QApplication::focusWidget(), stage.piece);
            QCOMPARE(stage.acted, 1);
            QVERIFY(stage.checked());
            // The chosen one again changes nothing.
            QTest::keyClick(stage.piece, Qt::Key_Space);
            QTest::keyClick(stage.piece, Qt::Key_Return);
            QCOMPARE(stage.acted, 1);
            QVERIFY(face->state().checked || face->state().selected);
            return;
        }
        QCOMPARE(QApplication::focusWidget(), stage.piece);

        // Space, Enter and the accessible press each act once, as a click does.
        QTest::keyClick(stage.piece, Qt::Key_Space);
        QCOMPARE(stage.acted, 1);
        if (toggles)
            QVERIFY(stage.checked());
        // Standard buttons act on Space only, as everywhere in Qt; tap widgets also on Enter.
        if (kind == Kind::iconButton)
            QTest::keyClick(stage.piece, Qt::Key_Space);
        else
            QTest::keyClick(stage.piece, Qt::Key_Return);
        QCOMPARE(stage.acted, 2);
        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(stage.acted, 3);
        if (toggles) {
            QVERIFY(stage.checked()); // three presses from off
            QVERIFY(face->state().checkable && face->state().checked);
        }

        // Disabled, it does nothing for anyone.
        stage.piece->setEnabled(false);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTest::keyClick(stage.piece, Qt::Key_Space);
        QCOMPARE(stage.acted, 3);
    }

    // A segment chosen through assistive technology's press is chosen, as by a click
    // (a checkable button's own press would only toggle it, unseen by the control).
    void aSegmentIsChosenByTheAccessiblePress()
    {
        SegmentedControl segments;
        segments.setSegments(
            { { u"ar"_s, u"العربية"_s }, { u"ckb"_s, u"کوردی"_s }, { u"en"_s, u"English"_s } });
        segments.setValue(u"ar"_s);
        int changes = 0;
        connect(&segments, &SegmentedControl::selectionChanged, [&changes] { ++changes; });
        segments.show();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(segments.button(u"ckb"_s));
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(segments.value(), std::optional<QString>(u"ckb"_s));
        QCOMPARE(changes, 1);
        QVERIFY(face->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(segments.button(u"ar"_s))->state().checked);
    }

    // What does not act: no focus, no press action, and a click reaches the parent.
    void passivePiecesStayOutOfTheWay()
    {
        QWidget parent;
        auto *layout = new QHBoxLayout(&parent);
        auto *pill = new Pill(u"Delivered"_s);
        auto *tap = new TapWidget;
        tap->setInteractive(false);
        tap->setMinimumSize(80, 40);
        layout->addWidget(pill);
        layout->addWidget(tap);
        parent.show();

        for (QAbstractButton *piece : std::initializer_list<QAbstractButton *> { pill, tap }) {
            QCOMPARE(piece->focusPolicy(), Qt::NoFocus);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(piece);
            QVERIFY(
                !face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            QVERIFY(!face->state().focusable);
            int clicks = 0;
            connect(piece, &QAbstractButton::clicked, [&clicks] { ++clicks; });
            QTest::mouseClick(piece, Qt::LeftButton);
            QCOMPARE(clicks, 0);
        }
        QCOMPARE(int(QAccessible::queryAccessibleInterface(pill)->role()), int(QAccessible::StaticText));
        QCOMPARE(QAccessible::queryAccessibleInterface(pill)->text(QAccessible::Name), u"Delivered"_s);
    }

    // A scrolling tab bar keeps each tab's own width and brings the chosen one into sight.
    void aScrollingTabBarShowsTheChosenTab()
    {
        TabBar tabs;
        tabs.setScrollable(true);
        tabs.setTabs({ u"Shipments waiting"_s, u"Drivers on the road"_s, u"Order companies"_s,
                       u"Cash collections"_s, u"Payout requests"_s, u"Returned parcels"_s });
        tabs.resize(320, 48);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        for (int i = 0; i < tabs.count(); ++i)
            QVERIFY(tabs.tab(i)->width() >= tabs.tab(i)->sizeHint().width());
        auto *scroll = tabs.findChild<QScrollArea *>(u"tabBarScroll"_s);
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
        tabs.setCurrentIndex(5);
        QTRY_VERIFY(tabs.tab(5)->visibleRegion().boundingRect().width() == tabs.tab(5)->width());
        QVERIFY(scroll->horizontalScrollBar()->value() > 0);

        // Sharing the width, six tabs fit in the same room, each cut.
        tabs.setScrollable(false);
        QTRY_COMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }
};

KESTOVA_TEST(TapWidgetTest)
#include "tap_widget_test.moc"
