/*
 * Exercises the toolkit's widgets one by one, mostly through the events a user would cause:
 * clicks, keys, drags and scrolling. A typical test builds a widget, shows it if layout or
 * visibility matters, acts on it, and compares its state with what its signals reported. Pure
 * calculations, such as the grid's and the badge text's, are called directly with tables of data.
 * Where a widget settles through the event loop, the test waits with a QTRY macro or waitUntil
 * instead of comparing at once. Several tests repeat a case right to left, where positions and
 * arrow keys are mirrored.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/transitions_on.h"
#include "toolkit/autocomplete_field.h"
#include "toolkit/chip.h"
#include "toolkit/collapsing_header.h"
#include "toolkit/drop_down.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/flow_layout.h"
#include "toolkit/image_viewer.h"
#include "toolkit/page_indicator.h"
#include "toolkit/page_view.h"
#include "toolkit/ratio_grid_layout.h"
#include "toolkit/record_list.h"
#include "toolkit/segmented_control.h"
#include "toolkit/star_row.h"
#include "toolkit/swipe_action_row.h"
#include "toolkit/tab_bar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Needed for the direction column of the flow layout's data table.
Q_DECLARE_METATYPE(Qt::LayoutDirection)

namespace {

QList<SegmentedControl::Segment> pathSegments()
{
    return { { u"platform"_s, u"Platform driver"_s }, { u"merchant"_s, u"Merchant-linked driver"_s } };
}

// Stands in for a swipe action that has its answer ready: it awaits nothing and finishes with the
// given value.
QCoro::Task<bool> answer(bool accept)
{
    co_return accept;
}

} // namespace

class ComponentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkedChipMakesRoomForItsMark()
    {
        QWidget box;
        auto *flow = new FlowLayout(&box, 8, 8);
        auto *chip = new Chip(u"Balloon press"_s);
        chip->setCheckable(true);
        flow->addWidget(chip);
        box.resize(600, 200);
        box.show();
        // The width read next has a meaning only once the layout has placed the chip.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int before = chip->width();
        chip->setChecked(true);
        // The layout may give the chip its new width in a later pass of the event loop, so the
        // test waits instead of comparing right after the click mark appears.
        QVERIFY(testsupport::waitUntil([&] { return chip->width() > before; }));
        // Growing is not enough: the width must match the new hint exactly, or the mark would be
        // cramped or leave a gap.
        QCOMPARE(chip->width(), chip->sizeHint().width());
    }

    void aSegmentedControlCanShowNoSelection()
    {
        SegmentedControl control;
        control.setSegments(pathSegments());
        control.show();
        QCOMPARE(control.value(), std::nullopt);

        int changes = 0;
        connect(&control, &SegmentedControl::selectionChanged, [&changes] { ++changes; });
        QTest::mouseClick(control.button(u"merchant"_s), Qt::LeftButton);
        QCOMPARE(control.value(), std::optional<QString>(u"merchant"_s));
        // Pressing the selected segment keeps it, unless empty is allowed.
        QTest::mouseClick(control.button(u"merchant"_s), Qt::LeftButton);
        QCOMPARE(control.value(), std::optional<QString>(u"merchant"_s));
        control.setAllowEmpty(true);
        QTest::mouseClick(control.button(u"merchant"_s), Qt::LeftButton);
        QCOMPARE(control.value(), std::nullopt);
        // The two changes are the first choice and the clearing. The click that kept the segment
        // in between was not reported.
        QCOMPARE(changes, 2);

        // A value without a segment is dropped, unlike in a DropDown, which keeps an unlisted
        // value.
        control.setValue(u"banned"_s); // no segment has it
        QCOMPARE(control.value(), std::nullopt);
        QVERIFY(!control.button(u"platform"_s)->isChecked() && !control.button(u"merchant"_s)->isChecked());
    }

    // The index shown is the position in the item list, so "approved" gives 1. For the others the
    // box shows nothing, index -1, while the value is kept. An empty string and an invalid
    // QVariant are separate cases, and neither is listed here.
    void aDropDownKeepsAnUnlistedValueUntilTheUserChooses_data()
    {
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("shownIndex");
        QTest::newRow("listed") << QVariant(u"approved"_s) << true << 1;
        QTest::newRow("unlisted status") << QVariant(u"banned"_s) << false << -1;
        QTest::newRow("empty text") << QVariant(QString()) << false << -1;
        QTest::newRow("none, not offered") << QVariant() << false << -1;
    }

    void aDropDownKeepsAnUnlistedValueUntilTheUserChooses()
    {
        QFETCH(QVariant, initial);
        QFETCH(bool, listed);
        QFETCH(int, shownIndex);
        DropDown dropDown;
        dropDown.setLabel(u"Merchant status"_s);
        dropDown.setItems({ { u"pending"_s, u"pending"_s },
                            { u"approved"_s, u"approved"_s },
                            { u"rejected"_s, u"rejected"_s },
                            { u"suspended"_s, u"suspended"_s } });
        dropDown.setValue(initial);
        QCOMPARE(dropDown.isListed(), listed);
        QCOMPARE(dropDown.box()->currentIndex(), shownIndex);
        // The box shows no item for an unlisted value, so reading the value from the box would
        // lose it.
        QCOMPARE(dropDown.value(), initial); // what saving sends

        QVariant chosen;
        connect(&dropDown, &DropDown::valueChosen, [&chosen](const QVariant &value) { chosen = value; });
        // QComboBox sends activated only for a user's pick, not for setCurrentIndex, so the test
        // sets the index and then emits the signal by hand.
        dropDown.box()->setCurrentIndex(3);
        Q_EMIT dropDown.box()->activated(3); // as the user's pick
        QCOMPARE(dropDown.value(), QVariant(u"suspended"_s));
        QCOMPARE(chosen, QVariant(u"suspended"_s));
    }

    void aNoneItemIsAValueOfItsOwn()
    {
        DropDown dropDown;
        // Here an invalid QVariant is the value of a real item. Setting it selects index 0, where
        // the same value without such an item gave -1 in the table above.
        dropDown.setItems({ { QVariant(), u"Entire order"_s }, { u"line-1"_s, u"Tea pot"_s } });
        dropDown.setValue(QVariant());
        QVERIFY(dropDown.isListed());
        QCOMPARE(dropDown.box()->currentIndex(), 0);
        dropDown.setValue(u"line-1"_s);
        QCOMPARE(dropDown.box()->currentIndex(), 1);
    }

    void aFlowLayoutWrapsFromTheStartEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void aFlowLayoutWrapsFromTheStartEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget host;
        host.setLayoutDirection(direction);
        auto *flow = new FlowLayout(&host, 10, 6);
        QList<QWidget *> boxes;
        for (int i = 0; i < 5; ++i) {
            auto *box = new QWidget;
            box->setFixedSize(100, 30);
            flow->addWidget(box);
            boxes.append(box);
        }
        // Three boxes need 3 x 100 + 2 x 10 = 320 of the 330 pixels; a fourth would need 430. Two
        // rows of 30 with a gap of 6 make 66.
        QCOMPARE(flow->heightForWidth(330), 30 + 6 + 30); // three a row, then two
        host.resize(330, flow->heightForWidth(330));
        // The host is never shown, so the geometry is set by hand to make the layout place its
        // boxes.
        flow->setGeometry(host.rect());
        const bool rtl = direction == Qt::RightToLeft;
        // Right to left, the first box starts at 330 - 100 = 230 and the next at 230 - 10 - 100 =
        // 120. The 10 spare pixels fall at the end of the row, on whichever side that is. Box 3
        // opens the second row, at 30 + 6 = 36.
        QCOMPARE(boxes[0]->geometry(), rtl ? QRect(230, 0, 100, 30) : QRect(0, 0, 100, 30));
        QCOMPARE(boxes[1]->geometry(), rtl ? QRect(120, 0, 100, 30) : QRect(110, 0, 100, 30));
        QCOMPARE(boxes[3]->geometry(), rtl ? QRect(230, 36, 100, 30) : QRect(0, 36, 100, 30));
    }

    void aFlowLayoutTurnsWithTheLanguage()
    {
        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 6);
        auto *box = new QWidget;
        box->setFixedSize(100, 30);
        flow->addWidget(box);
        host.resize(330, 40);
        host.show();
        QCoreApplication::processEvents();
        QCOMPARE(box->x(), 0);
        host.setLayoutDirection(Qt::RightToLeft);
        // The change of direction reaches the layout through events, so the new position, 330 -
        // 100 = 230, may come a little later.
        QTRY_COMPARE(box->x(), 230);
    }

    // A column count of 0 means as many as fit at the minimum width, with gaps of 16. Two fixed
    // columns: (416 - 16) / 2 = 200. Fitting 180 into 1000: five tiles and four gaps need 964, six
    // would need 1160, so each of five gets (1000 - 64) / 5 = 187.2, cut to 187. At 120 not even
    // one fits, so a single column takes the whole width.
    void aRatioGridKeepsItsTilesProportional_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("minimumTile");
        QTest::addColumn<int>("expectedColumns");
        QTest::addColumn<int>("tileWidth");
        QTest::newRow("two fixed columns") << 416 << 2 << 0 << 2 << 200;
        QTest::newRow("as many as fit") << 1000 << 0 << 180 << 5 << 187;
        QTest::newRow("narrower than one tile") << 120 << 0 << 180 << 1 << 120;
    }

    void aRatioGridKeepsItsTilesProportional()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, minimumTile);
        QFETCH(int, expectedColumns);
        QFETCH(int, tileWidth);
        const auto g = RatioGridLayout::compute(width, columns, minimumTile, 0.74, 16);
        QCOMPARE(g.columns, expectedColumns);
        QCOMPARE(g.tileWidth, tileWidth);
        // The ratio is width over height, so the height is found by dividing: 200 / 0.74 rounds to
        // 270.
        QCOMPARE(g.tileHeight, qRound(tileWidth / 0.74));
    }

    // Zero and negative counts give an empty text, and 100 is the first count to be shortened.
    void tabBadgesCountUpToNinetyNine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << u"1"_s;
        QTest::newRow("99") << 99 << u"99"_s;
        QTest::newRow("100") << 100 << u"99+"_s;
        QTest::newRow("negative") << -4 << QString();
    }

    void tabBadgesCountUpToNinetyNine()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(TabBar::badgeText(count), text);
    }

    void theTabBarReportsOnlyTheUsersChoice()
    {
        TabBar tabs;
        tabs.setTabs({ u"Store drivers"_s, u"Driver applications"_s });
        tabs.setBadge(1, TabBar::badgeText(3));
        tabs.show();
        QCOMPARE(tabs.currentIndex(), 0);
        QList<int> reported;
        connect(&tabs, &TabBar::currentChanged, [&reported](int index) { reported.append(index); });
        // Moving to tab 1 first also makes the click on tab 0 a real change.
        tabs.setCurrentIndex(1); // the program's choice is not reported
        testsupport::click(&tabs, u"tab_0"_s);
        testsupport::click(&tabs, u"tab_0"_s); // the same tab again changes nothing
        QCOMPARE(reported, QList<int>({ 0 }));
        QCOMPARE(tabs.badge(1), u"3"_s);
    }

    void starsFollowTheReadingDirection()
    {
        StarRow stars;
        stars.setInteractive(true);
        stars.setStarSize(20);
        stars.setSpacing(0);
        stars.resize(stars.sizeHint());
        QList<int> chosen;
        connect(&stars, &StarRow::ratingChosen, [&chosen](int value) { chosen.append(value); });
        // Five stars of 20 pixels without gaps cover 0 to 100, so x = 70 falls in the fourth, 60
        // to 80. Right to left the same point is 30 from the start edge, in the second star.
        QTest::mouseClick(&stars, Qt::LeftButton, {}, QPoint(70, 10)); // the fourth star from the left
        stars.setLayoutDirection(Qt::RightToLeft);
        QTest::mouseClick(&stars, Qt::LeftButton, {}, QPoint(70, 10)); // the second from the right
        // Left raises the rating here because the row runs right to left: the 2 just chosen
        // becomes 3.
        QTest::keyClick(&stars, Qt::Key_Left); // one more in Arabic
        QCOMPARE(chosen, QList<int>({ 4, 2, 3 }));
        // A value above the scale is limited to five stars.
        stars.setValue(9);
        QCOMPARE(stars.value(), 5.0);
    }

    void autocompleteMatchesAndClearsTheSelectionOnEdit()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new AutocompleteField(&window);
        layout->addWidget(field);
        layout->addStretch(1);
        QList<AutocompleteField::Option> options;
        // The last text of each option is the one written for matching: lower case, with name and
        // number together. There are thirteen options in all, more than an empty field offers.
        for (int i = 0; i < 12; ++i)
            options.append({ QString::number(i), u"Driver %1"_s.arg(i), u"0770000%1"_s.arg(i),
                             u"driver %1 0770000%1"_s.arg(i) });
        options.append({ u"m1"_s, u"Tea House"_s, u"merchant"_s, u"tea house merchant"_s });
        field->setOptions(options);
        window.resize(500, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int changes = 0;
        connect(field, &AutocompleteField::selectionChanged, [&changes] { ++changes; });
        field->lineEdit()->setFocus();
        QCOMPARE(field->matches().size(), 8); // an empty field offers the first eight
        // Typed in capitals to show that case is ignored: it finds "tea house merchant".
        testsupport::typeText(field->lineEdit(), u"TEA"_s);
        QCOMPARE(field->matches().size(), 1);
        QVERIFY(field->isPopupVisible());
        testsupport::click(window.findChild<QWidget *>(u"autocompleteRow_0"_s));
        QCOMPARE(field->selected()->id, u"m1"_s);
        QCOMPARE(field->lineEdit()->text(), u"Tea House"_s);
        QVERIFY(!field->isPopupVisible());

        // Editing the text after a choice drops the selection, or the field would show one name
        // while still standing for another record.
        QTest::keyClick(field->lineEdit(), Qt::Key_S); // one more character
        QVERIFY(!field->selected());
        // One change for the choice and one for its loss; typing the search text before the choice
        // reported none.
        QCOMPARE(changes, 2);

        // Just driver 3 has this number, since driver 10's is 077000010. Down moves to the match
        // and Return takes it, so the list can be used without the mouse.
        testsupport::typeText(field->lineEdit(), u"07700003"_s);
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(field->selected()->id, u"3"_s);
    }

    void aPageViewMovesAndReportsItsPage()
    {
        const testsupport::TransitionsOn slides;
        PageView view;
        for (int i = 0; i < 3; ++i)
            view.addPage(new QLabel(QString::number(i)));
        view.resize(300, 200);
        view.show();
        QList<int> reported;
        connect(&view, &PageView::currentChanged, [&reported](int index) { reported.append(index); });
        view.animateToPage(1, 300);
        QVERIFY(view.isAnimating());
        QTRY_VERIFY(!view.isAnimating());
        QCOMPARE(view.currentIndex(), 1);
        QCOMPARE(view.page(1)->geometry().topLeft(), QPoint(0, 0));

        view.setLayoutDirection(Qt::RightToLeft);
        view.setCurrentIndex(2);
        // Unlike the tab bar, the page view reports moves made by the program too, both the
        // animated one and the direct one.
        QCOMPARE(reported, QList<int>({ 1, 2 }));
        QCOMPARE(view.page(2)->geometry().left(), 0);
        view.setCurrentIndex(1);
        // In Arabic the page after the current one waits on the left.
        QVERIFY(!view.page(2)->isVisible() || view.page(2)->geometry().left() < 0);
        // The page is 1 at this point, and the move may be animated, so the result is waited for.
        QTest::keyClick(&view, Qt::Key_Left); // forward in right-to-left
        QTRY_COMPARE(view.currentIndex(), 2);
    }

    // The threshold lies between 0.3 and 0.5 of the row's width. Below it the action must not run
    // at all; above it the action runs once, and its answer decides whether the row is dismissed.
    void aSwipePastTheThresholdRunsTheAction_data()
    {
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("short of the threshold") << 0.3 << true << 0 << false;
        QTest::newRow("past it, refused") << 0.5 << false << 1 << false;
        QTest::newRow("past it, accepted") << 0.5 << true << 1 << true;
    }

    void aSwipePastTheThresholdRunsTheAction()
    {
        QFETCH(qreal, fraction);
        QFETCH(bool, accept);
        QFETCH(int, runs);
        QFETCH(bool, dismissed);
        SwipeActionRow row;
        row.setContent(new QLabel(u"notification"_s));
        int ran = 0;
        bool wasDismissed = false;
        row.setAction([&ran, accept] {
            ++ran;
            return answer(accept);
        });
        connect(&row, &SwipeActionRow::dismissed, [&wasDismissed] { wasDismissed = true; });
        row.resize(200, 60);
        row.show();
        row.swipe(fraction);
        // The action is a task, so its answer has to be in before the counts are compared.
        QTRY_VERIFY(!row.isBusy());
        QCOMPARE(ran, runs);
        QCOMPARE(wasDismissed, dismissed);
        // An accepted row ends moved out by its full width of 200; otherwise it comes back to 0.
        // The movement can take time, so the offset is waited for.
        QTRY_COMPARE(row.offset(), dismissed ? 200 : 0);
    }

    void aDragOnTheRowSwipesItInsteadOfClickingItsButton()
    {
        SwipeActionRow row;
        auto *button = new QPushButton(u"open"_s);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        row.setContent(button);
        int ran = 0;
        // The answer is a refusal, so that the row must come back at the end of the test.
        row.setAction([&ran] {
            ++ran;
            return answer(false);
        });
        row.resize(200, 60);
        row.show();
        // The drag runs from 180 to 60, 120 pixels or 0.6 of the row's width, which is past the
        // 0.5 that ran the action in the test above.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(180, 30));
        for (int x = 170; x >= 60; x -= 10) {
            // Built by hand so that the event carries the held left button. It goes to the button,
            // the widget that took the press, so the row has to notice the drag through its child.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 30), button->mapToGlobal(QPointF(x, 30)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &move);
        }
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 30));
        QTRY_COMPARE(ran, 1);
        // Press and release both went to the button, yet they must not count as a click once the
        // row has taken them as a swipe.
        QCOMPARE(clicks, 0);
        QTRY_COMPARE(row.offset(), 0);
    }

    // The height is 180 less the scroll, but not below 56: a scroll of 100 leaves 80, and 124 is
    // the first to reach the minimum. Scrolling further changes nothing.
    void aCollapsingHeaderShrinksThenStaysPinned_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("height");
        QTest::newRow("at the top") << 0 << 180;
        QTest::newRow("part way") << 100 << 80;
        QTest::newRow("collapsed") << 124 << 56;
        QTest::newRow("far below") << 2000 << 56;
    }

    void aCollapsingHeaderShrinksThenStaysPinned()
    {
        QFETCH(int, scroll);
        QFETCH(int, height);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *list = new RecordList(&window);
        layout->addWidget(list);
        auto *header = new CollapsingHeader(list, 180, 56);
        auto *bar = new QLabel(u"Store"_s);
        header->setBar(bar);
        window.resize(360, 600);
        window.show();
        QList<int> rows;
        for (int i = 0; i < 100; ++i)
            rows.append(i);
        list->setRecords<QLabel>(rows, [](QLabel &label, int i) { label.setText(QString::number(i)); });
        // The rows start below the expanded header.
        QCOMPARE(list->rowWidget(0)->geometry().top(), 180);
        // A scroll bar limits the value to its range, so the last case needs only enough rows to
        // scroll past 124.
        list->verticalScrollBar()->setValue(scroll);
        QCOMPARE(header->height(), height);
        // Progress is the share of the 124 pixels between full and minimum height that is gone: 0
        // at the top, 100 / 124 part way, 1 when collapsed.
        QCOMPARE(header->progress(), (180 - height) / 124.0);
        // The bar keeps its height in each case; just the space around it shrinks.
        QCOMPARE(bar->height(), 56);
    }

    void theImageViewerZoomsAroundThePointer()
    {
        ImageViewer viewer;
        viewer.resize(400, 400);
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // Paints the lower right corner red, from (140, 70) on, so that the edges of that area
        // show where the zoomed image lies.
        for (int y = 70; y < 100; ++y)
            for (int x = 140; x < 200; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        viewer.setImage(image);
        QCOMPARE(viewer.state(), ImageViewer::State::loaded);
        // Fitted: 400 x 200, centred. The pointer at (300, 250) is over the image point
        // (150, 75); zoomed three times (6 view pixels an image pixel) it is over the
        // same point, so the red corner starting at (140, 70) starts at (240, 220).
        viewer.setZoom(3.0, QPointF(300, 250));
        QCOMPARE(viewer.zoom(), 3.0);
        const QImage shot = viewer.grab().toImage();
        QCOMPARE(QColor(shot.pixel(300, 250)), QColor(Qt::red));
        // The samples lie 4 pixels to either side of the expected edges at 240 and 220, so
        // blending at the edge does not disturb them, while a shift of one image pixel, 6 view
        // pixels, would.
        QCOMPARE(QColor(shot.pixel(244, 224)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(236, 250)), QColor(Qt::darkGreen));
        QCOMPARE(QColor(shot.pixel(300, 216)), QColor(Qt::darkGreen));
        // Zoom is limited at both ends: 50 stops at the maximum, and 0.1 at 1.0, the fitted size,
        // which is also where the 0 key returns to.
        viewer.setZoom(50, QPointF(200, 200));
        QCOMPARE(viewer.zoom(), ImageViewer::maximumZoom());
        viewer.setZoom(0.1, QPointF(200, 200));
        QCOMPARE(viewer.zoom(), 1.0);
        QTest::keyClick(&viewer, Qt::Key_Plus);
        QVERIFY(viewer.zoom() > 1.0);
        QTest::keyClick(&viewer, Qt::Key_0);
        QCOMPARE(viewer.zoom(), 1.0);

        // A file address is refused at once: the state is already failed when setUrl returns, even
        // though an image was loaded before.
        viewer.setUrl(QUrl(u"file:///etc/passwd"_s));
        QCOMPARE(viewer.state(), ImageViewer::State::failed);
    }

    void anExpandableTileShowsItsBodyWhenOpened()
    {
        ExpandableTile tile(u"Recent Ratings"_s);
        auto *body = new QLabel(u"five stars"_s);
        tile.setBody(body);
        tile.show();
        // The tile itself is shown, so the body is hidden by the tile being closed and not by a
        // hidden parent.
        QVERIFY(!body->isVisible());
        bool opened = false;
        connect(&tile, &ExpandableTile::toggled, [&opened](bool expanded) { opened = expanded; });
        testsupport::click(tile.header());
        QVERIFY(opened);
        QVERIFY(body->isVisible());
        // The same header closes the tile again, so a click toggles it and does not merely open
        // it.
        testsupport::click(tile.header());
        QVERIFY(!body->isVisible());
    }
};

KESTOVA_TEST(ComponentsTest)
#include "components_test.moc"
