#include "views.h"

#include "demo_server.h"
#include "demo_store.h"

#include <algorithm>

namespace demo::views {

namespace {

// The record without the fields not named. The fields kept are not copied one by one: a
// text inserted into another object is decoded and encoded again, which for a text of
// megabytes costs far more than copying the record once.
QJsonObject pick(const QJsonObject &record, std::initializer_list<const char *> keys)
{
    QJsonObject picked = record;
    for (auto field = picked.begin(); field != picked.end();) {
        const bool named = std::any_of(keys.begin(), keys.end(),
                                       [&](const char *key) { return field.key() == QLatin1String(key); });
        field = named ? field + 1 : picked.erase(field);
    }
    return picked;
}

} // namespace

QString text(const QJsonObject &record, const char *key)
{
    return textOf(record.value(QLatin1String(key)));
}

QJsonObject user(const QJsonObject &record)
{
    return pick(record,
                { "id", "full_name", "phone_number", "email", "avatar", "role", "preferred_language",
                  "is_profile_completed", "date_joined" });
}

QJsonObject storeSummary(const QJsonObject &store)
{
    return pick(store,
                { "id", "slug", "store_name_ar", "store_name_ku", "store_name_en", "support_phone",
                  "pickup_enabled", "delivery_enabled", "can_add_product", "can_chat_with_customer",
                  "can_sell_on_debt", "description_ar", "description_ku", "description_en", "logo", "banner",
                  "city" });
}

QJsonObject category(const QJsonObject &record)
{
    return pick(record, { "id", "parent_id", "name_ar", "name_ku", "name_en", "slug", "sort_order" });
}

bool isProductVisible(const DemoStore &store, const QJsonObject &product)
{
    if (product.value(QStringLiteral("is_active")) == QJsonValue(false)
        || text(product, "status") != QStringLiteral("approved"))
        return false;
    const std::optional<QJsonObject> owner
        = store.find(QStringLiteral("stores"), text(product, "merchant_id"));
    return owner && owner->value(QStringLiteral("is_active")) != QJsonValue(false);
}

QJsonObject productSummary(const DemoStore &store, const QJsonObject &product)
{
    QJsonObject summary
        = pick(product,
               { "id", "slug", "title_ar", "title_ku", "title_en", "base_price_minor", "current_price_minor",
                 "currency", "cover_image", "promo_video", "is_featured", "rating_avg", "rating_count",
                 "product_type", "fabric_details", "balloon_press_details", "sponge_details", "in_stock",
                 "is_made_to_order" });
    const std::optional<QJsonObject> owner
        = store.find(QStringLiteral("stores"), text(product, "merchant_id"));
    summary.insert(QStringLiteral("merchant"), owner ? storeSummary(*owner) : QJsonObject {});
    return summary;
}

QJsonObject productDetail(const DemoStore &store, const QJsonObject &product)
{
    QJsonObject detail = productSummary(store, product);
    for (const char *key : { "description_ar", "description_ku", "description_en", "variants", "images" })
        detail.insert(QLatin1String(key), product.value(QLatin1String(key)));
    QJsonArray variants;
    bool inStock = false;
    for (const QJsonValue &value : product.value(QStringLiteral("variants")).toArray()) {
        const QJsonObject variant = value.toObject();
        if (variant.value(QStringLiteral("is_active")) == QJsonValue(false))
            continue;
        inStock = inStock || variant.value(QStringLiteral("is_in_stock")).toBool();
        variants.append(variant);
    }
    detail.insert(QStringLiteral("variants"), variants);
    detail.insert(QStringLiteral("in_stock"),
                  variants.isEmpty() ? product.value(QStringLiteral("in_stock")).toBool() : inStock);
    const std::optional<QJsonObject> group
        = store.find(QStringLiteral("categories"), text(product, "category_id"));
    detail.insert(QStringLiteral("category"),
                  group ? QJsonValue(category(*group)) : QJsonValue(QJsonValue::Null));

    QJsonArray related;
    QJsonArray sameStore;
    const QString id = text(product, "id");
    const QString categoryId = text(product, "category_id");
    const QString merchantId = text(product, "merchant_id");
    // Eight of each at most: the scan ends once both are full (a store of thousands).
    for (const QJsonObject &other : store.all(QStringLiteral("products"))) {
        if (related.size() >= 8 && sameStore.size() >= 8)
            break;
        const bool asRelated = related.size() < 8 && text(other, "category_id") == categoryId;
        const bool asSameStore = sameStore.size() < 8 && text(other, "merchant_id") == merchantId;
        if (!(asRelated || asSameStore) || text(other, "id") == id || !isProductVisible(store, other))
            continue;
        if (asRelated)
            related.append(productSummary(store, other));
        if (asSameStore)
            sameStore.append(pick(
                other,
                { "id", "slug", "title_ar", "title_ku", "title_en", "base_price_minor", "cover_image" }));
    }
    detail.insert(QStringLiteral("related_products"), related);
    detail.insert(QStringLiteral("merchant_products"), sameStore);
    return detail;
}

QJsonObject address(const QJsonObject &record)
{
    return pick(record,
                { "id", "label", "city", "district", "street", "building", "landmark", "latitude",
                  "longitude", "is_default", "delivery_notes" });
}

std::optional<QJsonObject> variantOf(const QJsonObject &product, const QString &variantId)
{
    for (const QJsonValue &value : product.value(QStringLiteral("variants")).toArray())
        if (text(value.toObject(), "id") == variantId)
            return value.toObject();
    return std::nullopt;
}

qint64 unitPrice(const QJsonObject &product, const QJsonObject &variant)
{
    if (variant.isEmpty())
        return intOf(product.value(QStringLiteral("current_price_minor")));
    const qint64 sale = intOf(variant.value(QStringLiteral("sale_price_minor")));
    return sale > 0 ? sale : intOf(variant.value(QStringLiteral("price_minor")));
}

QJsonObject orderForClient(const DemoRequest &request, QJsonObject order)
{
    order.insert(QStringLiteral("merchant_logo"), request.absoluteMedia(text(order, "merchant_logo")));
    return order;
}

QJsonObject notifyUser(DemoServer &server, const QString &userId, const QString &type, const QString &title,
                       const QString &body, const QJsonObject &payload)
{
    return server.store().prepend(QStringLiteral("notifications"),
                                  QJsonObject { { QStringLiteral("user_id"), userId },
                                                { QStringLiteral("notification_type"), type },
                                                { QStringLiteral("title"), title },
                                                { QStringLiteral("body"), body },
                                                { QStringLiteral("payload"), payload },
                                                { QStringLiteral("is_read"), false },
                                                { QStringLiteral("created_at"), DemoServer::now() },
                                                { QStringLiteral("read_at"), QJsonValue::Null } });
}

namespace {

// The stored title and body of each kind the demo sends, in the reader's language: the
// app's own texts of the kind, so a client that does not know the kind shows the same.
struct NotificationText
{
    const char *kind;
    const char *texts[6]; // title and body in Arabic, Kurdish and English
};

// clang-format off
const NotificationText notificationTexts[] = {
    { "order_created",
      { "تم إنشاء الطلب", "تم إنشاء الطلب @order وإرساله إلى التاجر.", "داواکاری دروست کرا", "داواکاری @order دروستکرا و نێردرا بۆ بازرگان.", "Order created", "Order @order has been created and sent to the merchant." } },
    { "new_cod_order",
      { "طلب نقدي جديد", "تم إنشاء الطلب @order نقداً عند الاستلام وهو بانتظار معالجة التاجر.", "داواکارییەکی نوێی نەقد", "داواکاری @order بە شێوازی پارەدان لە کاتی وەرگرتن دروستکرا و چاوەڕوانی کارلێکردنی بازرگانە.", "New cash order", "Order @order was placed as cash on delivery and is awaiting merchant confirmation." } },
    { "new_debt_order",
      { "طلب جديد بالدفع الآجل", "تم إنشاء الطلب @order بنظام الدفع الآجل وهو بانتظار معالجة التاجر.", "داواکارییەکی نوێی پارەدان دواتر", "داواکاری @order بە شێوازی پارەدان دواتر دروستکرا و چاوەڕوانی کارلێکردنی بازرگانە.", "New pay-later order", "Order @order was placed on a pay-later basis and is awaiting merchant processing." } },
    { "merchant_order_pending_payment",
      { "تم إنشاء الطلب", "تم إنشاء الطلب @order وإرساله إلى التاجر.", "داواکاری دروست کرا", "داواکاری @order دروستکرا و نێردرا بۆ بازرگان.", "Order created", "Order @order has been created and sent to the merchant." } },
    { "payment_verified",
      { "تم استلام الدفعة", "تم التحقق من دفع الطلب @order بنجاح.", "پارەدان وەرگیرا", "پارەدانی داواکاری @order بە سەرکەوتوویی پشتڕاستکرا.", "Payment received", "Payment for order @order was verified successfully." } },
    { "merchant_order_paid",
      { "طلب مدفوع جديد", "الطلب @order مدفوع وجاهز لمعالجة التاجر.", "داواکارییەکی نوێی پارەدراو", "داواکاری @order پارەدراوە و ئامادەی کارلێکردنی بازرگانە.", "New paid order", "Order @order has been paid and is ready for merchant processing." } },
    { "order_status_changed",
      { "تم تحديث حالة الطلب", "الطلب @order أصبح حالته @status.", "دۆخی داواکاری نوێ کرایەوە", "داواکاری @order بووە @status.", "Order status updated", "Order @order is now @status." } },
    { "merchant_order_status_updated",
      { "تم تحديث حالة الطلب", "الطلب @order أصبح حالته @status.", "دۆخی داواکاری نوێ کرایەوە", "داواکاری @order بووە @status.", "Order status updated", "Order @order is now @status." } },
    { "order_canceled",
      { "تم إلغاء الطلب", "أُلغي الطلب @order.", "داواکاری هەڵوەشایەوە", "داواکاری @order هەڵوەشایەوە.", "Order canceled", "Order @order was canceled." } },
    { "merchant_order_canceled",
      { "تم إلغاء الطلب", "أُلغي الطلب @order.", "داواکاری هەڵوەشایەوە", "داواکاری @order هەڵوەشایەوە.", "Order canceled", "Order @order was canceled." } },
    { "driver_order_canceled",
      { "تم إلغاء الطلب", "أُلغي الطلب @order.", "داواکاری هەڵوەشایەوە", "داواکاری @order هەڵوەشایەوە.", "Order canceled", "Order @order was canceled." } },
    { "cod_handover_pending",
      { "تأكيد استلام المنتج", "تم تسليم الطلب @order. يرجى تأكيد أنك استلمت المنتج.", "پشتڕاستکردنەوەی وەرگرتنی بەرهەم", "داواکاری @order دەستبەدەست کراوە. تکایە پشتڕاست بکە کە بەرهەمەکەت وەرگرتووە.", "Confirm product receipt", "Order @order was handed over. Please confirm that you received the product." } },
    { "cod_customer_confirmed",
      { "أكد العميل الاستلام", "أكد العميل استلام الطلب @order. أكد استلام النقد لإكمال الطلب.", "کڕیار وەرگرتنی پشتڕاست کردەوە", "کڕیار وەرگرتنی داواکاری @order پشتڕاست کرد. وەرگرتنی پارە پشتڕاست بکە بۆ تەواوکردنی داواکاری.", "Customer confirmed receipt", "Customer confirmed receiving order @order. Confirm cash collection to finalize the order." } },
    { "cod_merchant_confirmed_cash",
      { "أكد التاجر استلام المبلغ", "أكد التاجر استلام نقد الطلب @order. يرجى تأكيد استلام المنتج لإنهاء الطلب.", "بازرگان پارەدانی پشتڕاست کردەوە", "بازرگان وەرگرتنی پارەی داواکاری @order پشتڕاست کرد. تکایە وەرگرتنی بەرهەم پشتڕاست بکە بۆ کۆتاییهێنان.", "Merchant confirmed payment", "Merchant confirmed cash collection for order @order. Confirm product receipt to finish the order." } },
    { "cod_completed",
      { "اكتمل الطلب", "تم إكمال طلب الدفع عند الاستلام @order بالكامل.", "داواکاری تەواو بوو", "داواکاریی پارەدان لە کاتی وەرگرتنی @order بە تەواوی کۆتایی هات.", "Order completed", "Cash-on-delivery order @order is fully completed." } },
    { "driver_shipment_assigned",
      { "تم تعيين شحنة", "أُسندت إليك شحنة الطلب @order.", "بارێک دیاری کرا", "باری داواکاری @order درایە تۆ.", "Shipment assigned", "The shipment of order @order was assigned to you." } },
    { "driver_shipment_status_changed",
      { "تم تحديث الشحنة", "تم تحديث شحنة الطلب @order.", "بار نوێ کرایەوە", "باری داواکاری @order نوێ کرایەوە.", "Shipment updated", "The shipment of order @order was updated." } },
    { "shipment_status_changed",
      { "تم تحديث الشحنة", "تم تحديث شحنة الطلب @order.", "بار نوێ کرایەوە", "باری داواکاری @order نوێ کرایەوە.", "Shipment updated", "The shipment of order @order was updated." } },
    { "merchant_shipment_status_changed",
      { "تم تحديث الشحنة", "تم تحديث شحنة الطلب @order.", "بار نوێ کرایەوە", "باری داواکاری @order نوێ کرایەوە.", "Shipment updated", "The shipment of order @order was updated." } },
    { "refund_requested",
      { "طلب جديد لاسترداد المبلغ", "طلب زبون إرجاع بضاعة من الطلب @order.", "داوایەکی نوێی گەڕاندنەوەی پارە", "کڕیارێک داوای گەڕاندنەوەی کاڵای داواکاری @order ی کرد.", "New refund request", "A customer asked to return goods of order @order." } },
    { "admin_refund_requested",
      { "طلب جديد لاسترداد المبلغ", "طلب زبون إرجاع بضاعة من الطلب @order.", "داوایەکی نوێی گەڕاندنەوەی پارە", "کڕیارێک داوای گەڕاندنەوەی کاڵای داواکاری @order ی کرد.", "New refund request", "A customer asked to return goods of order @order." } },
    { "refund_approved",
      { "تمت الموافقة على استرداد المبلغ", "تمت الموافقة على إرجاع الطلب @order.", "گەڕاندنەوەی پارە پەسەند کرا", "گەڕاندنەوەی داواکاری @order پەسەند کرا.", "Refund approved", "The return of order @order was approved." } },
    { "refund_rejected",
      { "تم رفض استرداد المبلغ", "رُفض إرجاع الطلب @order.", "گەڕاندنەوەی پارە ڕەت کرایەوە", "گەڕاندنەوەی داواکاری @order ڕەتکرایەوە.", "Refund rejected", "The return of order @order was turned down." } },
    { "admin_refund_ready_to_process",
      { "تمت الموافقة على استرداد المبلغ", "تمت الموافقة على إرجاع الطلب @order.", "گەڕاندنەوەی پارە پەسەند کرا", "گەڕاندنەوەی داواکاری @order پەسەند کرا.", "Refund approved", "The return of order @order was approved." } },
    { "refund_processed",
      { "تمت تسوية استرداد المبلغ", "تمت تسوية استرداد مبلغ الطلب @order.", "گەڕاندنەوەی پارە یەکلا کرایەوە", "گەڕاندنەوەی داواکاری @order تەواو کرا.", "Refund settled", "Refund for order @order was marked as settled." } },
    { "merchant_refund_processed",
      { "تمت تسوية استرداد المبلغ", "تمت تسوية استرداد مبلغ الطلب @order.", "گەڕاندنەوەی پارە یەکلا کرایەوە", "گەڕاندنەوەی داواکاری @order تەواو کرا.", "Refund settled", "Refund for order @order was marked as settled." } },
    { "admin_new_merchant_application",
      { "طلب انضمام جديد للمراجعة", "طلب انضمام جديد بانتظار مراجعتك.", "داوایەکی نوێ بۆ پشکنین", "داواکارییەکی نوێ چاوەڕێی پێداچوونەوەتە.", "New application for review", "A new application waits for your review." } },
    { "admin_new_driver_application",
      { "طلب انضمام جديد للمراجعة", "طلب انضمام جديد بانتظار مراجعتك.", "داوایەکی نوێ بۆ پشکنین", "داواکارییەکی نوێ چاوەڕێی پێداچوونەوەتە.", "New application for review", "A new application waits for your review." } },
    { "quote_requested",
      { "طلب عرض سعر جديد", "طلب أحد العملاء عرض سعر من متجرك.", "داواکاری نرخی نوێ", "کڕیارێک داوای نرخی لە فرۆشگاکەت کرد.", "New price quote request", "A customer asked your store for a price quote." } },
    { "quote_answered",
      { "تم الرد على طلب عرض السعر", "ردّ المتجر على طلب عرض السعر الخاص بك.", "وەڵامی داواکاری نرخ درایەوە", "فرۆشگاکە وەڵامی داواکاری نرخەکەتی دایەوە.", "Price quote answered", "The store answered your price quote request." } },
    { "payout_decided",
      { "تم تحديث طلب السحب", "قررت الإدارة بشأن طلب السحب الخاص بك.", "داواکاری پارەکێشان نوێکرایەوە", "بەڕێوەبەرایەتی بڕیاری لەسەر داواکاری پارەکێشانەکەت دا.", "Payout updated", "The administration decided on your payout request." } },
    { "ticket_answered",
      { "رد فريق الدعم", "يوجد رد جديد على تذكرة الدعم الخاصة بك.", "تیمی پشتگیری وەڵامی دایەوە", "وەڵامێکی نوێ لەسەر تیکێتی پشتگیرییەکەت هەیە.", "Support replied", "There is a new reply on your support ticket." } },
    { "merchant_review_decided",
      { "تمت مراجعة المتجر", "راجعت الإدارة متجرك.", "پێداچوونەوەی فرۆشگا کرا", "بەڕێوەبەرایەتی پێداچوونەوەی بە فرۆشگاکەتدا کرد.", "Store review decided", "The administration reviewed your store." } },
    { "kyc_review_decided",
      { "تمت مراجعة الهوية", "راجعت الإدارة وثائق هويتك.", "پێداچوونەوەی ناسنامە کرا", "بەڕێوەبەرایەتی پێداچوونەوەی بە بەڵگەنامەکانی ناسنامەتدا کرد.", "Identity review decided", "The administration reviewed your identity documents." } },
    { "driver_application_decided",
      { "تمت مراجعة طلب الانضمام كسائق", "تمت مراجعة طلبك للانضمام كسائق. افتحه لمعرفة القرار.", "داواکاری شۆفێری پێداچوونەوەی بۆ کرا", "داواکاریی شۆفێرییەکەت پێداچوونەوەی بۆ کرا. بیکەرەوە بۆ بینینی بڕیارەکە.", "Driver application decided", "Your driver application was reviewed. Open it to see the decision." } },
    { "driver_shipment_unassigned",
      { "سُحبت منك شحنة", "أُسندت شحنة الطلب @order إلى سائق آخر أو أُعيدت إلى قائمة الانتظار؛ لم تعد مكلفاً بتوصيلها.", "بارێک لێت وەرگیرایەوە", "باری داواکاری @order درایە شۆفێرێکی تر یان گەڕێندرایەوە ڕیزی چاوەڕوانی؛ ئیتر تۆ نایگەیەنیت.", "Shipment taken off you", "The shipment of order @order was given to another driver or put back in the queue; you no longer carry it." } },
    { "company_shipment_assigned",
      { "مهمة توصيل جديدة", "سلّمك متجر توصيل الطلب @order. اختر له أحد سائقيك.", "کاری گەیاندنی نوێ", "فرۆشگایەک گەیاندنی داواکاری @order ی دایە تۆ. یەکێک لە شۆفێرەکانت بۆی هەڵبژێرە.", "New delivery job", "A store handed you the delivery of order @order. Choose one of your drivers for it." } },
    { "order_payment_returned",
      { "أُعيد المبلغ المدفوع", "أُلغي الطلب @order بعد أن دفعته إلكترونياً؛ أُعيد المبلغ إليك.", "پارەکە گەڕێندرایەوە", "داواکاری @order دوای ئەوەی بە ئۆنلاین پارەت دا هەڵوەشایەوە؛ پارەکە گەڕێندرایەوە بۆت.", "Payment returned", "Order @order was canceled after you paid online; the payment went back to you." } },
    { "payment_failed",
      { "لم يتم الدفع", "لم يتم دفع الطلب @order. يمكنك الدفع مرة أخرى من صفحة الطلب.", "پارەدان سەرکەوتوو نەبوو", "پارەدانی داواکاری @order سەرکەوتوو نەبوو. دەتوانیت دووبارە لە داواکارییەکەوە پارە بدەیت.", "Payment failed", "The payment of order @order did not go through. You can pay again from the order." } },
};
// clang-format on

// The reader's language as the texts' column: 0 Arabic, 1 Kurdish, 2 English.
int languageColumn(const std::optional<QJsonObject> &user)
{
    const QString language = user ? text(*user, "preferred_language") : QString();
    if (language == QLatin1String("ckb") || language == QLatin1String("ku"))
        return 1;
    return language == QLatin1String("en") ? 2 : 0;
}

} // namespace

QStringList notificationKinds()
{
    QStringList kinds;
    for (const NotificationText &row : notificationTexts)
        kinds.append(QLatin1String(row.kind));
    return kinds;
}

void notifyKind(DemoServer &server, const QString &userId, const QString &kind, const QJsonObject &payload)
{
    if (userId.isEmpty())
        return;
    QString title = kind;
    QString body;
    const int column = languageColumn(server.user(userId));
    for (const NotificationText &row : notificationTexts) {
        if (kind == QLatin1String(row.kind)) {
            title = QString::fromUtf8(row.texts[2 * column]);
            body = QString::fromUtf8(row.texts[2 * column + 1]);
        }
    }
    const QString orderId = textOf(payload.value(QStringLiteral("order_id")));
    body.replace(QStringLiteral("@order"), orderId.isEmpty() ? QStringLiteral("#") : orderId);
    body.replace(QStringLiteral("@status"),
                 textOf(payload.value(QStringLiteral("status"))).replace(u'_', u' '));
    notifyUser(server, userId, kind, title, body, payload);
}

void notifyAdmins(DemoServer &server, const QString &kind, const QJsonObject &payload)
{
    for (const QJsonObject &admin : server.store().where(QStringLiteral("users"), [](const QJsonObject &u) {
             return u.value(QStringLiteral("role")).toString() == QLatin1String("admin");
         }))
        notifyKind(server, admin.value(QStringLiteral("id")).toString(), kind, payload);
}

} // namespace demo::views
