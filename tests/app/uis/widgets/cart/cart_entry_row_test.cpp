// A row of the cart, bound again and again as the list recycles it: what it shows follows
// the entry bound last, and so does what its buttons ask for.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "uis/widgets/cart/cart_entry_row.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Makes an article's entry: the first two members stay empty and the third holds the item, which
// is what the row shows as its line. The total follows the quantity, so 3 pieces give 3000 in
// minor units.
CartEntry line(const QString &id, qint64 quantity, const QString &picture = {})
{
    CartItemModel item;
    item.id = id;
    item.titleEn = u"Line "_s + id;
    item.quantity = quantity;
    item.lineTotalMinor = 1000 * quantity;
    item.coverImage = picture;
    return { {}, {}, item };
}

// An entry without an item: std::nullopt in the third member is what sets a store heading apart
// from an article's line.
CartEntry heading(const QString &name)
{
    return { name, {}, std::nullopt };
}

// One row for a whole test, with what its buttons asked for kept in order. The callbacks capture
// this, so a Row has to stay where it was constructed.
struct Row
{
    CartEntryRow row;
    QList<std::pair<QString, qint64>> quantities;
    QStringList removed;

    Row()
    {
        row.onQuantity = [this](const QString &id, qint64 quantity) { quantities.append({ id, quantity }); };
        row.onRemove = [this](const QString &id) { removed.append(id); };
        row.resize(420, 120);
        row.show();
    }

    void bind(const CartEntry &entry, bool busy = false)
    {
        row.bind(entry, { .language = u"en"_s, .busy = busy, .storeFallback = u"Store"_s });
    }

    // Visibility is asked relative to the row, so the answer depends on what bind hid or showed
    // inside it and not on the window around it.
    bool shown(const QString &name) { return testsupport::findChild<QWidget>(&row, name)->isVisibleTo(&row); }
    QString text(const QString &name) { return testsupport::findChild<QLabel>(&row, name)->text(); }
    QToolButton *button(const QString &name) { return testsupport::findChild<QToolButton>(&row, name); }
};

} // namespace

class CartEntryRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reboundRowShowsAndAsksForItsLatestEntry()
    {
        Row f;
        // A line goes first, so the heading bound next has something to hide. Its name is empty,
        // and the title must fall back to the "Store" that bind passes.
        f.bind(line(u"a"_s, 3));
        f.bind(heading({}));
        QVERIFY(f.shown(u"cartStoreHeader"_s));
        QVERIFY(!f.shown(u"cartLine"_s));
        QCOMPARE(f.text(u"cartStoreName"_s), u"Store"_s);

        f.bind(line(u"b"_s, 2));
        QVERIFY(!f.shown(u"cartStoreHeader"_s));
        QVERIFY(f.shown(u"cartLine"_s));
        QCOMPARE(f.text(u"cartLineTitle"_s), u"Line b"_s);
        QCOMPARE(f.text(u"cartLineQuantity"_s), u"2"_s);
        // Nothing rebinds the row between the clicks, so both steps count from the bound quantity
        // of 2: minus asks for 1 and plus for 3. All must name "b", not the "a" bound earlier.
        testsupport::click(f.button(u"cartLineMinus"_s));
        testsupport::click(f.button(u"cartLinePlus"_s));
        testsupport::click(f.button(u"cartLineRemove"_s));
        const QList<std::pair<QString, qint64>> asked { { u"b"_s, 1 }, { u"b"_s, 3 } };
        QCOMPARE(f.quantities, asked);
        QCOMPARE(f.removed, QStringList { u"b"_s });

        f.bind(heading(u"Baghdad Silk"_s));
        QCOMPARE(f.text(u"cartStoreName"_s), u"Baghdad Silk"_s);
    }

    // Lowering a line of one would remove it without asking: only the remove button does.
    void buttonsFollowTheQuantityAndTheBusyCart_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("others");
        QTest::newRow("several") << qint64(2) << false << true << true;
        QTest::newRow("one") << qint64(1) << false << false << true;
        QTest::newRow("several, cart busy") << qint64(2) << true << false << false;
    }

    void buttonsFollowTheQuantityAndTheBusyCart()
    {
        QFETCH(qint64, quantity);
        QFETCH(bool, busy);
        QFETCH(bool, minus);
        QFETCH(bool, others);
        Row f;
        // The first binding is busy and leaves the buttons disabled, so the second has to enable
        // them again, not just leave them alone.
        f.bind(line(u"a"_s, 1), true);
        f.bind(line(u"b"_s, quantity), busy);
        QCOMPARE(f.button(u"cartLineMinus"_s)->isEnabled(), minus);
        QCOMPARE(f.button(u"cartLinePlus"_s)->isEnabled(), others);
        QCOMPARE(f.button(u"cartLineRemove"_s)->isEnabled(), others);
    }
};

KESTOVA_TEST(CartEntryRowTest)
#include "cart_entry_row_test.moc"
