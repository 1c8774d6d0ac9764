/*
 * Builds the JSON a merchant's catalogue would get from the server and a test app that already
 * answers with it. The free functions make variants, images, products, fabrics and categories with
 * plain defaults; where a function takes `extra`, those keys are merged in last, so a test spells
 * out just what it cares about. CatalogueApp scripts the replies in its constructor, before the
 * app is started, and a test may script a path again afterwards to change the answer. The
 * remaining helpers type into named fields and write small files for upload tests.
 */
#pragma once

#include "uis/screens/merchant/merchant_fixture.h"
#include "uis/widgets/common/app_text_field.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace merchanttest {

// The barcode is derived from the id, so variant "v-1" has barcode "BC-v-1" and distinct ids give
// distinct barcodes. Sale and wholesale prices start at 0; a test of those prices passes them in
// `extra`.
inline QJsonObject variantJson(const QString &id, const QString &summary, qint64 price, qint64 stock,
                               const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "barcode", "BC-" + id },
                                { "option_summary", summary },
                                { "price_minor", price },
                                { "sale_price_minor", 0 },
                                { "wholesale_price_minor", 0 },
                                { "wholesale_min_quantity", 0 },
                                { "unit_count", 1 },
                                { "is_active", true },
                                { "stock_on_hand", stock } },
                  extra);
}

// Without an address the picture's link is built from its id, so "img-0" ends in "img-0.jpg". The
// sort order is 0 for each image, which leaves the array's own order as the sole order.
inline QJsonObject imageJson(const QString &id, const QString &address = {})
{
    return QJsonObject { { "id", id },
                         { "image",
                           address.isEmpty() ? u"https://cdn.example/"_s + id + u".jpg"_s : address },
                         { "alt_text", "" },
                         { "sort_order", 0 } };
}

// A product of the store as "merchant/products/" lists it; `extra` overrides or adds keys.
inline QJsonObject productJson(const QString &id, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "slug", "product-" + id },
                                { "title_ar", "قماش حرير" },
                                { "title_ku", "قوماشی ئاوریشم" },
                                { "title_en", "Silk fabric" },
                                { "description_ar", "وصف" },
                                { "description_ku", "" },
                                { "description_en", "Soft silk" },
                                { "base_price_minor", 25000 },
                                { "currency", "IQD" },
                                { "product_type", "standard" },
                                { "cover_image", "" },
                                { "promo_video", "" },
                                { "variants", QJsonArray {} },
                                { "images", QJsonArray {} } },
                  extra);
}

// `extra` is merged after the fabric keys, not handed to productJson(), so a test can still
// replace the product type or the fabric details.
inline QJsonObject fabricJson(const QString &id, const QString &colorCode, const QJsonObject &extra = {})
{
    return merged(
        productJson(id,
                    { { "product_type", "fabric" },
                      { "fabric_details",
                        QJsonObject { { "color_code", colorCode },
                                      { "collection",
                                        QJsonObject { { "id", "fc-1" }, { "name", "Summer 2026" } } } } } }),
        extra);
}

// Ids count from zero: a count of 3 gives img-0, img-1 and img-2, and a count of 0 gives an empty
// array.
inline QJsonArray imageList(int count)
{
    QJsonArray images;
    for (int i = 0; i < count; ++i)
        images.append(imageJson(u"img-%1"_s.arg(i)));
    return images;
}

inline QJsonObject categoryJson(const QString &id, const QString &ar, const QString &ku, const QString &en,
                                const QString &slug)
{
    return QJsonObject {
        { "id", id }, { "name_ar", ar }, { "name_ku", ku }, { "name_en", en }, { "slug", slug }
    };
}

// The merchant app with the catalogue's answers scripted: products, the store's
// categories, the marketplace's categories and both collection lists.
struct CatalogueApp : MerchantApp
{
    // The directory is deleted with the fixture, so paths from picture() and video() hold only
    // while the app object lives.
    QTemporaryDir folder;

    explicit CatalogueApp(const QString &locale = u"en"_s)
        : MerchantApp(locale)
    {
        setProducts({});
        backend().on(u"GET"_s, u"merchant/categories/"_s,
                     Reply::json(QJsonArray {
                         categoryJson(u"c-1"_s, u"أقمشة"_s, u"قوماش"_s, u"Fabrics"_s, u"fabrics"_s) }));
        // The marketplace lists c-1 and c-2 while the store has just c-1, so a test can tell which
        // of the two lists a widget was filled from.
        backend().on(u"GET"_s, u"categories/"_s,
                     Reply::json(QJsonArray {
                         categoryJson(u"c-1"_s, u"أقمشة"_s, u"قوماش"_s, u"Fabrics"_s, u"fabrics"_s),
                         categoryJson(u"c-2"_s, u"إسفنج"_s, u"سفنج"_s, u"Sponges"_s, u"sponges"_s) }));
        // fc-1 is the collection fabricJson() puts its products in; keep id and name the same in
        // both places.
        backend().on(u"GET"_s, u"merchant/fabric-collections/"_s,
                     Reply::json(QJsonArray { QJsonObject { { "id", "fc-1" }, { "name", "Summer 2026" } },
                                              QJsonObject { { "id", "fc-2" }, { "name", "Velvet line" } } }));
        backend().on(u"GET"_s, u"merchant/balloon-press-collections/"_s,
                     Reply::json(QJsonArray { QJsonObject { { "id", "bc-1" }, { "name", "Classic" } } }));
        // Requests without a script of their own get an empty list instead of an error.
        backend().setDefaultReply(Reply::json(QJsonArray {}));
    }

    void setProducts(const QJsonArray &products)
    {
        backend().on(u"GET"_s, u"merchant/products/"_s, Reply::json(products));
    }
    // QJsonObject::value() returns a copy, so the changed store has to be inserted back into the
    // status before it is sent.
    void setCanAddProduct(bool can)
    {
        QJsonObject status = onboarding();
        QJsonObject store = status.value(u"merchant"_s).toObject();
        store.insert(u"can_add_product"_s, can);
        status.insert(u"merchant"_s, store);
        backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(status));
    }

    AppTextField *field(QWidget *root, const QString &name)
    {
        return testsupport::findChild<AppTextField>(root, name);
    }
    // The text goes into the inner editor of the field, because AppTextField wraps the widget that
    // takes the keys.
    void type(QWidget *root, const QString &name, const QString &text)
    {
        testsupport::typeText(field(root, name)->editor(), text);
    }

    // A picture on disk for the picker to give.
    QString picture(const QString &name)
    {
        const QString path = folder.filePath(name);
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        // QImage::save() picks the format from the suffix, so the name needs one Qt can write,
        // such as "banner.png".
        image.save(path);
        return path;
    }
    // The content is plain text, so this suits code that reads a name or bytes, not code that
    // decodes frames. The QFile closes when it goes out of scope, which flushes the text before
    // the caller opens the path.
    QString video(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not really a video");
        return path;
    }
};

} // namespace merchanttest
