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

// The stored title and body of each kind the demo sends.
struct NotificationText
{
    const char *kind;
    const char *title;
    const char *body;
};

// clang-format off
const NotificationText notificationTexts[] = {
    { "order_created", "تم استلام طلبك", "أُرسل طلبك إلى المتجر." },
    { "new_cod_order", "طلب نقدي جديد", "وصل طلب جديد بالدفع عند الاستلام." },
    { "new_debt_order", "طلب آجل جديد", "وصل طلب جديد بالدفع الآجل." },
    { "merchant_order_pending_payment", "طلب بانتظار الدفع", "وصل طلب جديد بانتظار الدفع الإلكتروني." },
    { "payment_verified", "تم استلام الدفع", "تم التحقق من دفع طلبك." },
    { "merchant_order_paid", "طلب مدفوع", "دُفع طلب وهو جاهز للتجهيز." },
    { "order_status_changed", "تحديث حالة الطلب", "تغيرت حالة طلبك." },
    { "merchant_order_status_updated", "تحديث حالة الطلب", "تغيرت حالة طلب في متجرك." },
    { "order_canceled", "أُلغي الطلب", "أُلغي طلبك." },
    { "merchant_order_canceled", "أُلغي الطلب", "أُلغي طلب في متجرك." },
    { "driver_order_canceled", "أُلغي الطلب", "أُلغي طلب شحنتك." },
    { "cod_handover_pending", "تأكيد استلام المنتج", "سُلّم طلبك، أكد استلامه." },
    { "cod_customer_confirmed", "أكد الزبون الاستلام", "أكد الزبون استلام الطلب، أكد استلام المبلغ." },
    { "cod_merchant_confirmed_cash", "أكد المتجر استلام المبلغ", "أكد المتجر استلام المبلغ." },
    { "cod_completed", "اكتمل الطلب", "اكتمل طلب الدفع عند الاستلام." },
    { "driver_shipment_assigned", "شحنة جديدة", "أُسندت إليك شحنة." },
    { "driver_shipment_status_changed", "تحديث الشحنة", "تغيرت حالة شحنتك." },
    { "shipment_status_changed", "تحديث الشحنة", "تغيرت حالة شحنة طلبك." },
    { "merchant_shipment_status_changed", "تحديث الشحنة", "تغيرت حالة شحنة طلب في متجرك." },
    { "refund_requested", "طلب إرجاع", "طلب زبون إرجاع جزء من طلب." },
    { "admin_refund_requested", "طلب إرجاع", "طلب زبون إرجاع جزء من طلب." },
    { "refund_approved", "قُبل طلب الإرجاع", "قُبل طلب الإرجاع." },
    { "refund_rejected", "رُفض طلب الإرجاع", "رُفض طلب الإرجاع." },
    { "refund_processed", "تمت تسوية الإرجاع", "تمت تسوية الإرجاع." },
    { "merchant_refund_processed", "تمت تسوية الإرجاع", "تمت تسوية إرجاع في متجرك." },
    { "admin_new_merchant_application", "متجر جديد", "متجر جديد بانتظار المراجعة." },
    { "admin_new_driver_application", "طلب سائق جديد", "طلب انضمام سائق بانتظار المراجعة." },
    { "quote_requested", "طلب تسعير جديد", "طلب زبون تسعيراً من متجرك." },
    { "quote_answered", "رد على طلب التسعير", "رد المتجر على طلب التسعير." },
    { "payout_decided", "تحديث طلب السحب", "قررت الإدارة بشأن طلب السحب." },
    { "ticket_answered", "رد فريق الدعم", "وصل رد على تذكرتك." },
    { "merchant_review_decided", "تمت مراجعة المتجر", "راجعت الإدارة متجرك." },
    { "kyc_review_decided", "تمت مراجعة الهوية", "راجعت الإدارة وثائقك." },
    { "driver_application_decided", "تمت مراجعة طلب الانضمام", "تمت مراجعة طلبك للانضمام كسائق." },
};
// clang-format on

} // namespace

void notifyKind(DemoServer &server, const QString &userId, const QString &kind, const QJsonObject &payload)
{
    if (userId.isEmpty())
        return;
    QString title = kind;
    QString body;
    for (const NotificationText &text : notificationTexts) {
        if (kind == QLatin1String(text.kind)) {
            title = QString::fromUtf8(text.title);
            body = QString::fromUtf8(text.body);
        }
    }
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
