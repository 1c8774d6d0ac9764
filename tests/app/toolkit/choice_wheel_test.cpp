// The mouse wheel over a choice the user is not working on scrolls the sheet around it
// and never changes the choice (a driver assigned by a wheel passing over a drop-down was
// sent with Save); once the control has the focus, the wheel turns it.
#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/choice_wheel.h"
#include "toolkit/drop_down.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

namespace choicewheeltest {

using namespace Qt::StringLiterals;

namespace {

enum class ChoiceKind { comboBox, dropDown, spinBox, doubleSpinBox, dateEdit, slider, dial };

// The control of a kind, set to a value in the middle of its range, and how to read its
// value and which widget the wheel meets.
struct Choice
{
    QWidget *widget = nullptr;
    QWidget *underTheWheel = nullptr;
    std::function<QString()> value;
};

Choice makeChoice(ChoiceKind kind)
{
    switch (kind) {
    case ChoiceKind::comboBox: {
        auto *box = new QComboBox;
        box->addItems({ u"Ali"_s, u"Hassan"_s, u"Banned driver"_s });
        box->setCurrentIndex(1);
        return { box, box, [box] { return box->currentText(); } };
    }
    case ChoiceKind::dropDown: {
        auto *drop = new DropDown;
        drop->setLabel(u"Assign driver"_s);
        drop->setItems({ { u"d1"_s, u"Ali"_s }, { u"d2"_s, u"Hassan"_s }, { u"d3"_s, u"Banned driver"_s } });
        drop->setValue(u"d2"_s);
        return { drop, drop->box(), [drop] { return drop->value().toString(); } };
    }
    case ChoiceKind::spinBox: {
        auto *spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        return { spin, spin, [spin] { return QString::number(spin->value()); } };
    }
    case ChoiceKind::doubleSpinBox: {
        auto *spin = new QDoubleSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        return { spin, spin, [spin] { return QString::number(spin->value()); } };
    }
    case ChoiceKind::dateEdit: {
        auto *date = new QDateEdit(QDate(2024, 5, 15));
        return { date, date, [date] { return date->date().toString(Qt::ISODate); } };
    }
    case ChoiceKind::slider: {
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
        return { slider, slider, [slider] { return QString::number(slider->value()); } };
    }
    case ChoiceKind::dial: {
        auto *dial = new QDial;
        dial->setRange(0, 100);
        dial->setValue(50);
        return { dial, dial, [dial] { return QString::number(dial->value()); } };
    }
    }
    return {};
}

// One notch of a mouse wheel turned towards the user, over the middle of `widget`.
void turnWheel(QWidget *widget)
{
    const QPointF middle = QRectF(widget->rect()).center();
    QWheelEvent wheel(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

} // namespace choicewheeltest

Q_DECLARE_METATYPE(choicewheeltest::ChoiceKind)

namespace choicewheeltest {

class ChoiceWheelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { choicewheel::install(); }

    void theWheelScrollsPastAChoiceWithoutChangingIt_data()
    {
        QTest::addColumn<ChoiceKind>("kind");
        QTest::newRow("combo box") << ChoiceKind::comboBox;
        QTest::newRow("drop-down") << ChoiceKind::dropDown;
        QTest::newRow("spin box") << ChoiceKind::spinBox;
        QTest::newRow("number with decimals") << ChoiceKind::doubleSpinBox;
        QTest::newRow("date") << ChoiceKind::dateEdit;
        QTest::newRow("slider") << ChoiceKind::slider;
        QTest::newRow("dial") << ChoiceKind::dial;
    }

    void theWheelScrollsPastAChoiceWithoutChangingIt()
    {
        QFETCH(ChoiceKind, kind);
        QWidget window;
        window.resize(480, 640);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // A sheet taller than the window: a field, the choice, then more to scroll to.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *field = new QLineEdit;
        column->addWidget(field);
        const Choice choice = makeChoice(kind);
        column->addWidget(choice.widget);
        for (int i = 0; i < 30; ++i)
            column->addWidget(new QLabel(u"Line %1"_s.arg(i)));
        QPointer<BottomSheet> sheet = BottomSheet::open(&window, content, { .fullHeight = true });
        QScrollBar *bar = sheet->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();

        // Not focused: the value stays, the sheet scrolls, the focus stays in the field.
        const QString before = choice.value();
        QVERIFY((choice.underTheWheel->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
        turnWheel(choice.underTheWheel);
        QCOMPARE(choice.value(), before);
        QVERIFY(bar->value() > 0);
        QVERIFY(field->hasFocus());

        // Focused: the wheel turns it, and the sheet stays where it is.
        bar->setValue(0);
        choice.underTheWheel->setFocus(Qt::TabFocusReason);
        turnWheel(choice.underTheWheel);
        QVERIFY(choice.value() != before);
        QCOMPARE(bar->value(), 0);
        sheet->dismiss();
    }
};

KESTOVA_TEST(ChoiceWheelTest)
} // namespace choicewheeltest
#include "choice_wheel_test.moc"
