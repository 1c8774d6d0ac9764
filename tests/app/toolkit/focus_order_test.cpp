#include "support/test_registry.h"
#include "toolkit/focus_order.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QPushButton *namedButton(const QString &name, QLayout *layout)
{
    auto *button = new QPushButton(name);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// The names Tab visits from `first` round the window, back to it, joined.
QString tabRound(QWidget *first)
{
    QCoreApplication::processEvents(); // a widget added to a shown layout shows on the next turn
    first->setFocus(Qt::TabFocusReason);
    QStringList names { first->objectName() };
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == first)
            break;
        names.append(now->objectName());
    }
    return names.join(u", ");
}

} // namespace

class FocusOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Controls made inside a container after the page around it: Tab meets them where the
    // container stands, in the order they were made, whether the container takes focus
    // or not; a field that hands its focus to its editor keeps it there.
    void lateControlsGoWhereTheirContainerStands_data()
    {
        QTest::addColumn<bool>("containerTakesFocus");
        QTest::newRow("a plain container") << false;
        QTest::newRow("a container that takes focus") << true;
    }

    void lateControlsGoWhereTheirContainerStands()
    {
        QFETCH(bool, containerTakesFocus);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QPushButton *top = namedButton(QStringLiteral("top"), layout);
        auto *container = new QWidget;
        container->setObjectName(QStringLiteral("container"));
        container->setFocusPolicy(containerTakesFocus ? Qt::StrongFocus : Qt::NoFocus);
        auto *inside = new QVBoxLayout(container);
        layout->addWidget(container);
        namedButton(QStringLiteral("bottom"), layout);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        namedButton(QStringLiteral("first"), inside);
        auto *wrapper = new QWidget;
        auto *editor = new QLineEdit(wrapper);
        editor->setObjectName(QStringLiteral("editor"));
        wrapper->setFocusPolicy(Qt::StrongFocus);
        wrapper->setFocusProxy(editor);
        inside->addWidget(wrapper);
        namedButton(QStringLiteral("second"), inside);
        container->show();
        QStringList expected { QStringLiteral("top") };
        if (containerTakesFocus)
            expected.append(QStringLiteral("container"));
        expected += { QStringLiteral("first"), QStringLiteral("editor"), QStringLiteral("second"),
                      QStringLiteral("bottom") };
        QVERIFY(tabRound(top) != expected.join(u", ")); // Qt puts them last
        focusorder::placeWhereItStands(container);
        QCOMPARE(tabRound(top), expected.join(u", "));
        // Again after a rebuild: the same place.
        focusorder::placeWhereItStands(container);
        QCOMPARE(tabRound(top), expected.join(u", "));
    }

    // Two sections that take no focus, one under the other, each filled after the page
    // was built (the store's products, then related products): Tab meets the first's
    // controls before the second's, whichever was filled first.
    void lateControlsOfSectionsKeepTheirReadingOrder_data()
    {
        QTest::addColumn<bool>("upperFirst");
        QTest::newRow("the upper section filled first") << true;
        QTest::newRow("the lower section filled first") << false;
    }

    void lateControlsOfSectionsKeepTheirReadingOrder()
    {
        QFETCH(bool, upperFirst);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QPushButton *top = namedButton(QStringLiteral("top"), layout);
        QList<QWidget *> sections;
        for (int i = 0; i < 2; ++i) {
            auto *section = new QWidget;
            new QVBoxLayout(section);
            layout->addWidget(section);
            sections.append(section);
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const int i : upperFirst ? QList<int> { 0, 1 } : QList<int> { 1, 0 }) {
            const QString prefix = i == 0 ? QStringLiteral("upper") : QStringLiteral("lower");
            // A card that takes the focus only once it is bound to its record.
            for (int card = 0; card < 2; ++card) {
                QPushButton *button = namedButton(prefix + QString::number(card), sections[i]->layout());
                button->setFocusPolicy(Qt::NoFocus);
                button->setFocusPolicy(Qt::StrongFocus);
            }
            sections[i]->show();
            focusorder::placeWhereItStands(sections[i]);
        }
        QCOMPARE(tabRound(top), QStringLiteral("top, upper0, upper1, lower0, lower1"));
    }

    // Blocks of a frame in the order they read, each keeping its own order, whatever
    // order they were made in; what is in no block follows them.
    void blocksFollowTheGivenOrder()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QPushButton *before = namedButton(QStringLiteral("before"), layout);
        auto *frame = new QWidget;
        auto *frameLayout = new QVBoxLayout(frame);
        layout->addWidget(frame);
        namedButton(QStringLiteral("after"), layout);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        namedButton(QStringLiteral("loose"), frameLayout);
        auto *content = new QWidget;
        auto *contentLayout = new QVBoxLayout(content);
        namedButton(QStringLiteral("content1"), contentLayout);
        namedButton(QStringLiteral("content2"), contentLayout);
        frameLayout->addWidget(content);
        auto *rail = new QWidget;
        auto *railLayout = new QVBoxLayout(rail);
        namedButton(QStringLiteral("rail1"), railLayout);
        namedButton(QStringLiteral("rail2"), railLayout);
        frameLayout->addWidget(rail);
        frame->show();
        focusorder::arrange(frame, { rail, content });
        QCOMPARE(tabRound(before),
                 QStringList({ QStringLiteral("before"), QStringLiteral("rail1"), QStringLiteral("rail2"),
                               QStringLiteral("content1"), QStringLiteral("content2"),
                               QStringLiteral("loose"), QStringLiteral("after") })
                     .join(u", "));
    }
};

KESTOVA_TEST(FocusOrderTest)
#include "focus_order_test.moc"
