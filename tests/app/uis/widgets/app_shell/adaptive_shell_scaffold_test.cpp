/*
 * Exercises the frame around a signed-in screen, which puts its section switcher in a side rail, a
 * bottom bar or a drawer, depending on its width and the number of sections. The Shell helper
 * plays the owner: a click on an entry calls its handler, which records the pick and hands the
 * frame a new index, title and body. Widgets are found by object name, and visible() and
 * visibleChild() narrow that to what is on screen, since the switchers share their entry names.
 * Most checks read geometry, painted pixels or focus, so a test has to show the frame, and often
 * handle pending events, before it measures.
 */
#include "support/event_counter.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/navigator.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using testsupport::click;

namespace {

// The icons are null, which is enough wherever only labels, layout or clicks matter; the test of
// icon colours brings its own.
QList<ShellDestination> destinations(int count)
{
    QList<ShellDestination> list;
    for (int i = 0; i < count; ++i)
        list.append({ QStringLiteral("Section %1").arg(i), QIcon(), QIcon() });
    return list;
}

// A shell as the role shells use the frame: it keeps the selected section and
// rebuilds the frame when the user picks another.
struct Shell
{
    // Section 0 is set up by hand and not through the handler, so picks is empty until the first
    // click.
    explicit Shell(int count, QWidget *parent = nullptr)
    {
        frame = new AdaptiveShellScaffold(parent);
        frame->setDestinations(destinations(count));
        // The handler captures this, so a Shell must stay at its address and outlive any click on
        // its frame; do not copy it or return it by value.
        frame->setOnDestinationSelected([this](int index) {
            picks.append(index);
            selected = index;
            frame->setSelectedIndex(index);
            frame->setTitle(QStringLiteral("Section %1").arg(index));
            frame->setBody(new QLabel(QStringLiteral("content %1").arg(index)));
        });
        frame->setTitle(QStringLiteral("Section 0"));
        frame->setBody(new QLabel(QStringLiteral("content 0")));
    }

    AdaptiveShellScaffold *frame;
    // Each index the handler was given, in order, so a test can tell one pick from two.
    QList<int> picks;
    int selected = 0;
};

// A name may belong to more than one widget, so any visible one counts. isVisible() also asks for
// shown ancestors, so the result is false until the frame itself is shown.
bool visible(const QWidget *root, const QString &name)
{
    const auto found = root->findChildren<QWidget *>(name);
    return std::any_of(found.begin(), found.end(), [](QWidget *w) { return w->isVisible(); });
}

// Returns the first visible match. Nothing is returned after failTest(), so the function relies on
// that call not coming back, and callers can use the result without a null check.
QWidget *visibleChild(const QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
    }
    testsupport::failTest(QStringLiteral("no visible ") + name);
}

} // namespace

class AdaptiveShellScaffoldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the other tests. The theme has to be applied first, as sizes and
    // the palette colours are read later on.
    void initTestCase() { AppTheme::apply(QStringLiteral("en")); }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("bottomBar");
        QTest::addColumn<bool>("drawer");
        // 720 is the first width with a rail, and there the number of sections plays no part: 5
        // and 13 give the same result.
        QTest::newRow("720, 5: rail") << 720 << 5 << true << false << false;
        QTest::newRow("720, 13: rail") << 720 << 13 << true << false << false;
        // One pixel less and the count decides: 5 sections still fit the bottom bar, and 6 are the
        // first to need the drawer.
        QTest::newRow("719, 5: bottom bar") << 719 << 5 << false << true << false;
        QTest::newRow("719, 6: drawer") << 719 << 6 << false << false << true;
        QTest::newRow("719, 3: bottom bar") << 719 << 3 << false << true << false;
        QTest::newRow("719, 13: drawer") << 719 << 13 << false << false << true;
    }

    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(bool, rail);
        QFETCH(bool, bottomBar);
        QFETCH(bool, drawer);
        Shell shell(count);
        shell.frame->resize(width, 600);
        shell.frame->show();
        QCOMPARE(shell.frame->isWide(), rail);
        QCOMPARE(visible(shell.frame, QStringLiteral("shellRail")), rail);
        // The app bar belongs to both narrow layouts, so it is always the opposite of the rail.
        QCOMPARE(visible(shell.frame, QStringLiteral("shellAppBar")), !rail);
        QCOMPARE(visible(shell.frame, QStringLiteral("shellBottomBar")), bottomBar);
        QCOMPARE(visible(shell.frame, QStringLiteral("shellMenuButton")), drawer);
        QCOMPARE(shell.frame->hasDrawer(), drawer);
        // Every section in the switcher in force.
        if (!drawer) {
            // Left out for the drawer, which starts closed and so has no entries on screen.
            for (int i = 0; i < count; ++i)
                QVERIFY(visible(shell.frame, QStringLiteral("shellDestination%1").arg(i)));
        }
    }

    // The language's own family reaches the rail entries after they are made (the window
    // gets it when the language applies): the entries and the rail's column widen to hold
    // each label whole.
    void railHoldsLabelsInTheFontTheyGetLater()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        Shell shell(3);
        // Replaces the three sections from the constructor. One label is much longer than the
        // other, so it decides the width the rail needs.
        shell.frame->setDestinations({ { QStringLiteral("Store orders and returns"), QIcon(), QIcon() },
                                       { QStringLiteral("Wallet"), QIcon(), QIcon() } });
        layout->addWidget(shell.frame);
        window.resize(1280, 700);
        window.show();
        QVERIFY(shell.frame->isWide());
        // Only the spacing changes, which makes the label wider on any platform without needing a
        // certain font: 24 characters at 4 pixels each add about 96 pixels.
        QFont wider = window.font();
        wider.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        window.setFont(wider);
        // A font change reaches the layouts through posted events; a width read before they are
        // handled could still be the old one.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents();
        QWidget *entry = visibleChild(shell.frame, QStringLiteral("shellDestination0"));
        QVERIFY(entry);
        // Measured in the font the entry has now, wider spacing included, but at 12 pixels and
        // bold. Measuring with the window's plain font would give a different width.
        QFont label = entry->font();
        label.setPixelSize(12);
        label.setWeight(QFont::Bold);
        const int needed = QFontMetrics(label).horizontalAdvance(QStringLiteral("Store orders and returns"));
        // The label must fit with 4 pixels to spare: one of 200 pixels needs an entry of at least
        // 204.
        QVERIFY2(entry->width() - 4 >= needed,
                 qPrintable(QStringLiteral("entry %1 px, label %2 px").arg(entry->width()).arg(needed)));
        auto *column = visibleChild(shell.frame, QStringLiteral("shellRailScroll"));
        // Moved into the column's coordinates, so that an entry which grew while its column did
        // not is seen to stick out.
        const QRect place(entry->mapTo(column, QPoint(0, 0)), entry->size());
        QVERIFY2(column->rect().contains(place),
                 qPrintable(QStringLiteral("entry at %1..%2, column %3 px")
                                .arg(place.left())
                                .arg(place.right())
                                .arg(column->width())));
    }

    // A shell relabelled in place (the language changed) has the rail it would have had
    // with the new labels from the start: wider for longer labels, narrower again for
    // shorter ones, each entry inside the rail's column.
    void railFollowsNewLabels_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QStringList shorter { QStringLiteral("Home"), QStringLiteral("Wallet") };
        const QStringList longer { QStringLiteral("Home"), QStringLiteral("Store orders and returns"),
                                   QStringLiteral("Wallet") };
        QTest::newRow("longer labels") << shorter << longer;
        QTest::newRow("shorter labels") << longer << shorter;
        // The number of entries stays at two here, so a rail that takes its width anew only when
        // the count changes would fail.
        QTest::newRow("one label longer")
            << QStringList { QStringLiteral("Orders"), QStringLiteral("Wallet") }
            << QStringList { QStringLiteral("Orders waiting for a driver"), QStringLiteral("Wallet") };
    }

    void railFollowsNewLabels()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const auto entries = [](const QStringList &labels) {
            QList<ShellDestination> list;
            for (const QString &label : labels)
                list.append({ label, QIcon(), QIcon() });
            return list;
        };
        // Takes the width of the scrolling column, not of an entry, because the column is what has
        // to grow and shrink.
        const auto railWidth
            = [](QWidget *frame) { return visibleChild(frame, QStringLiteral("shellRailScroll"))->width(); };
        // The reference: a frame that had the new labels before it was first shown. Comparing two
        // frames avoids a fixed number of pixels, which would depend on the fonts installed.
        Shell fresh(0);
        fresh.frame->setDestinations(entries(after));
        fresh.frame->resize(1280, 700);
        fresh.frame->show();
        QCoreApplication::processEvents();

        // This frame is shown and laid out with the old labels first; without that, the change
        // below would not differ from a first setup.
        Shell shell(0);
        shell.frame->setDestinations(entries(before));
        shell.frame->resize(1280, 700);
        shell.frame->show();
        QCoreApplication::processEvents();
        shell.frame->setDestinations(entries(after));
        // Relabelling may leave layout requests posted, so they are delivered before the widths
        // are compared.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents();

        QCOMPARE(railWidth(shell.frame), railWidth(fresh.frame));
        auto *column = visibleChild(shell.frame, QStringLiteral("shellRailScroll"));
        // Equal widths alone do not prove that the entries fit, so each one is also checked
        // against the column.
        for (int i = 0; i < after.size(); ++i) {
            QWidget *entry = visibleChild(shell.frame, QStringLiteral("shellDestination%1").arg(i));
            const QRect place(entry->mapTo(column, QPoint(0, 0)), entry->size());
            QVERIFY2(column->rect().contains(place),
                     qPrintable(QStringLiteral("%1 at %2..%3, column %4 px")
                                    .arg(after.at(i))
                                    .arg(place.left())
                                    .arg(place.right())
                                    .arg(column->width())));
        }
    }

    // The navigation theme: icons muted in every state, the selection shown by the pill
    // and the gold label, on the rail as on the bottom bar.
    void navigationIconsStayMuted_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("iconTop"); // the pill's top edge
        // With the icon's centre 16 below the pill's top, the pixel is read at y 22 on the rail
        // and at y 28 on the bottom bar.
        QTest::newRow("rail") << 900 << 6;
        QTest::newRow("bottom bar") << 420 << 12;
    }

    void navigationIconsStayMuted()
    {
        QFETCH(int, width);
        QFETCH(int, iconTop);
        // Solid black, so that the sampled point surely lies on ink, and an icon painted in its
        // own colour shows up as black and not as the muted tone.
        QPixmap solid(24, 24);
        solid.fill(Qt::black);
        const QIcon icon(solid);
        auto *frame = new AdaptiveShellScaffold;
        const std::unique_ptr<AdaptiveShellScaffold> owner(frame);
        frame->setDestinations(
            { { QStringLiteral("Home"), icon, icon }, { QStringLiteral("Orders"), icon, icon } });
        // With the second section selected, the loop below covers an entry at rest and a selected
        // one.
        frame->setSelectedIndex(1);
        frame->setTitle(QStringLiteral("Orders"));
        frame->setBody(new QLabel);
        frame->resize(width, 600);
        frame->show();
        for (const int index : { 0, 1 }) {
            QWidget *item = visibleChild(frame, QStringLiteral("shellDestination%1").arg(index));
            QImage image(item->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            item->render(&image);
            // The middle of the 24-pixel icon in the middle of the 32-pixel pill.
            const QColor ink = image.pixelColor(item->width() / 2, iconTop + 16);
            // rgb() leaves out the alpha of both colours, so only the tone is compared.
            QCOMPARE(ink.rgb(), AppPalette::current().muted.rgb());
        }
    }

    void resizingSwitchesAndKeepsTheSection()
    {
        // Five sections, so the narrow width gives the bottom bar, whose entries can be clicked
        // without opening anything first.
        Shell shell(5);
        shell.frame->resize(900, 600);
        shell.frame->show();
        click(visibleChild(shell.frame, QStringLiteral("shellDestination3")));
        QCOMPARE(shell.picks, QList<int> { 3 });
        QCOMPARE(shell.frame->selectedIndex(), 3);

        shell.frame->resize(600, 600);
        QVERIFY(!shell.frame->isWide());
        QCOMPARE(shell.frame->selectedIndex(), 3);
        QVERIFY(shell.frame->body()->isVisible());
        // The same content has to survive the change of layout. The text content 3 shows that the
        // body of the picked section was carried over, not the first one.
        QCOMPARE(qobject_cast<QLabel *>(shell.frame->body())->text(), QStringLiteral("content 3"));

        click(visibleChild(shell.frame, QStringLiteral("shellDestination1")));
        // The same entry name now finds the one in the bottom bar. Exactly two picks also show
        // that the resize did not call the handler.
        QCOMPARE(shell.picks, QList<int>({ 3, 1 }));
        shell.frame->resize(720, 600);
        QVERIFY(shell.frame->isWide());
        QCOMPARE(shell.frame->selectedIndex(), 1);
    }

    // A shell made inside a shown window, as the role shells are after signing in, takes
    // the window's width before it has a size of its own: its content is placed once, in
    // the layout in force, not built in one and moved (styled again whole) to the other.
    void contentIsPlacedOnceForTheWindowsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wide window") << 1280 << true;
        QTest::newRow("narrow window") << 480 << false;
    }

    void contentIsPlacedOnceForTheWindowsWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(width, 700);
        window.show();

        auto *holder = new QWidget; // the shell screen, shown once built
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        // A layout added to a visible window shows its new widgets by itself a little later,
        // unless they were hidden explicitly. Hiding the holder keeps the frame from being shown
        // half built.
        holder->hide();
        layout->addWidget(holder);
        auto *body = new QLabel(QStringLiteral("content"));
        // Counts from before setBody(), so the first placement is included in the result.
        testsupport::EventCounter moves(body, QEvent::ParentChange);
        auto *frame = new AdaptiveShellScaffold;
        holderLayout->addWidget(frame);
        frame->setDestinations(destinations(5));
        frame->setBody(body);
        // The frame learns the wide or narrow window only from its surroundings here: nothing in
        // this test resizes it directly.
        holder->show();

        QCOMPARE(frame->isWide(), wide);
        QVERIFY(body->isVisible());
        // One change of parent is the body going into the layout in force. A second would mean
        // that it was built into the other layout and moved.
        QCOMPARE(moves.count(), 1);
    }

    void drawerEntryPicksAndCloses()
    {
        Shell shell(13);
        shell.frame->resize(500, 700);
        shell.frame->show();
        QVERIFY(!shell.frame->isDrawerOpen());
        click(visibleChild(shell.frame, QStringLiteral("shellMenuButton")));
        QVERIFY(shell.frame->isDrawerOpen());
        // The entry can be found only because the drawer is open; visibleChild() fails the test
        // for a hidden one.
        click(visibleChild(shell.frame, QStringLiteral("shellDestination7")));
        QCOMPARE(shell.picks, QList<int> { 7 });
        // Picking closes the drawer without a further click, and the section is selected all the
        // same.
        QVERIFY(!shell.frame->isDrawerOpen());
        QCOMPARE(shell.frame->selectedIndex(), 7);
    }

    // A drawer entry's label stands beside its icon, at the start edge, in both directions.
    void drawerLabelsStandAtTheStartEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void drawerLabelsStandAtTheStartEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // The page's direction is the application's, as the language sets it.
        const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
        QGuiApplication::setLayoutDirection(direction);
        // The direction belongs to the whole application and would leak into later tests. The
        // guard puts it back even when a failed check returns early.
        const auto restore = qScopeGuard([before] { QGuiApplication::setLayoutDirection(before); });
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        Shell shell(13, &window);
        column->addWidget(shell.frame);
        window.resize(600, 900);
        window.show();
        // The pixels are read from the window's backing store below, so the window has to be on
        // screen and painted first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        shell.frame->openDrawer();
        QWidget *entry = visibleChild(shell.frame, QStringLiteral("shellDestination3"));
        QCoreApplication::processEvents();
        // Read from what the window put on screen: painting the entry again into an
        // image of its own would lay it out without the page's direction.
        QPaintDevice *shown = window.backingStore()->paintDevice();
        // The cast that follows holds only if the backing store paints into a QImage, so any other
        // kind of device has to stop the test here.
        QVERIFY(shown->devType() == QInternal::Image);
        const QImage image
            = static_cast<QImage *>(shown)->copy(QRect(entry->mapTo(&window, QPoint(0, 0)), entry->size()));
        // Taken in the middle of the top edge, above the text and icon, as the colour that every
        // other pixel is compared with.
        const QRgb background = image.pixel(image.width() / 2, 1);
        // Start values that any painted column replaces. If nothing but background is found, last
        // stays below first and the check after the loop fails, so an empty entry cannot pass.
        int first = image.width();
        int last = -1;
        // Goes column by column and leaves a column at its first differing pixel. As x only rises,
        // last can simply be overwritten, while first keeps the smallest x.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background) {
                    first = qMin(first, x);
                    last = x;
                    break;
                }
            }
        }
        QVERIFY(last > first);
        // Icon and label together must lie in the half at the start edge: in an entry 280 wide,
        // the ink ends before 140 from left to right, and begins after 140 from right to left.
        if (direction == Qt::RightToLeft)
            QVERIFY2(first > entry->width() / 2, qPrintable(QString::number(first)));
        else
            QVERIFY2(last < entry->width() / 2, qPrintable(QString::number(last)));
    }

    void drawerFooterFollowsTheSections_data()
    {
        QTest::addColumn<int>("footerCount");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
    }

    // An empty footer adds neither the 12 of space nor entries.
    void drawerFooterFollowsTheSections()
    {
        QFETCH(int, footerCount);
        // Six sections at a width of 500 give the drawer, with shellDestination5 as its last
        // entry.
        Shell shell(6);
        QList<QWidget *> footer;
        for (int i = 0; i < footerCount; ++i) {
            auto *item = new QPushButton(QStringLiteral("Footer %1").arg(i));
            item->setObjectName(QStringLiteral("footer%1").arg(i));
            footer.append(item);
        }
        shell.frame->setDrawerFooterItems(footer);
        shell.frame->resize(500, 900);
        shell.frame->show();
        shell.frame->openDrawer();
        QWidget *drawer = visibleChild(shell.frame, QStringLiteral("shellDrawer"));
        QWidget *last = visibleChild(drawer, QStringLiteral("shellDestination5"));
        // Two parents up, because the layout that counts one item per section belongs to the
        // parent of the widget the entry sits in.
        QLayout *column = last->parentWidget()->parentWidget()->layout();
        // Entries, then (with a footer) 12 of space and the footer, then the stretch.
        const int expected = 6 + (footerCount ? 1 + footerCount : 0) + 1;
        // Without a footer that is 6 + 0 + 1 = 7 items, with three buttons 6 + 4 + 1 = 11. An
        // extra spacer for an empty footer would give 8.
        QCOMPARE(column->count(), expected);
        if (footerCount) {
            // The entries take places 0 to 5, so the space is at 6 and the first footer button at
            // 7.
            QCOMPARE(column->itemAt(6)->spacerItem()->sizeHint().height(), 12);
            QCOMPARE(column->itemAt(7)->widget(), footer.first());
            QVERIFY(footer.first()->isVisible());
        }
    }

    void backButtonOnlyWhenPushed()
    {
        Navigator navigator;
        navigator.resize(900, 600);
        Shell first(5);
        navigator.setFirstPage(first.frame);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        // The first page has nothing below it to go back to, although it stands in a Navigator as
        // well.
        QVERIFY(!first.frame->hasBackButton());
        QVERIFY(!visible(first.frame, QStringLiteral("shellBack")));

        Shell pushed(5);
        navigator.push(pushed.frame);
        // Waits with a retry, because a pushed page need not be visible as soon as push() returns;
        // the same goes for the depth after the click on back.
        QTRY_VERIFY(pushed.frame->isVisible());
        QVERIFY(pushed.frame->hasBackButton());
        click(visibleChild(pushed.frame, QStringLiteral("shellBack")));
        QTRY_COMPARE(navigator.depth(), 1);
        QVERIFY(first.frame->isVisible());
    }

    void floatingButtonStaysInTheEndCorner()
    {
        Shell shell(5);
        auto *fab = new QPushButton(QStringLiteral("+"));
        // A fixed size keeps the layout from changing the button, so its edges depend only on
        // where the frame puts it.
        fab->setFixedSize(56, 56);
        shell.frame->setFloatingActionButton(fab);
        shell.frame->setLayoutDirection(Qt::LeftToRight);
        shell.frame->resize(600, 600);
        shell.frame->show();
        // Above the bottom bar, 16 from the end edge.
        QCOMPARE(fab->geometry().right(), 600 - 16 - 1);
        // QRect counts its last pixel as part of the rectangle, hence the 1 less. The bottom bar
        // takes 74 of the height: 600 - 16 - 74 - 1 = 509.
        QCOMPARE(fab->geometry().bottom(), 600 - 16 - 74 - 1);
        shell.frame->setLayoutDirection(Qt::RightToLeft);
        // With the direction turned, the end edge is on the left, and the same 16 are kept from
        // there.
        QCOMPARE(fab->geometry().left(), 16);
        shell.frame->resize(800, 600);
        // At 800 the rail replaces the bottom bar, so the 74 fall away and the button drops to 600
        // - 16 - 1 = 583.
        QCOMPARE(fab->geometry().bottom(), 600 - 16 - 1);
    }

    // Tab goes as the frame reads, in both directions of the interface: the rail (at the
    // start edge) before the header and the content; the app bar, the content, the
    // floating button, then the bottom bar. A control the content makes later (a list
    // filled after loading) comes with the content, not after the switcher.
    void tabFollowsTheReadingOrder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QStringList>("expected");
        // The floating button comes last of the content, which puts it before the sections on the
        // narrow frame.
        const QStringList content { QStringLiteral("shellAction"), QStringLiteral("bodyFirst"),
                                    QStringLiteral("bodySecond"), QStringLiteral("bodyLate"),
                                    QStringLiteral("fab") };
        QStringList sections;
        for (int i = 0; i < 3; ++i)
            sections.append(QStringLiteral("shellDestination%1").arg(i));
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            const char *name = direction == Qt::RightToLeft ? "rtl" : "ltr";
            // The expected order is the same for both directions: mirroring the frame moves its
            // parts but not their reading order.
            QTest::addRow("rail, %s", name) << 800 << direction << sections + content;
            QTest::addRow("bottom bar, %s", name) << 600 << direction << content + sections;
        }
    }

    void tabFollowsTheReadingOrder()
    {
        QFETCH(int, width);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QStringList, expected);
        QWidget window;
        window.setLayoutDirection(direction);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        Shell shell(3);
        layout->addWidget(shell.frame);
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        // These two stand in the body before it is given to the frame; bodyLate joins them only
        // after the window is shown.
        for (const char *name : { "bodyFirst", "bodySecond" }) {
            auto *button = new QPushButton(QString::fromLatin1(name));
            button->setObjectName(QString::fromLatin1(name));
            column->addWidget(button);
        }
        shell.frame->setBody(body);
        auto *action = new QToolButton;
        action->setObjectName(QStringLiteral("shellAction"));
        shell.frame->setActions({ action });
        auto *fab = new QPushButton(QStringLiteral("+"));
        fab->setObjectName(QStringLiteral("fab"));
        shell.frame->setFloatingActionButton(fab);
        window.resize(width, 600);
        window.show();
        window.activateWindow();
        // Key presses go to the focus widget, and there is none until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Made once the frame stands, as a list filled by a load.
        auto *late = new QPushButton(QStringLiteral("late"));
        // Qt puts a new widget at the end of its window's focus chain, which would be behind the
        // switcher; the expected lists have it right after bodySecond.
        late->setObjectName(QStringLiteral("bodyLate"));
        column->addWidget(late);
        late->show();

        const QString first = expected.first();
        visibleChild(&window, first)->setFocus(Qt::TabFocusReason);
        QStringList walked { first };
        // Normally the loop ends when Tab comes round to the first widget, after 8 stops. The
        // limit of 30 ends it if the chain never leads back there.
        for (int step = 0; step < 30; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString now = QApplication::focusWidget()->objectName();
            if (now == first)
                break;
            walked.append(now);
        }
        // Compared as joined text, so a failure prints the whole order and not just the first
        // difference. A stop that is not expected shows up too.
        QCOMPARE(walked.join(u", "), expected.join(u", "));
        // Shift+Tab walks the same way back.
        QStringList back { walked.last() };
        // Starts at the last stop and takes one step fewer than there are stops. Each name is put
        // in front, so the list reads forwards again and can be compared directly.
        visibleChild(&window, walked.last())->setFocus(Qt::TabFocusReason);
        for (int step = 1; step < walked.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(back.join(u", "), walked.join(u", "));
    }
};

// As the test class is declared in this .cpp file, its moc output is included last, when the class
// is complete.
KESTOVA_TEST(AdaptiveShellScaffoldTest)
#include "adaptive_shell_scaffold_test.moc"
