// Feeds arbitrary bytes through JSON parsing into every record reader. A JsonReadError
// is the expected outcome for a value of the wrong kind; anything else that escapes,
// a crash, a hang or a leak is a finding.
#include "classes/models/admin/activity_log_model.h"
#include "classes/models/admin/admin_ad_campaign_model.h"
#include "classes/models/admin/admin_brand_model.h"
#include "classes/models/admin/admin_breakdown_metric.h"
#include "classes/models/admin/admin_broadcast_notification_result.h"
#include "classes/models/admin/admin_category_model.h"
#include "classes/models/admin/admin_cod_report.h"
#include "classes/models/admin/admin_coupon_model.h"
#include "classes/models/admin/admin_customer_address_model.h"
#include "classes/models/admin/admin_customer_debt_model.h"
#include "classes/models/admin/admin_customer_detail_model.h"
#include "classes/models/admin/admin_customer_detail_order_model.h"
#include "classes/models/admin/admin_customer_model.h"
#include "classes/models/admin/admin_daily_metric.h"
#include "classes/models/admin/admin_dashboard_model.h"
#include "classes/models/admin/admin_delivery_zone_model.h"
#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "classes/models/admin/admin_order_company_model.h"
#include "classes/models/admin/admin_order_model.h"
#include "classes/models/admin/admin_payout_model.h"
#include "classes/models/admin/admin_refund_model.h"
#include "classes/models/admin/admin_settlement_report.h"
#include "classes/models/admin/admin_shipment_model.h"
#include "classes/models/admin/admin_support_ticket_model.h"
#include "classes/models/admin/driver_rating_model.h"
#include "classes/models/auth/address_model.h"
#include "classes/models/auth/auth_session.h"
#include "classes/models/auth/user_profile.h"
#include "classes/models/cart/cart_currency_total.h"
#include "classes/models/cart/cart_item_model.h"
#include "classes/models/cart/cart_model.h"
#include "classes/models/cart/checkout_summary_model.h"
#include "classes/models/cart/merchant_checkout_summary.h"
#include "classes/models/catalog/balloon_press_details.h"
#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/fabric_details.h"
#include "classes/models/catalog/product_collection.h"
#include "classes/models/catalog/product_detail.h"
#include "classes/models/catalog/product_image_model.h"
#include "classes/models/catalog/product_summary.h"
#include "classes/models/catalog/product_variant_model.h"
#include "classes/models/catalog/sponge_details.h"
#include "classes/models/chat/chat_message_model.h"
#include "classes/models/chat/chat_room_model.h"
#include "classes/models/cms/cms_settings.h"
#include "classes/models/delivery/driver_application_summary.h"
#include "classes/models/delivery/driver_earning_entry_model.h"
#include "classes/models/delivery/driver_overview_model.h"
#include "classes/models/delivery/driver_shipment_event_model.h"
#include "classes/models/delivery/driver_shipment_model.h"
#include "classes/models/merchant/merchant_ad_campaign_summary.h"
#include "classes/models/merchant/merchant_assignable_driver_summary.h"
#include "classes/models/merchant/merchant_kyc_summary.h"
#include "classes/models/merchant/merchant_onboarding_status.h"
#include "classes/models/merchant/merchant_order_company_summary.h"
#include "classes/models/merchant/merchant_payout_setting_summary.h"
#include "classes/models/merchant/merchant_product_summary.h"
#include "classes/models/merchant/merchant_summary.h"
#include "classes/models/merchant/merchant_wallet_summary.h"
#include "classes/models/merchant/payout_item_model.h"
#include "classes/models/notification/in_app_notification_model.h"
#include "classes/models/order/cash_collection_model.h"
#include "classes/models/order/driver_rating_model.h"
#include "classes/models/order/order_item_model.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/order_request_model.h"
#include "classes/models/order/order_request_product_snapshot.h"
#include "classes/models/order/order_status_event_model.h"
#include "classes/models/order/payment_initiation_result.h"
#include "classes/models/order/refund_request_model.h"
#include "classes/models/order/shipment_model.h"
#include "classes/models/review/review_model.h"
#include "classes/models/support/support_ticket_message_model.h"
#include "classes/models/support/support_ticket_model.h"
#include "utils/config/app_config.h"
#include "utils/helpers/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Volatile keeps the reads and writes of the running total observable, so a getter whose result
// ends here cannot be dropped as unused. No check looks at the total, and being unsigned it wraps
// on overflow without harm.
volatile std::size_t sink = 0;

// Taking the length is enough to make the text count as used; an empty or null text adds zero.
void consume(const QString &text)
{
    sink = sink + static_cast<std::size_t>(text.size());
}

// Adds one for true and nothing for false, so either answer is acceptable and only the call itself
// matters.
void consume(bool flag)
{
    sink = sink + (flag ? 1 : 0);
}

// Counts whether a number is present and leaves its value alone: converting a huge double to an
// integer would be undefined behaviour in the harness itself.
void consume(const std::optional<double> &number)
{
    sink = sink + (number ? 1 : 0);
}

// Runs every derived member a record offers, so the getters see the same odd values
// the readers let through.
template<class T> void exercise(const T &record)
{
    // The last entry is a null QString, so the localized getters also meet a missing language
    // code.
    for (const QString &code : { QStringLiteral("ar"), QStringLiteral("ckb"), QStringLiteral("ku"),
                                 QStringLiteral("en"), QString() }) {
        // The requires test depends on T, so for a record without this member the branch is
        // discarded at compile time rather than failing to build. The same holds for each probe
        // below: after renaming a getter, rename it here too, or its call drops out without an
        // error.
        if constexpr (requires { record.localizedTitle(code); })
            consume(record.localizedTitle(code));
        if constexpr (requires { record.localizedName(code); })
            consume(record.localizedName(code));
        if constexpr (requires { record.localizedDescription(code); })
            consume(record.localizedDescription(code));
        // The form that takes a language code is probed inside the loop; the form without
        // arguments has its own probe after it.
        if constexpr (requires { record.displayName(code); })
            consume(record.displayName(code));
    }
    if constexpr (requires { record.displayName(); })
        consume(record.displayName());
    if constexpr (requires { record.displayTitle(); })
        consume(record.displayTitle());
    if constexpr (requires { record.addressSummary(); })
        consume(record.addressSummary());
    if constexpr (requires { record.deliveryNotes(); })
        consume(record.deliveryNotes());
    if constexpr (requires { record.latitude(); })
        consume(record.latitude());
    if constexpr (requires { record.longitude(); })
        consume(record.longitude());
    if constexpr (requires { record.isFabric(); })
        consume(record.isFabric());
    // Only the first member is probed, so a record that has it must also offer the other two or
    // the build fails. The || stops at the first true answer: isSponge() runs only when both
    // earlier calls gave false.
    if constexpr (requires { record.requiresOrderRequest(); })
        consume(record.requiresOrderRequest() || record.isBalloonPress() || record.isSponge());
    if constexpr (requires { record.isMultiCurrency(); })
        consume(record.isMultiCurrency());
    if constexpr (requires { record.merchantCanSellOnDebt(); })
        consume(record.merchantCanSellOnDebt());
    // Probing with std::nullopt selects records whose refund lookup accepts an absent item id.
    // Such a record must also have items, copyWith and operator==, since the block uses them
    // without a probe of their own.
    if constexpr (requires { record.hasActiveRefundForItem(std::nullopt); }) {
        consume(record.hasActiveRefundRequest());
        consume(record.hasActiveRefundForItem(std::nullopt));
        // The ids come from the record's own items, so the lookup is asked about values read from
        // the same input and not only about the absent id.
        for (const auto &item : record.items)
            consume(record.hasActiveRefundForItem(item.id));
        // Runs copyWith and the comparison on whatever was read. Both outcomes are fine, because a
        // record may already carry this status.
        consume(record.copyWith({ .status = QStringLiteral("delivered") }) == record);
    }
    if constexpr (requires { record.isResponded(); })
        consume(record.isResponded());
    if constexpr (requires { record.isActive(); })
        consume(record.isActive());
    if constexpr (requires { record.isApproved(); })
        consume(record.isApproved());
    // isRejected() runs here only when the record is not publicly visible; the separate probe
    // further down calls it for any record that has it.
    if constexpr (requires { record.isPublicVisible(); })
        consume(record.isPublicVisible() || record.isRejected());
    if constexpr (requires { record.isPending(); })
        consume(record.isPending());
    if constexpr (requires { record.isRejected(); })
        consume(record.isRejected());
    if constexpr (requires { record.isCashOnDelivery(); })
        consume(record.isCashOnDelivery());
    // The reconciliation getter is reached only when needsRecovery() is false, and it must exist
    // wherever needsRecovery() does.
    if constexpr (requires { record.needsRecovery(); })
        consume(record.needsRecovery() || record.needsCodReconciliation());
    // Three getters behind one probe: the second and third run only while the ones before them
    // give false.
    if constexpr (requires { record.canAdminReview(); })
        consume(record.canAdminReview() || record.canMerchantReview() || record.isMerchantSponsored());
    // Exercises the copy constructor and operator== together. The result is only counted, not
    // asserted, so a record that differs from its own copy, as one comparing a NaN member would,
    // does not stop the run.
    if constexpr (requires { record == record; }) {
        const T copy = record;
        consume(copy == record);
    }
}

// T cannot be deduced from the argument, so each call has to name the record type.
template<class T> void read(const QJsonObject &json)
{
    // The try covers the getters as well as the reader, so a JsonReadError from either is
    // accepted. Any other exception type passes through and ends the run.
    try {
        // The temporary record lives until the end of this statement, which covers the whole of
        // exercise.
        exercise(T::fromJson(json));
    } catch (const JsonReadError &error) {
        // Asking for the key path also runs the code that reports where the reading failed.
        consume(error.keyPath());
    }
}

// Hands the same object to every reader, whatever record it resembles, so one input covers them
// all. Each read catches its own JsonReadError, which keeps a refusal by one type from skipping
// those after it. A new record type needs its include and a line here to be covered.
void readAll(const QJsonObject &json)
{
    read<ActivityLogModel>(json);
    read<AdminAdCampaignModel>(json);
    read<AdminBrandModel>(json);
    read<AdminBreakdownMetric>(json);
    read<AdminCategoryModel>(json);
    read<AdminCodReport>(json);
    read<AdminCouponModel>(json);
    read<AdminCustomerAddressModel>(json);
    read<AdminCustomerDebtModel>(json);
    read<AdminCustomerDetailModel>(json);
    read<AdminCustomerDetailOrderModel>(json);
    read<AdminCustomerModel>(json);
    read<AdminDailyMetric>(json);
    read<AdminDashboardModel>(json);
    read<AdminDeliveryZoneModel>(json);
    read<AdminDriverModel>(json);
    read<AdminMerchantModel>(json);
    read<AdminOrderCompanyModel>(json);
    read<AdminOrderModel>(json);
    read<AdminPayoutModel>(json);
    read<AdminRefundModel>(json);
    read<AdminSettlementReport>(json);
    read<AdminShipmentModel>(json);
    read<AdminSupportTicketModel>(json);
    // Two distinct types share this name; the namespace picks the admin one here and the order one
    // further down.
    read<admin::DriverRatingModel>(json);
    read<AddressModel>(json);
    read<AuthSession>(json);
    read<UserProfile>(json);
    read<CmsSettings>(json);
    read<CartCurrencyTotal>(json);
    read<CartItemModel>(json);
    read<CartModel>(json);
    read<CheckoutSummaryModel>(json);
    read<MerchantCheckoutSummary>(json);
    read<BalloonPressDetails>(json);
    read<CategoryModel>(json);
    read<FabricDetails>(json);
    read<ProductCollection>(json);
    read<ProductDetail>(json);
    read<ProductImageModel>(json);
    read<ProductSummary>(json);
    read<ProductVariantModel>(json);
    read<SpongeDetails>(json);
    read<ChatMessageModel>(json);
    read<ChatRoomModel>(json);
    read<DriverApplicationSummary>(json);
    read<DriverEarningEntryModel>(json);
    read<DriverOverviewModel>(json);
    read<DriverShipmentEventModel>(json);
    read<DriverShipmentModel>(json);
    read<MerchantAdCampaignSummary>(json);
    read<MerchantAssignableDriverSummary>(json);
    read<MerchantKycSummary>(json);
    read<MerchantOnboardingStatus>(json);
    read<MerchantOrderCompanySummary>(json);
    read<MerchantPayoutSettingSummary>(json);
    read<MerchantProductSummary>(json);
    read<MerchantSummary>(json);
    read<MerchantWalletSummary>(json);
    read<PayoutItemModel>(json);
    read<InAppNotificationModel>(json);
    read<CashCollectionModel>(json);
    read<order::DriverRatingModel>(json);
    read<OrderItemModel>(json);
    read<OrderModel>(json);
    read<OrderRequestModel>(json);
    read<OrderRequestProductSnapshot>(json);
    read<OrderStatusEventModel>(json);
    read<PaymentInitiationResult>(json);
    read<RefundRequestModel>(json);
    read<ShipmentModel>(json);
    read<ReviewModel>(json);
    read<SupportTicketMessageModel>(json);
    read<SupportTicketModel>(json);
    // This type is built through fromEnvelope and not fromJson, so the read template does not fit
    // and its try and catch are repeated here. Only the message is consumed.
    try {
        consume(AdminBroadcastNotificationResult::fromEnvelope(json).message);
    } catch (const JsonReadError &error) {
        consume(error.keyPath());
    }
}

// Media addresses take a shortcut for plain paths; it must agree with the full
// resolution for every text.
void checkMediaShortcut(const QJsonObject &json)
{
    // Iterating a QJsonObject yields its values without the keys. Only top-level values are
    // compared; texts inside nested objects or arrays are not visited.
    for (const QJsonValue &value : json) {
        // Skipping is needed because toString() gives a null text for other kinds, which would
        // only repeat the same comparison.
        if (!value.isString())
            continue;
        const QString text = value.toString();
        // Both functions must give equal results for the unmodified text. A change to the rules of
        // one therefore has to be made in the other as well.
        if (JsonRead::resolveMedia(text) != AppConfig::resolveMediaUrl(text)) {
            std::fprintf(stderr, "media shortcut disagrees for \"%s\"\n", qPrintable(text));
            // A disagreement throws nothing by itself, so aborting turns it into a crash that the
            // fuzzer reports together with the input.
            std::abort();
        }
    }
}

} // namespace

// The entry libFuzzer calls once per input; C linkage gives it the unmangled name the driver looks
// for. Apart from the sink it keeps no state between calls, so an input behaves the same when run
// alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // fromRawData wraps the bytes without copying them, which is sound because parsing finishes
    // while the caller's buffer is still alive. Text that is not JSON gives a null document, which
    // is neither object nor array, so both branches are skipped.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (document.isObject()) {
        readAll(document.object());
        // Runs after the readers, so an input that crashes a reader never gets as far as this
        // comparison.
        checkMediaShortcut(document.object());
    } else if (document.isArray()) {
        // A page of records, as list answers carry them.
        for (const QJsonValue &element : document.array()) {
            // Elements that are not objects are passed over: for [{"id":1},7] the readers run
            // once. The media comparison is made only for a top-level object.
            if (element.isObject())
                readAll(element.toObject());
        }
    }
    // Zero also for input that did not parse: libFuzzer may then keep it in the corpus, whereas -1
    // would keep it out.
    return 0;
}
