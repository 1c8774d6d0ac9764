/*
 * Drives the admin console's catalog section against a scripted backend and checks what its two
 * tabs show and what its edit sheets send. A test first scripts JSON answers with backend().on(),
 * then calls open(), because the first load starts there and takes whatever is scripted by then.
 * The Catalog helper clicks through tabs, rows and sheets, and the assertions read the widgets or
 * the recorded requests. Rows are addressed by index, so the order of the scripted arrays decides
 * which record a test edits. Answers can be scripted again after open(), which is how the retry
 * tests turn a failure into a success.
 */
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_catalog_screen.h"
#include "uis/screens/admin/admin_catalog_sheets.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace admincatalogscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Scripted answers name a path from admin/ on, while a recorded request carries it in full, here
// as /api/v1/admin/categories/.
const QString categoriesPath = u"admin/categories/"_s;
const QString brandsPath = u"admin/brands/"_s;

// Every text is derived from the id, so expected values can be worked out by hand: id child gives
// the name Section child and the slug section-child. A null parent makes a top-level category, and
// extra replaces or adds single fields, as the duplicate test does with its slug.
QJsonObject category(const QString &id, const QJsonValue &parent, qint64 sort, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "parent_id", parent },
                    { "name_ar", u"قسم "_s + id },
                    { "name_ku", u"بەش "_s + id },
                    { "name_en", u"Section "_s + id },
                    { "slug", u"section-"_s + id },
                    { "sort_order", sort },
                    { "is_active", true } },
                  extra);
}

// The default brand is active and has no owner; an empty merchant_id stands for a platform-wide
// brand. Tests pass extra to give it an owner or another status.
QJsonObject brand(const QString &id, const QString &name, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "merchant_id", "" },
                    { "merchant_name", "" },
                    { "name", name },
                    { "status", "active" } },
                  extra);
}

// A tree: root > child > grandchild, and a second root.
QJsonArray tree()
{
    // Parents are listed before their children, and the tests count on these positions: 0 is root,
    // 1 is child, 2 is grand and 3 is other. Changing the order changes which category
    // editCategory(index) opens.
    return { category(u"root"_s, QJsonValue(), 1), category(u"child"_s, u"root"_s, 2),
             category(u"grand"_s, u"child"_s, 3), category(u"other"_s, QJsonValue(), 4) };
}

// Adds the catalog's own lists, sheets and tabs to Console. The list helpers work on row widgets,
// so the tab holding the list has to be selected first; categories are on the tab the section
// opens with.
struct Catalog : Console
{
    explicit Catalog(const QString &locale = u"en"_s, QSize size = { 1280, 1400 })
        : Console(locale, size)
    { }
    // Hides Console::open so that tests need not name the section; the qualified call below is
    // what keeps it from calling itself. The result is false when the first load does not come to
    // rest, so callers verify it.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::catalogSection, prepare);
    }
    // The parameter hides the inherited list() method, hence the call through this.
    QWidget *row(const QString &list, int index) { return this->list(list)->rowWidget(index); }
    // Clicks the row's edit button and waits for the sheet to be visible and settled. It returns
    // nullptr when no sheet appears in time, so a caller has to verify the pointer before using
    // it.
    AdminCategorySheet *editCategory(int index)
    {
        click(testsupport::findChild<QToolButton>(row(u"adminCategoriesList"_s, index),
                                                  u"adminCategoryCardEdit"_s));
        return sheetOpens<AdminCategorySheet>() ? sheet<AdminCategorySheet>() : nullptr;
    }
    AdminBrandSheet *editBrand(int index)
    {
        click(testsupport::findChild<QToolButton>(row(u"adminBrandsList"_s, index), u"adminBrandCardEdit"_s));
        return sheetOpens<AdminBrandSheet>() ? sheet<AdminBrandSheet>() : nullptr;
    }
    // Index 0 is categories and 1 is brands. Settling afterwards lets the page change finish
    // before a test looks for widgets on the new tab.
    void tab(int index)
    {
        click(find<TabBar>(u"adminCatalogTabs"_s)->tab(index));
        harness.settle();
    }
};

} // namespace

// Slots ending in _data fill a table, and Qt Test runs the slot of the same name once for each
// row. Tests that open the console build a Catalog of their own and script it for the case at
// hand.
class AdminCatalogScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Categories, merchants and brands are asked together, each once (they may reach the
    // server in any order).
    void loadsTogether()
    {
        Catalog f;
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        QVERIFY(f.open());
        QStringList asked;
        for (const auto &request : f.backend().requests())
            asked.append(request.path);
        // Starting the console may ask for other things too, so only the three catalog paths are
        // kept. Sorting removes the arrival order but not repeats: a list asked twice would leave
        // four entries and fail the comparison.
        asked = asked.filter(u"admin/"_s).filter(QRegularExpression(u"categories|merchants|brands"_s));
        asked.sort();
        QCOMPARE(asked,
                 (QStringList { u"/api/v1/admin/brands/"_s, u"/api/v1/admin/categories/"_s,
                                u"/api/v1/admin/merchants/"_s }));
        QWidget *first = f.row(u"adminCategoriesList"_s, 0);
        QCOMPARE(f.text(first, u"adminCategoryCardTitle"_s), u"Section root"_s);
        QCOMPARE(f.text(first, u"adminCategoryCardSubtitle"_s), u"section-root • Sort order: 1"_s);
        QCOMPARE(testsupport::findChild<Pill>(first, u"adminCategoryCardState"_s)->text(), u"Active"_s);
    }

    // A category can have neither itself nor one below it as parent.
    void parentChoicesHaveNoCycle_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("choices");
        // The excluded set is the category with everything below it. For root that is root, child
        // and grand, which leaves only other; for child it is child and grand; for grand it is
        // grand alone. None is offered in each case, since a move to the top level cannot make a
        // cycle.
        QTest::newRow("root") << 0 << QStringList { u"None"_s, u"Section other"_s };
        QTest::newRow("child") << 1 << QStringList { u"None"_s, u"Section root"_s, u"Section other"_s };
        QTest::newRow("grandchild") << 2
                                    << QStringList { u"None"_s, u"Section root"_s, u"Section child"_s,
                                                     u"Section other"_s };
    }
    void parentChoicesHaveNoCycle()
    {
        QFETCH(int, index);
        QFETCH(QStringList, choices);
        Catalog f;
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        QVERIFY(f.open());
        AdminCategorySheet *sheet = f.editCategory(index);
        QVERIFY(sheet);
        // The comparison covers the order as well: None comes first, then the categories in the
        // order of the tree.
        QCOMPARE(f.items(sheet, u"adminCategorySheetParent"_s), choices);
    }

    void descendantsOfALoop()
    {
        // A loop sent by the server ends the walk instead of hanging it.
        const QList<AdminCategoryModel> loop { AdminCategoryModel::fromJson(category(u"a"_s, u"b"_s, 0)),
                                               AdminCategoryModel::fromJson(category(u"b"_s, u"a"_s, 0)),
                                               AdminCategoryModel::fromJson(
                                                   category(u"c"_s, QJsonValue(), 0)) };
        // From a the walk reaches b, whose child is a again; a is already in the set, so nothing
        // new is found and the walk ends. The unrelated c stays out, which shows that the result
        // is not simply the whole list.
        QCOMPARE(AdminCategorySheet::selfAndDescendants(u"a"_s, loop), (QSet<QString> { u"a"_s, u"b"_s }));
    }

    // The rows fix the exact body of a save. Key order in the expected objects has no meaning, but
    // a missing key and a null value differ, and the parent_id rows rely on that.
    void categorySaves_data()
    {
        QTest::addColumn<int>("index"); // -1: a new category
        QTest::addColumn<QString>("parent"); // a label to choose, or empty
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QJsonObject>("sent");
        // A new top-level category leaves parent_id out altogether. Letters in the sort field do
        // not block the save; they are sent as 0.
        QTest::newRow("new, top level, sort in letters")
            << -1 << QString() << u"abc"_s
            << QJsonObject { { "name_ar", "جديد" }, { "name_ku", "" },   { "name_en", "" },
                             { "slug", "new" },     { "sort_order", 0 }, { "is_active", true } };
        // The chosen label Section other is sent as the id other, and the spaces around 7 are
        // dropped before it is read as a number.
        QTest::newRow("new under a parent")
            << -1 << u"Section other"_s << u" 7 "_s
            << QJsonObject { { "parent_id", "other" }, { "name_ar", "جديد" }, { "name_ku", "" },
                             { "name_en", "" },        { "slug", "new" },     { "sort_order", 7 },
                             { "is_active", true } };
        // Child has root as its parent, so choosing None must send an explicit null. Leaving the
        // key out, as a new category does, would not tell the server to clear the parent.
        QTest::newRow("edit to the top level sends null")
            << 1 << u"None"_s << u"2"_s
            << QJsonObject { { "parent_id", QJsonValue() }, { "name_ar", "قسم child" },
                             { "name_ku", "بەش child" },    { "name_en", "Section child" },
                             { "slug", "section-child" },   { "sort_order", 2 },
                             { "is_active", true } };
        // The parent drop-down is not touched, so the stored parent child is sent back. The sort
        // field is emptied, and the stored 3 becomes 0 rather than being kept.
        QTest::newRow("edit keeps the parent")
            << 2 << QString() << u""_s
            << QJsonObject { { "parent_id", "child" },    { "name_ar", "قسم grand" },
                             { "name_ku", "بەش grand" },  { "name_en", "Section grand" },
                             { "slug", "section-grand" }, { "sort_order", 0 },
                             { "is_active", true } };
    }
    void categorySaves()
    {
        QFETCH(int, index);
        QFETCH(QString, parent);
        QFETCH(QString, sort);
        QFETCH(QJsonObject, sent);
        Catalog f;
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        f.backend().on(u"POST"_s, categoriesPath, Reply::json(category(u"new"_s, QJsonValue(), 0)));
        // The wildcard answers for either edited row. The returned record is the same for both,
        // which does not matter here because the assertions look only at what was sent.
        f.backend().on(u"PATCH"_s, "admin/categories/*/", Reply::json(category(u"child"_s, QJsonValue(), 2)));
        QVERIFY(f.open());
        AdminCategorySheet *sheet = nullptr;
        if (index < 0) {
            click(f.find<QPushButton>(u"adminCategoriesAdd"_s));
            QVERIFY(f.sheetOpens<AdminCategorySheet>());
            sheet = f.sheet<AdminCategorySheet>();
            // The spaces around the name are there to be trimmed: the expected bodies hold the
            // bare word.
            f.type(sheet, u"adminCategorySheetNameAr"_s, u" جديد "_s);
            f.type(sheet, u"adminCategorySheetSlug"_s, u"new"_s);
        } else {
            sheet = f.editCategory(index);
        }
        QVERIFY(sheet);
        // An empty parent means that the drop-down is left alone, which is different from choosing
        // None.
        if (!parent.isEmpty())
            f.choose(sheet, u"adminCategorySheetParent"_s, parent);
        f.type(sheet, u"adminCategorySheetSortOrder"_s, sort);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCategorySheetSave"_s));
        // The sheet closes only once the save has been answered, so by then the request is on
        // record and can be counted.
        QVERIFY(f.sheetCloses<AdminCategorySheet>());
        const QString method = index < 0 ? u"POST"_s : u"PATCH"_s;
        const auto requests
            = f.backend().requests(method, index < 0 ? QString(categoriesPath) : u"admin/categories/*/"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.constFirst().jsonObject(), sent);
    }

    // Platform-wide brands; an owner no longer listed is kept; new brands sort by name.
    void brands()
    {
        Catalog f;
        f.backend().on(
            u"GET"_s, brandsPath,
            Reply::json(QJsonArray {
                brand(u"b1"_s, u"Zeta"_s, { { "merchant_id", "m-gone" }, { "merchant_name", "" } }),
                brand(u"b2"_s, u"Silk Line"_s,
                      { { "merchant_id", "m-1" },
                        { "merchant_name", "Baghdad Silk" },
                        { "status", "inactive" } }) }));
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray {
                           merchant(u"m-1"_s, u"approved"_s, { { "store_name_en", "Baghdad Silk" } }) }));
        f.backend().on(u"PATCH"_s, brandsPath + u"b1/"_s, Reply::json(brand(u"b1"_s, u"Zeta"_s)));
        // The answer is built from the request, so the two brands added below come back with
        // different ids and with the names typed for them.
        f.backend().on(u"POST"_s, brandsPath, [](const testsupport::RecordedRequest &request) {
            return Reply::json(brand(u"new-"_s + request.jsonObject().value("name").toString(),
                                     request.jsonObject().value("name").toString()));
        });
        QVERIFY(f.open());
        f.tab(1);
        QWidget *zeta = f.row(u"adminBrandsList"_s, 0);
        // The owner's id is set but its name is empty, and the card then reads Platform-wide.
        QCOMPARE(f.text(zeta, u"adminBrandCardSubtitle"_s), u"Platform-wide"_s);
        QCOMPARE(
            testsupport::findChild<Pill>(f.row(u"adminBrandsList"_s, 1), u"adminBrandCardState"_s)->text(),
            u"Inactive"_s);
        AdminBrandSheet *sheet = f.editBrand(0);
        QVERIFY(sheet);
        QCOMPARE(f.items(sheet, u"adminBrandSheetMerchant"_s),
                 (QStringList { u"Platform-wide"_s, u"Baghdad Silk"_s }));
        // The owner m-gone is not among the listed merchants, so no item is selected. Index -1
        // keeps this apart from index 0, which would mean that Platform-wide had been chosen.
        QCOMPARE(testsupport::findChild<DropDown>(sheet, u"adminBrandSheetMerchant"_s)->box()->currentIndex(),
                 -1);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminBrandSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminBrandSheet>());
        // Saving without touching the drop-down sends m-gone back. Falling back to the first item
        // would silently take the brand away from its owner.
        QCOMPARE(f.lastBody(u"PATCH"_s, brandsPath + u"b1/"_s),
                 (QJsonObject { { "merchant_id", "m-gone" }, { "name", "Zeta" }, { "status", "active" } }));

        // The names are added out of order and in mixed case, so that the final order can come
        // only from sorting. Each sheet has to close before the next is opened, or the lookup
        // could find the old one.
        for (const QString &name : { u"beta"_s, u"Alpha"_s }) {
            click(f.find<QPushButton>(u"adminBrandsAdd"_s));
            QVERIFY(f.sheetOpens<AdminBrandSheet>());
            AdminBrandSheet *added = f.sheet<AdminBrandSheet>();
            f.type(added, u"adminBrandSheetName"_s, name);
            click(testsupport::findChild<PrimaryButton>(added, u"adminBrandSheetSave"_s));
            QVERIFY(f.sheetCloses<AdminBrandSheet>());
        }
        // The last POST is the one for Alpha. With no owner chosen, merchant_id is left out of the
        // body.
        QCOMPARE(f.lastBody(u"POST"_s, brandsPath),
                 (QJsonObject { { "name", "Alpha" }, { "status", "active" } }));
        const auto names = [&] {
            QStringList shown;
            for (QWidget *row : f.rows(u"adminBrandsList"_s))
                shown.append(f.text(row, u"adminBrandCardTitle"_s));
            return shown;
        };
        QVERIFY(f.idle());
        // New rows can appear after the sheet has closed, and rows() counts only those that have a
        // widget, so the test waits for all four before it compares the order.
        QVERIFY2(waitUntil([&] { return names().size() == 4; }), qPrintable(names().join(u", "_s)));
        // The order ignores case: by plain character codes beta would come after Zeta, since
        // capitals sort before small letters.
        QCOMPARE(names(), (QStringList { u"Alpha"_s, u"beta"_s, u"Silk Line"_s, u"Zeta"_s }));
    }

    // Two records under one id (a server fault): the edit of either row opens the first
    // of them, as the logistics lists do.
    void duplicateIdOpensTheFirst_data()
    {
        QTest::addColumn<bool>("brands");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("category") << false << u"adminCategorySheetSlug"_s << u"section-root"_s;
        QTest::newRow("brand") << true << u"adminBrandSheetName"_s << u"First"_s;
    }
    void duplicateIdOpensTheFirst()
    {
        QFETCH(bool, brands);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        Catalog f;
        f.backend().on(
            u"GET"_s, categoriesPath,
            Reply::json(QJsonArray { category(u"root"_s, QJsonValue(), 1),
                                     category(u"root"_s, QJsonValue(), 2, { { "slug", "copy" } }) }));
        f.backend().on(u"GET"_s, brandsPath,
                       Reply::json(QJsonArray { brand(u"b1"_s, u"First"_s), brand(u"b1"_s, u"Second"_s) }));
        QVERIFY(f.open());
        if (brands)
            f.tab(1);
        const QString list = brands ? u"adminBrandsList"_s : u"adminCategoriesList"_s;
        QCOMPARE(f.rows(list).size(), 2);
        // The two sheet types share no common pointer type, so one branch is cast to QWidget and
        // the other converts to it. Row 1 is edited on purpose: its own values are copy and
        // Second, so the expected texts can come only from row 0.
        QWidget *sheet = brands ? static_cast<QWidget *>(f.editBrand(1)) : f.editCategory(1);
        QVERIFY(sheet);
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, field)->text(), shown);
    }

    void refusalKeepsTheSheet()
    {
        Catalog f;
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        f.backend().on(u"PATCH"_s, categoriesPath + u"root/"_s, Reply::error(400, u"Slug already used."_s));
        QVERIFY(f.open());
        AdminCategorySheet *sheet = f.editCategory(0);
        QVERIFY(sheet);
        f.type(sheet, u"adminCategorySheetSlug"_s, u"taken"_s);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCategorySheetSave"_s));
        // The refusal arrives after the click, so the test waits for the server's text to show in
        // the sheet. The typed slug must then still be there, ready to be corrected.
        QVERIFY(waitUntil([&] { return message(sheet) == u"Slug already used."_s; }));
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminCategorySheetSlug"_s)->text(),
                 u"taken"_s);
    }

    // With both lists empty a failed load shows the error; its retry loads everything.
    void firstLoadFailure()
    {
        Catalog f;
        f.backend().on(u"GET"_s, categoriesPath, Reply::error(503, u"Catalogue is resting."_s));
        f.backend().on(u"GET"_s, brandsPath, Reply::error(503, u"Catalogue is resting."_s));
        QVERIFY(f.open());
        QCOMPARE(f.state(u"adminCatalog"_s), PageStates::State::failed);
        // Both paths get new answers before the retry is clicked, because the retry sends its
        // requests straight away.
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        f.backend().on(u"GET"_s, brandsPath, Reply::json(QJsonArray {}));
        click(f.find<NetworkErrorWidget>(u"adminCatalogError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminCatalog"_s) == PageStates::State::content; }));
        QVERIFY(f.idle());
        f.tab(1);
        // The brands tab has a state of its own: the section as a whole shows content thanks to
        // the categories, while this tab reports an empty list.
        QCOMPARE(f.state(u"adminBrands"_s), PageStates::State::empty);
    }

    // One list failing shows its failure on its own tab, never an empty list with an add
    // button; the other tab shows its records, and the retry loads the failed list again.
    void oneListFailing_data()
    {
        QTest::addColumn<int>("failingTab");
        QTest::newRow("categories") << 0;
        QTest::newRow("brands") << 1;
    }

    void oneListFailing()
    {
        QFETCH(int, failingTab);
        const QString failingPath = failingTab == 0 ? categoriesPath : brandsPath;
        const QString failing = failingTab == 0 ? u"adminCategories"_s : u"adminBrands"_s;
        const QString other = failingTab == 0 ? u"adminBrands"_s : u"adminCategories"_s;
        Catalog f;
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        f.backend().on(u"GET"_s, brandsPath, Reply::json(QJsonArray { brand(u"b1"_s, u"Zain"_s) }));
        // Scripted last, this answer takes the place of the good one given to the same path just
        // above.
        f.backend().on(u"GET"_s, failingPath, Reply::error(503, u"Shelf is resting."_s));
        QVERIFY(f.open());
        // One loaded list is enough for the section to count as content; the failure is found one
        // level down, in the states of the failing tab.
        QCOMPARE(f.state(u"adminCatalog"_s), PageStates::State::content);
        f.tab(failingTab);
        QCOMPARE(f.state(failing), PageStates::State::failed);
        QVERIFY(f.find<NetworkErrorWidget>(failing + u"Error"_s)->message().contains(u"Shelf is resting."_s));
        f.tab(1 - failingTab);
        QCOMPARE(f.state(other), PageStates::State::content);

        // The retry button belongs to the failing tab, so that tab is selected again. Clearing the
        // records first leaves only the retry's requests to be counted, without the failed first
        // load.
        f.tab(failingTab);
        f.backend().clearRequests();
        f.backend().on(u"GET"_s, failingPath,
                       Reply::json(failingTab == 0 ? tree() : QJsonArray { brand(u"b1"_s, u"Zain"_s) }));
        click(f.find<NetworkErrorWidget>(failing + u"Error"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(failing) == PageStates::State::content; }));
        QCOMPARE(f.backend().requests(u"GET"_s, failingPath).size(), 1);
    }

    void failedTabLooks_data() { testsupport::addLookRows(); }
    void failedTabLooks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Catalog f(locale, { 1280, 900 });
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        f.backend().on(u"GET"_s, brandsPath, Reply::error(503, u"503"_s));
        // The theme is set before open(), which starts the application, so the screen is already
        // built in the colours to be captured.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        f.tab(1);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_catalog_brands_failed"_s, locale, dark).isEmpty());
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Catalog f(locale, { 1280, 900 });
        f.backend().on(u"GET"_s, categoriesPath, Reply::json(tree()));
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_catalog"_s, locale, dark).isEmpty());
        // Child is used because it has a parent, so the sheet is captured with a filled parent
        // field. Settling comes first so that the picture shows the sheet at rest.
        QVERIFY(f.editCategory(1));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_category_sheet"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminCatalogScreenTest)

} // namespace admincatalogscreentest
#include "admin_catalog_screen_test.moc"
