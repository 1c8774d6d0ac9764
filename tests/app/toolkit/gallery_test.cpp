/*
 * Builds one page out of the toolkit's components, shows it in a navigator in two languages, each
 * dark and light, and grabs pictures of the page, of a sheet with a message over it and of a
 * confirmation dialog. The pictures only have to be non-empty; what is compared is mirroring, by
 * checking on which side certain controls stand. Theme and direction apply to the whole
 * application, so they are set before any widget is built and set again once the last row is done.
 * The long list at the foot of the page fills its Card widgets through a binding function.
 */
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/chip.h"
#include "toolkit/dialog.h"
#include "toolkit/drop_down.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/flow_layout.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/page_indicator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/segmented_control.h"
#include "toolkit/star_row.h"
#include "toolkit/tab_bar.h"
#include "uis/theme/app_theme.h"
#include "utils/constants/dark_mode.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One row of the test. Its name ends the picture names, so Arabic in dark mode gives
// toolkit_gallery_ar_dark and no row overwrites another's pictures.
struct Look
{
    QString locale;
    bool dark;
    QString name() const { return locale + (dark ? u"_dark"_s : u"_light"_s); }
};

// The row widget of the record list. The constructor takes no record and leaves the texts empty;
// the binding function in galleryPage fills them, which is why the parts are public.
class Card : public QWidget
{
public:
    Card()
    {
        auto *layout = new QHBoxLayout(this);
        image = new NetworkImage(this);
        // The fixed size keeps the row's height independent of whether a picture ever arrives.
        image->setFixedSize(56, 56);
        image->setCornerRadius(12);
        auto *text = new QVBoxLayout;
        title = new QLabel(this);
        subtitle = new QLabel(this);
        pill = new Pill({}, this);
        text->addWidget(title);
        text->addWidget(subtitle);
        layout->addWidget(image);
        // The text column takes the spare width, which pushes the pill to the end edge. The
        // horizontal layout mirrors itself when the direction is right to left.
        layout->addLayout(text, 1);
        layout->addWidget(pill);
    }
    NetworkImage *image;
    QLabel *title;
    QLabel *subtitle;
    Pill *pill;
};

// Every component on one page, in the order a screen might use them.
QWidget *galleryPage(bool rtl)
{
    // The page is returned without a parent, and the caller hands it to the navigator.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // No margins here, so the app bar reaches the window's edges; the body below sets its own.
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new AppBar(rtl ? u"الطلبات"_s : u"Orders"_s, page);
    auto *refresh = new QToolButton(page);
    refresh->setText(u"⟳"_s);
    bar->addTrailing(refresh);
    column->addWidget(bar);

    auto *body = new QWidget(page);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(14);

    auto *tabs = new TabBar(body);
    tabs->setTabs(rtl ? QStringList { u"سائقو المتجر"_s, u"طلبات السائقين"_s }
                      : QStringList { u"Store drivers"_s, u"Driver applications"_s });
    tabs->setBadge(1, TabBar::badgeText(120));
    layout->addWidget(tabs);

    auto *segments = new SegmentedControl(body);
    segments->setObjectName(u"gallerySegments"_s);
    segments->setSegments({ { u"platform"_s, rtl ? u"سائق المنصة"_s : u"Platform driver"_s },
                            { u"merchant"_s, rtl ? u"سائق تابع لتاجر"_s : u"Merchant-linked"_s } });
    // Segments are chosen by id, not by label. The ids are the same in both languages, so the test
    // can look up the buttons by them too.
    segments->setValue(u"merchant"_s);
    layout->addWidget(segments);
    // No value is set on this one, so the picture also covers a control in which nothing has been
    // chosen.
    auto *empty = new SegmentedControl(body);
    empty->setSegments({ { u"a"_s, u"All"_s }, { u"b"_s, u"Pending"_s }, { u"c"_s, u"Approved"_s } });
    layout->addWidget(empty);

    auto *chips = new QWidget(body);
    chips->setObjectName(u"galleryChips"_s);
    auto *flow = new FlowLayout(chips);
    const QStringList labels = rtl
        ? QStringList { u"الكل"_s, u"قيد الانتظار"_s, u"مقبول"_s, u"مرفوض"_s, u"موقوف"_s }
        : QStringList { u"All"_s, u"Pending"_s, u"Approved"_s, u"Rejected"_s, u"Suspended"_s };
    for (int i = 0; i < labels.size(); ++i) {
        // Chips and pills are made without a parent; adding them to the layout installed on
        // `chips` makes that widget their owner.
        auto *chip = new Chip(labels[i]);
        chip->setCheckable(true);
        // Only the second chip is checked, so both states are in the picture.
        chip->setChecked(i == 1);
        flow->addWidget(chip);
    }
    auto *approved = new Pill(rtl ? u"مقبول"_s : u"approved"_s);
    approved->setColor(QColor(0x4C, 0xAF, 0x7D));
    auto *rejected = new Pill(rtl ? u"مرفوض"_s : u"rejected"_s);
    rejected->setColor(QColor(0xDC, 0x50, 0x50));
    flow->addWidget(approved);
    flow->addWidget(rejected);
    layout->addWidget(chips);

    auto *dropDown = new DropDown(body);
    dropDown->setLabel(rtl ? u"حالة التاجر"_s : u"Merchant status"_s);
    dropDown->setItems({ { u"pending"_s, u"pending"_s }, { u"approved"_s, u"approved"_s } });
    // This value matches neither item, so the picture covers a drop-down whose value is missing
    // from its list.
    dropDown->setValue(u"banned"_s);
    layout->addWidget(dropDown);

    auto *stars = new StarRow(body);
    stars->setObjectName(u"galleryStars"_s);
    // A half value, so the row has to draw a star that is neither full nor empty.
    stars->setValue(3.5);
    layout->addWidget(stars);

    auto *tile = new ExpandableTile(u"Recent Ratings"_s, body);
    tile->setSubtitle(rtl ? u"خمسة تقييمات"_s : u"five ratings"_s);
    tile->setBody(new QLabel(u"★★★★☆  Fast and friendly"_s));
    // Expanded so that the body label is part of the picture.
    tile->setExpanded(true);
    layout->addWidget(tile);

    auto *images = new QHBoxLayout;
    auto *failed = new NetworkImage(body);
    // Neither image depends on an outside server: this address is a local file and the next one
    // points at the machine itself.
    failed->setUrl(u"file:///etc/passwd"_s);
    failed->setFixedSize(96, 72);
    failed->setCornerRadius(16);
    auto *round = new NetworkImage(body);
    round->setUrl(u"http://127.0.0.1:9/never.png"_s);
    round->setRound(true);
    round->setFixedSize(72, 72);
    auto *indicator = new PageIndicator(body);
    indicator->setObjectName(u"galleryIndicator"_s);
    indicator->setCount(3);
    indicator->setCurrent(0);
    images->addWidget(failed);
    images->addWidget(round);
    // The stretch takes the free width, so the page indicator ends up at the end edge.
    images->addStretch(1);
    images->addWidget(indicator);
    layout->addLayout(images);

    auto *list = new RecordList(body);
    // Keeps some rows in view even when the components above use up the height.
    list->setMinimumHeight(220);
    QList<int> records;
    // Far more than fits: with images 56 pixels high, 200 cards need over 11,000 pixels, while the
    // window is 980 high.
    for (int i = 1; i <= 200; ++i)
        records.append(i);
    // `rtl` is captured by value because the list may call this after galleryPage has returned.
    // Record 1 reads "Order #1001" and "placed", record 200 "Order #1200" and "delivered". Every
    // part of the card is set on each call, so a card bound a second time keeps nothing of its
    // former record.
    list->setRecords<Card>(records, [rtl](Card &card, int n) {
        card.title->setText((rtl ? u"طلب رقم "_s : u"Order #"_s) + QString::number(1000 + n));
        card.subtitle->setText(rtl ? u"٣ منتجات • بغداد"_s : u"3 items • Baghdad"_s);
        card.pill->setText(n % 2 ? u"placed"_s : u"delivered"_s);
        card.image->setUrl(u"http://127.0.0.1:9/"_s + QString::number(n) + u".png"_s);
    });
    layout->addWidget(list, 1);
    column->addWidget(body, 1);
    return page;
}

} // namespace

class GalleryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once after the last row, which leaves the light Arabic look behind. Both settings are
    // global, so a test run later in the same process would inherit them.
    void cleanupTestCase()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    void componentsRenderInEveryLookAndDirection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dark");
        QTest::newRow("English, dark") << u"en"_s << true;
        QTest::newRow("English, light") << u"en"_s << false;
        QTest::newRow("Arabic, dark") << u"ar"_s << true;
        QTest::newRow("Arabic, light") << u"ar"_s << false;
    }

    void componentsRenderInEveryLookAndDirection()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        const Look look { locale, dark };
        darkModeActive = dark;
        AppTheme::apply(locale);
        const bool rtl = locale == u"ar"_s;
        // The side checks below rely on the application's direction having followed the locale, so
        // this is confirmed first.
        QCOMPARE(QGuiApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);

        QWidget window;
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new Navigator(&window);
        layout->addWidget(navigator);
        // The gallery needs a page beneath it, so that there is something to go back to and the
        // app bar shows its back button.
        navigator->setFirstPage(new QLabel(u"home"_s));
        QWidget *page = galleryPage(rtl);
        navigator->push(page);
        window.resize(480, 980);
        window.show();
        // Positions and pictures mean something only once the window is on screen and laid out;
        // the short wait after this lets pending events run.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(30);

        // Things that start at the start edge: the back button, the first segment, the
        // first chip, the current page's bar.
        auto *back = page->findChild<QToolButton *>(u"appBarBack"_s);
        QVERIFY(back && back->isVisible());
        const int middle = window.width() / 2;
        // Positions are mapped to the window because x() is relative to the parent. The middle is
        // 240 for a width of 480: in English the button must lie left of it, in Arabic not, so the
        // comparison has to equal `!rtl`.
        QCOMPARE(back->mapTo(&window, QPoint(0, 0)).x() < middle, !rtl);
        auto *segments = page->findChild<SegmentedControl *>(u"gallerySegments"_s);
        QCOMPARE(segments->button(u"platform"_s)->x() < segments->button(u"merchant"_s)->x(), !rtl);
        // The first chip made is the one found, and the flow places it at the start edge.
        auto *firstChip = page->findChild<QWidget *>(u"galleryChips"_s)->findChild<Chip *>();
        QCOMPARE(firstChip->mapTo(&window, QPoint(0, 0)).x() < middle, !rtl);
        QVERIFY(!testsupport::grabToPng(&window, u"toolkit_gallery_"_s + look.name()).isEmpty());

        // A sheet with a message bar over it, then a confirmation.
        auto *sheetContent = new QWidget;
        auto *sheetLayout = new QVBoxLayout(sheetContent);
        sheetLayout->setContentsMargins(24, 0, 24, 24);
        sheetLayout->addWidget(new QLabel(rtl ? u"اختر عنوان التوصيل"_s : u"Select delivery address"_s));
        for (int i = 1; i <= 3; ++i) {
            auto *chip = new Chip((rtl ? u"العنوان "_s : u"Address "_s) + QString::number(i));
            chip->setCheckable(true);
            chip->setChecked(i == 2);
            sheetLayout->addWidget(chip);
        }
        // The sheet stays open while the message is shown, so that one picture holds both.
        BottomSheet *sheet = BottomSheet::open(page, sheetContent);
        // Designated initialisers must follow the order in which the fields are declared.
        MessageBar::of(page).showMessage(
            rtl ? u"تعذر الاتصال"_s : u"Connection failed"_s,
            { .actionText = rtl ? u"إعادة المحاولة"_s : u"Retry"_s, .error = true });
        QVERIFY(!testsupport::grabToPng(&window, u"toolkit_sheet_"_s + look.name()).isEmpty());
        // The sheet and the message are put away before the dialog opens, so that they are not
        // left over in its picture.
        sheet->dismiss();
        MessageBar::of(page).hideMessage();
        Dialog *dialog = Dialog::openConfirm(
            page,
            { .title = rtl ? u"تسجيل الخروج"_s : u"Logout"_s,
              .message = rtl ? u"هل أنت متأكد من تسجيل الخروج؟"_s : u"Are you sure you want to log out?"_s,
              .yesText = rtl ? u"تسجيل الخروج"_s : u"Logout"_s,
              .noText = rtl ? u"إلغاء"_s : u"Cancel"_s,
              .destructive = true });
        auto *yes = dialog->findChild<QAbstractButton *>(u"confirmYes"_s);
        auto *no = dialog->findChild<QAbstractButton *>(u"confirmNo"_s);
        // In English "no" stands left of "yes"; in Arabic the two change places.
        QCOMPARE(no->x() < yes->x(), !rtl); // the answers end at the end edge
        QVERIFY(!testsupport::grabToPng(&window, u"toolkit_dialog_"_s + look.name()).isEmpty());
        dialog->dismiss();
    }
};

KESTOVA_TEST(GalleryTest)
#include "gallery_test.moc"
