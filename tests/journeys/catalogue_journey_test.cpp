/*
 * Drives the app through its widgets against a demo backend, first as the merchant and then as the
 * customer, in a single test that runs top to bottom. The two halves meet in the product saved on
 * the backend: the test keeps a copy of it and looks for the same id in the customer's search.
 * Clicks are followed by polling with waitUntil, because pages, sheets and provider lists change
 * some time after the press. The category picked in the form is also checked by a direct backend
 * call, so it does not rest on the app's own view.
 */
#include "journey_harness.h"
#include "providers/merchant_provider.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_grid.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "uis/screens/merchant/merchant_product_form_screen.h"
#include "uis/screens/merchant/merchant_products_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/merchant/variant_sheet.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/merchant/merchant_product_card.h"
#include "uis/widgets/product/product_card.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace journeys;
using namespace Qt::Literals::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The file format comes from the suffix of the name, since save is given none: "blue roll.png" is
// written as a PNG. The temporary folder deletes its files when it goes out of scope, so it has to
// outlive the use of the returned path.
QString picture(const QTemporaryDir &folder, const QString &name, Qt::GlobalColor color)
{
    const QString path = folder.filePath(name);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
    return path;
}

} // namespace

// The demo merchant adds a fabric to the catalogue, with two colour variants and two
// pictures; the demo customer then finds it by search and opens it.
class CatalogueJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The steps build on one another: the variants and pictures go to the product that the form
    // created, and the customer's search needs its Arabic title. A failed QVERIFY or QCOMPARE
    // leaves the method at once, so later steps do not run on missing widgets.
    void merchantListsAFabricThatCustomersFind()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QWidget *window = app.harness().window();
        QVERIFY(app.signIn(demoaccounts::merchant));
        auto *shell = app.waitFor<MerchantShellScreen>();
        QVERIFY(shell);

        // The products tab and its floating button.
        click(shell, u"shellDestination1"_s);
        app.harness().settle();
        auto *products = shell->findChild<MerchantProductsScreen *>();
        QVERIFY(products);
        auto &merchant = app.harness().read<MerchantProvider>();
        // Waits for the first load to end before the count is taken; otherwise products still
        // arriving would be mistaken for the new one.
        QVERIFY(waitUntil([&] { return !merchant.products().isEmpty() && !merchant.isBusy(); },
                          std::chrono::seconds(10)));
        const qsizetype before = merchant.products().size();
        click(products, u"merchantProductsAdd"_s);
        auto *form = app.waitFor<MerchantProductFormScreen>();
        QVERIFY(form);

        // A fabric in the last category of the list, picked from its pop-up with the
        // mouse, with its colour code.
        auto *category = testsupport::findChild<DropDown>(form, u"merchantProductFormCategory"_s);
        // The categories can arrive after the form opens. With more than one entry, the last row
        // differs from the first, so the pick below is a real choice.
        QVERIFY(waitUntil([&] { return category->box()->count() > 1; }, std::chrono::seconds(10)));
        QComboBox *box = category->box();
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *popup = box->view();
        QVERIFY(waitUntil([&] { return popup->isVisible(); }));
        // Rows count from 0, so in a box of 6 entries this is row 5. It is scrolled into view
        // next, because its visualRect can be clicked only where it lies inside the viewport.
        const QModelIndex last = popup->model()->index(box->count() - 1, box->modelColumn());
        popup->scrollTo(last);
        // A pop-up takes no release that comes within a double click of its opening (that
        // is the press that opened it, dragged); the user's click comes later.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(last).center());
        QVERIFY(waitUntil([&] { return !popup->isVisible(); }));
        // A closed pop-up alone does not prove a choice; the box's index shows that the click
        // landed on the last row.
        QCOMPARE(box->currentIndex(), box->count() - 1);
        // Read while the form is still open, and kept for the comparison with what the backend
        // stored.
        const QString chosenCategory = category->value().toString();
        QVERIFY(!chosenCategory.isEmpty());
        click(form, u"merchantProductFormType_fabric"_s);
        app.harness().settle();
        typeInto(form, u"merchantProductFormColorCode"_s, u"#1F6FB2"_s);
        typeInto(form, u"merchantProductFormTitleAr"_s, u"قماش ريحانة الأزرق"_s);
        typeInto(form, u"merchantProductFormTitleKu"_s, u"قوماشی ڕەیحانە"_s);
        typeInto(form, u"merchantProductFormPrice"_s, u"18000"_s);
        typeInto(form, u"merchantProductFormDescriptionAr"_s, u"قماش قطني ناعم"_s);
        click(form, u"merchantProductFormSubmit"_s);
        // The submit counts as done when the form is no longer the current page; a form that stays
        // open fails the test here after ten seconds.
        QVERIFY(waitUntil([&] { return app.harness().currentPage<MerchantProductFormScreen>() == nullptr; },
                          std::chrono::seconds(10)));
        QCOMPARE(merchant.products().size(), before + 1);
        // A copy, not a reference: the provider's list changes as variants and pictures are added,
        // while this id is needed until the customer's search. The new product is expected at the
        // front of the list.
        const ProductDetail created = merchant.products().first();
        QCOMPARE(created.titleAr, u"قماش ريحانة الأزرق"_s);
        QCOMPARE(created.productType, u"fabric"_s);
        // The store's product is filed under the category picked.
        const QUrl base = app.backend().baseUrl();
        const QJsonValue held
            = backendCall(base, "GET", u"merchant/products/"_s, backendToken(base, demoaccounts::merchant));
        // The reply is read in two shapes, a bare array or an object whose "results" holds the
        // array. Another shape gives an empty array, and the category comparison then fails.
        const QJsonArray heldProducts
            = held.isArray() ? held.toArray() : held.toObject().value(u"results"_s).toArray();
        // Stays empty when no product has the created id. The chosen category was checked to be
        // non-empty, so a missing product fails the comparison.
        QString filedUnder;
        for (const QJsonValue &each : heldProducts) {
            const QJsonObject product = each.toObject();
            if (product.value(u"id"_s).toString() != created.id)
                continue;
            // The category may come flat, as category_id, or nested, as an object with an id; the
            // flat one wins when both are present.
            filedUnder = product.contains(u"category_id"_s)
                ? product.value(u"category_id"_s).toString()
                : product.value(u"category"_s).toObject().value(u"id"_s).toString();
        }
        QCOMPARE(filedUnder, chosenCategory);

        // Two colour variants, from the new product's card (first in the list).
        auto *list = products->findChild<RecordList *>(u"merchantProductsList"_s);
        app.harness().settle();
        // Asks for the row widget anew at each call, so no pointer is kept while the list changes.
        // A row that is not built yet, or is of another type, gives null.
        const auto card = [&] { return qobject_cast<MerchantProductCard *>(list->rowWidget(0)); };
        QVERIFY(waitUntil([&] { return card() != nullptr; }));
        // The order counts: Navy is saved second, which is why it is looked for at index 1 below.
        const QList<std::pair<QString, QString>> colours { { u"Blue"_s, u"7"_s }, { u"Navy"_s, u"3"_s } };
        for (const auto &[colour, stock] : colours) {
            click(card(), u"merchantProductAddVariant"_s);
            VariantSheet *sheet = nullptr;
            QVERIFY(waitUntil([&] { return (sheet = window->findChild<VariantSheet *>()) != nullptr; }));
            app.harness().settle();
            typeInto(sheet, u"addVariantPrice"_s, u"18000"_s);
            typeInto(sheet, u"addVariantStock"_s, stock);
            typeInto(sheet, u"addVariantColor"_s, colour);
            click(sheet, u"addVariantSave"_s);
            // The sheet must be gone before the next round, or the search for a VariantSheet would
            // find the old one and type into it.
            QVERIFY(waitUntil([&] { return window->findChild<VariantSheet *>() == nullptr; },
                              std::chrono::seconds(10)));
        }
        QCOMPARE(merchant.products().first().variants.size(), 2);
        QCOMPARE(merchant.products().first().variants.at(1).optionSummary, u"Color: Navy"_s);

        // Two pictures with their alternative texts.
        QTemporaryDir folder;
        const QList<std::pair<QString, Qt::GlobalColor>> pictures { { u"blue roll.png"_s, Qt::blue },
                                                                    { u"navy fold.png"_s, Qt::darkBlue } };
        for (const auto &[name, color] : pictures) {
            // Queued before the gallery is chosen, so that the file selector has a path ready when
            // it is asked.
            app.harness().channels().fileSelector.queuePath(picture(folder, name, color));
            // Counted anew in each round, so the wait below asks for one more than before: with 1
            // picture held it waits for 2.
            const qsizetype images = merchant.products().first().images.size();
            click(card(), u"merchantProductUploadImage"_s);
            QVERIFY(waitUntil(
                [&] { return window->findChild<QWidget *>(u"merchantImageSourceSheet"_s) != nullptr; }));
            app.harness().settle();
            click(window->findChild<QWidget *>(u"merchantImageSourceSheet"_s),
                  u"merchantImageSourceGallery"_s);
            QVERIFY(waitUntil(
                [&] { return window->findChild<QWidget *>(u"merchantImageAltSheet"_s) != nullptr; }));
            app.harness().settle();
            QWidget *alt = window->findChild<QWidget *>(u"merchantImageAltSheet"_s);
            // The part before the first dot becomes the text: "navy fold.png" gives "navy fold".
            typeInto(alt, u"merchantImageAltText"_s, name.section(u'.', 0, 0));
            click(alt, u"merchantImageAltUpload"_s);
            QVERIFY(waitUntil([&] { return merchant.products().first().images.size() == images + 1; },
                              std::chrono::seconds(10)));
        }
        app.harness().settle();
        QVERIFY(!merchant.products().first().coverImage.isEmpty());
        // Polled, because the card may be redrawn later than the provider changes. The 2 stands
        // for the two uploads above.
        QVERIFY(waitUntil([&] {
            auto *pill = card()->findChild<Pill *>(u"merchantProductImagesPill"_s);
            return pill && pill->text() == u"2/9 images"_s;
        }));

        // Sign out; the customer searches for the fabric and opens it.
        click(shell, u"merchantShellLogout"_s);
        QVERIFY(waitUntil([&] { return window->findChild<QWidget *>(u"confirmDialog"_s) != nullptr; }));
        click(testsupport::findChild<QPushButton>(window->findChild<QWidget *>(u"confirmDialog"_s),
                                                  u"confirmYes"_s));
        // The customer signs in only once the provider holds no user, so the two sessions do not
        // overlap.
        QVERIFY(waitUntil([&] { return !app.harness().read<AuthProvider>().user().has_value(); }));
        QVERIFY(app.signIn(demoaccounts::customer));
        auto *customer = app.waitFor<CustomerShellScreen>();
        QVERIFY(customer);
        click(customer->findChild<QWidget *>(u"shellDestination2"_s));
        SearchScreen *search = nullptr;
        // The cast gives null while another tab's screen is the body, so the wait ends when the
        // search screen has taken its place.
        QVERIFY(
            waitUntil([&] { return (search = qobject_cast<SearchScreen *>(customer->scaffold()->body())); }));
        // This is the middle word of the Arabic title entered above; the Kurdish title spells it
        // with other letters.
        testsupport::typeText(search->findChild<AppTextField *>(u"searchField"_s)->findChild<QLineEdit *>(),
                              u"ريحانة"_s);
        auto *results = search->findChild<RecordGrid *>(u"searchGrid"_s);
        QVERIFY(waitUntil([&] { return results->rowWidget(0) != nullptr; }, std::chrono::seconds(10)));
        // The word must bring up no other product of the demo catalogue, or this count fails.
        QCOMPARE(results->count(), 1);
        auto *found = static_cast<ProductCard *>(results->rowWidget(0));
        // Compared by id, which ties the result to the merchant's product even if another one
        // carries the same title.
        QCOMPARE(found->product().id, created.id);
        QVERIFY(!found->product().coverImage.isEmpty());
        // Remembered before the click, so the wait can tell by the pointer that another page has
        // come up.
        QWidget *searchPage = app.harness().navigator().currentPage();
        click(found->findChild<QWidget *>(u"productCardTitle"_s));
        QVERIFY(waitUntil([&] { return app.harness().navigator().currentPage() != searchPage; }));
    }
};

// A Q_OBJECT class defined in a source file needs moc's output compiled into that same file, which
// is why the .moc include follows the class.
KESTOVA_TEST(CatalogueJourneyTest)
#include "catalogue_journey_test.moc"
