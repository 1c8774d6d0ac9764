// A row of choices (a segmented row, a row of tabs) is used from the keyboard as a group
// of radio buttons: one Tab stop, the arrows choose following what the eye sees in either
// reading direction, Space chooses the focused one, Tab leaves the row.
#include "support/test_registry.h"
#include "toolkit/radio_group.h"
#include "toolkit/segmented_control.h"
#include "toolkit/tab_bar.h"
#include "toolkit/tap_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace radiogrouptest {

using namespace Qt::StringLiterals;

namespace {

enum class RowKind { segments, tabs };

// A field, the row of four choices, a button, in a shown and active window.
struct Row
{
    QWidget window;
    QLineEdit *before = new QLineEdit;
    QPushButton *after = new QPushButton(u"Save"_s);
    QList<QAbstractButton *> buttons;
    std::function<int()> chosen;
    std::function<void(int)> choose;
    int changes = 0;

    Row(RowKind kind, Qt::LayoutDirection direction, int initial)
    {
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(before);
        const QStringList labels { u"Pending"_s, u"Approved"_s, u"Rejected"_s, u"Paused"_s };
        if (kind == RowKind::segments) {
            auto *segments = new SegmentedControl;
            QList<SegmentedControl::Segment> list;
            for (const QString &label : labels)
                list.append({ label.toLower(), label });
            segments->setSegments(list);
            column->addWidget(segments);
            for (const QString &label : labels)
                buttons.append(segments->button(label.toLower()));
            chosen = [this, segments] {
                const std::optional<QString> value = segments->value();
                return value ? int(buttons.indexOf(segments->button(*value))) : -1;
            };
            choose = [segments, labels](int index) {
                segments->setValue(index < 0 ? std::nullopt : std::optional(labels[index].toLower()));
            };
            QObject::connect(segments, &SegmentedControl::selectionChanged, [this] { ++changes; });
        } else {
            auto *tabs = new TabBar;
            tabs->setTabs(labels);
            column->addWidget(tabs);
            for (int i = 0; i < labels.size(); ++i)
                buttons.append(tabs->tab(i));
            chosen = [tabs] { return tabs->currentIndex(); };
            choose = [tabs](int index) { tabs->setCurrentIndex(index); };
            QObject::connect(tabs, &TabBar::currentChanged, [this] { ++changes; });
        }
        column->addWidget(after);
        choose(initial);
        window.resize(480, 200);
        window.show();
        window.activateWindow();
    }

    int focused() const
    {
        return int(buttons.indexOf(qobject_cast<QAbstractButton *>(QApplication::focusWidget())));
    }
};

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

} // namespace

} // namespace radiogrouptest

Q_DECLARE_METATYPE(radiogrouptest::RowKind)

namespace radiogrouptest {

class RadioGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRowOfChoicesIsOneTabStopWithArrowsThatChoose_data()
    {
        QTest::addColumn<RowKind>("kind");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        for (const auto &[kindName, kind] :
             { std::pair { "segments", RowKind::segments }, { "tabs", RowKind::tabs } }) {
            QTest::addRow("%s, left to right", kindName) << kind << Qt::LeftToRight;
            QTest::addRow("%s, right to left", kindName) << kind << Qt::RightToLeft;
        }
    }

    void aRowOfChoicesIsOneTabStopWithArrowsThatChoose()
    {
        QFETCH(RowKind, kind);
        QFETCH(Qt::LayoutDirection, direction);
        Row row(kind, direction, 1);
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        const bool rtl = direction == Qt::RightToLeft;
        // The arrow that points to the next choice as the row reads.
        const Qt::Key onward = rtl ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backward = rtl ? Qt::Key_Right : Qt::Key_Left;

        // Tab stops once, at the chosen one, and leaves; Shift+Tab comes back to it.
        row.before->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(row.focused(), 1);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row.after);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(row.focused(), 1);

        // The arrows choose as they move, as the eye sees the row; at its ends they stop.
        press(onward);
        QCOMPARE(row.focused(), 2);
        QCOMPARE(row.chosen(), 2);
        QCOMPARE(row.changes, 1);
        // The one on screen to the right of the one before, whichever the direction.
        const int x1 = row.buttons[1]->mapTo(&row.window, QPoint()).x();
        const int x2 = row.buttons[2]->mapTo(&row.window, QPoint()).x();
        QCOMPARE(x2 > x1, !rtl);
        press(Qt::Key_Down);
        QCOMPARE(row.chosen(), 3);
        press(onward);
        QCOMPARE(row.chosen(), 3);
        press(backward);
        press(Qt::Key_Up);
        QCOMPARE(row.chosen(), 1);
        press(Qt::Key_Home);
        QCOMPARE(row.chosen(), 0);
        press(backward);
        QCOMPARE(row.chosen(), 0);
        press(Qt::Key_End);
        QCOMPARE(row.chosen(), 3);
        QCOMPARE(row.focused(), 3);
        QCOMPARE(row.changes, 6);

        // The stop follows the choice: Tab leaves from the chosen one, Shift+Tab comes back to it.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row.after);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(row.focused(), 3);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), row.before);

        // Every choice is still read out as reachable.
        for (QAbstractButton *button : std::as_const(row.buttons))
            QVERIFY(QAccessible::queryAccessibleInterface(button)->state().focusable);
    }

    // With nothing chosen the first is the stop, and Space chooses it.
    void nothingChosenStopsAtTheFirstAndSpaceChooses()
    {
        Row row(RowKind::segments, Qt::LeftToRight, -1);
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
        row.before->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(row.focused(), 0);
        QCOMPARE(row.chosen(), -1);
        press(Qt::Key_Space);
        QCOMPARE(row.chosen(), 0);
        QCOMPARE(row.changes, 1);
    }

    // A container deletes its group before the buttons it made after it (a segmented row
    // going away): for that moment, and for buttons that stay, nothing names the group that
    // is gone (assistive technology asks each button for its group), and each button takes
    // Tab again as it did before.
    void buttonsThatOutliveTheirGroupAreGivenBack()
    {
        QWidget window;
        QPushButton first(u"One"_s, &window);
        QPushButton second(u"Two"_s, &window);
        second.setFocusPolicy(Qt::TabFocus);
        auto *group = new RadioGroup;
        group->setButtons({ &first, &second });
        group->setCurrent(1);
        QCOMPARE(RadioGroup::of(&first), group);
        QCOMPARE(first.focusPolicy(), Qt::NoFocus);
        delete group;
        QCOMPARE(RadioGroup::of(&first), nullptr);
        QCOMPARE(RadioGroup::of(&second), nullptr);
        QCOMPARE(first.focusPolicy(), Qt::StrongFocus);
        QCOMPARE(second.focusPolicy(), Qt::TabFocus);

        // The segmented row's own order: its group goes first, its buttons after.
        auto *segments = new SegmentedControl(&window);
        segments->setSegments({ { u"a"_s, u"A"_s }, { u"b"_s, u"B"_s } });
        QAbstractButton *segment = segments->button(u"b"_s);
        QVERIFY(RadioGroup::of(segment));
        std::optional<bool> named;
        QObject::connect(segment, &QObject::destroyed, [&named](QObject *gone) {
            named = RadioGroup::of(static_cast<QWidget *>(gone)) != nullptr;
        });
        delete segments;
        QCOMPARE(named, std::optional<bool>(false));
    }
};

KESTOVA_TEST(RadioGroupTest)
} // namespace radiogrouptest
#include "radio_group_test.moc"
