/*
 * Checks how the merchant records are read from JSON: store, ad campaign, assignable driver,
 * delivery company, onboarding status, wallet and payouts. The JSON is written inside the tests,
 * turned into an object by parse and handed to the record's fromJson, after which single fields or
 * derived answers are compared. Much of it concerns imperfect input, such as absent keys, numbers
 * sent as text and values of the wrong type, and which default each of them leads to. The slots
 * share no state, so they can run in any order.
 */
#include "build_config.h"
#include "classes/models/merchant/merchant_ad_campaign_summary.h"
#include "classes/models/merchant/merchant_assignable_driver_summary.h"
#include "classes/models/merchant/merchant_onboarding_status.h"
#include "classes/models/merchant/merchant_order_company_summary.h"
#include "classes/models/merchant/merchant_summary.h"
#include "classes/models/merchant/merchant_wallet_summary.h"
#include "classes/models/merchant/payout_item_model.h"
#include "fixtures/json_fixture.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>

class MerchantRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyStore()
    {
        // An empty object must still give a usable record: texts empty, services off and the two
        // permissions on.
        const MerchantSummary store = MerchantSummary::fromJson({});
        for (const QString &text : { store.id, store.slug, store.storeNameAr, store.storeNameKu,
                                     store.storeNameEn, store.supportPhone, store.descriptionAr,
                                     store.descriptionKu, store.descriptionEn, store.logo, store.banner })
            QVERIFY(text.isEmpty());
        QVERIFY(!store.pickupEnabled && !store.deliveryEnabled && !store.canSellOnDebt);
        // These two differ from the flags above in being on by default; permissionsOnUnlessFalse
        // covers the values that can turn them off.
        QVERIFY(store.canAddProduct && store.canChatWithCustomer);
        // With no name in any language the result is an empty text, not a placeholder.
        QCOMPARE(store.localizedName(QStringLiteral("ar")), QString());
    }

    void fullStore()
    {
        // JSON's "\/" stands for "/": moc would take "//" inside a raw string for a comment.
        QUrl origin(QString::fromUtf8(buildconfig::apiBaseUrl));
        // Dropping the path leaves scheme, host and port of the API address. The expected logo
        // address is built on that, so a path in the base address must not end up in front of
        // "/media".
        origin.setPath(QString());
        const MerchantSummary store = MerchantSummary::fromJson(parse(R"({
            "id": 17, "slug": "silk-house", "store_name_ar": "بيت الحرير", "store_name_ku": "ماڵی ئاوریشم",
            "store_name_en": "Silk House", "support_phone": 9647501234567, "pickup_enabled": true,
            "delivery_enabled": true, "can_sell_on_debt": true, "description_en": "Fabrics",
            "logo": "/media/logo.png", "banner": "https:\/\/cdn.example.com/banner.png"
        })"));
        // The id arrives as the number 17 and is kept as text.
        QCOMPARE(store.id, QStringLiteral("17"));
        // Thirteen digits do not fit into 32 bits, and a default conversion from double would
        // print an exponent. The phone number must keep its digits exactly.
        QCOMPARE(store.supportPhone, QStringLiteral("9647501234567"));
        QVERIFY(store.pickupEnabled && store.deliveryEnabled && store.canSellOnDebt);
        QCOMPARE(store.descriptionEn, QStringLiteral("Fabrics"));
        // An address that starts with a slash is completed with the origin, while the full banner
        // address below is taken as it is.
        QCOMPARE(store.logo, origin.toString() + "/media/logo.png");
        QCOMPARE(store.banner, QStringLiteral("https://cdn.example.com/banner.png"));
        // The language code is "ckb" but the JSON key ends in "ku", so localizedName has to map
        // one to the other.
        QCOMPARE(store.localizedName(QStringLiteral("ckb")), QString::fromUtf8("ماڵی ئاوریشم"));
        QCOMPARE(store.localizedName(QStringLiteral("en")), QStringLiteral("Silk House"));
        QCOMPARE(store.localizedName(QStringLiteral("ar")), QString::fromUtf8("بيت الحرير"));
    }

    void permissionsOnUnlessFalse_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("allowed");

        // An empty literal marks the absent key; "null" below sends the key with a null value.
        // Both leave the permission on.
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        // Just the JSON value false withdraws a permission. The text "false" and the number 0 are
        // other types and leave it on.
        QTest::newRow("text false") << QByteArray("\"false\"") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
    }

    void permissionsOnUnlessFalse()
    {
        QFETCH(QByteArray, literal);
        QFETCH(bool, allowed);
        // The absent case needs its own branch, because joining an empty literal into the text
        // would give invalid JSON. Otherwise the same literal goes under both keys, so the two
        // permissions are held to the same rule.
        const QJsonObject json = literal.isEmpty()
            ? QJsonObject()
            : parse("{\"can_add_product\": " + literal + ", \"can_chat_with_customer\": " + literal + "}");
        const MerchantSummary store = MerchantSummary::fromJson(json);
        QCOMPARE(store.canAddProduct, allowed);
        QCOMPARE(store.canChatWithCustomer, allowed);
    }

    void campaignStates_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("publicVisible");
        QTest::addColumn<bool>("rejected");

        QTest::newRow("empty") << QByteArray("{}") << false << false << false;
        // Without a status the is_active flag decides about approval. The empty row above has
        // neither and is not approved.
        QTest::newRow("no status, active")
            << QByteArray(R"({"is_active": true, "is_currently_active": true})") << true << true << false;
        // A status that is present wins over the flags: pending stays unapproved even when both
        // flags are true.
        QTest::newRow("pending and active")
            << QByteArray(R"({"status": "pending", "is_active": true, "is_currently_active": true})") << false
            << false << false;
        QTest::newRow("approved, active, running")
            << QByteArray(R"({"status": "approved", "is_active": true, "is_currently_active": true})") << true
            << true << false;
        // Public visibility needs approval and both flags. This row and the next each switch off
        // one flag: approval stays, visibility goes.
        QTest::newRow("approved and active but not running")
            << QByteArray(R"({"status": "approved", "is_active": true, "is_currently_active": false})")
            << true << false << false;
        QTest::newRow("approved, inactive")
            << QByteArray(R"({"status": "approved", "is_active": false, "is_currently_active": true})")
            << true << false << false;
        QTest::newRow("rejected") << QByteArray(R"({"status": "rejected", "is_active": true})") << false
                                  << false << true;
        // The status is compared with exact letter case, and an unmatched one does not fall back
        // to is_active: "Approved" with an active flag is still not approved.
        QTest::newRow("letter case differs")
            << QByteArray(R"({"status": "Approved", "is_active": true})") << false << false << false;
        // The text "true" does not count as a set flag. Approval comes from the status and
        // survives, but the campaign is not visible.
        QTest::newRow("flags as text")
            << QByteArray(R"({"status": "approved", "is_active": "true", "is_currently_active": "true"})")
            << true << false << false;
    }

    void campaignStates()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, approved);
        QFETCH(bool, publicVisible);
        QFETCH(bool, rejected);
        const MerchantAdCampaignSummary campaign = MerchantAdCampaignSummary::fromJson(parse(json));
        QCOMPARE(campaign.isApproved(), approved);
        QCOMPARE(campaign.isPublicVisible(), publicVisible);
        QCOMPARE(campaign.isRejected(), rejected);
    }

    void campaignFields()
    {
        const MerchantAdCampaignSummary campaign = MerchantAdCampaignSummary::fromJson(parse(R"({
            "merchant_name": "Store", "duration": "weekly", "title": "Sale", "body": "Half price",
            "image": "https:\/\/cdn.example.com/ad.jpg", "fee_minor": "25000"
        })"));
        QCOMPARE(campaign.merchantName, QStringLiteral("Store"));
        QCOMPARE(campaign.duration, QStringLiteral("weekly"));
        QCOMPARE(campaign.body, QStringLiteral("Half price"));
        QCOMPARE(campaign.image, QStringLiteral("https://cdn.example.com/ad.jpg"));
        // The fee was sent as the text "25000" and is read as a number, so amounts are treated
        // more leniently than flags.
        QCOMPARE(campaign.feeMinor, 25000);
    }

    void driversAndCompanies()
    {
        const MerchantAssignableDriverSummary unspecified = MerchantAssignableDriverSummary::fromJson({});
        // A driver without a source counts as one provided by the administration, and not as the
        // merchant in person.
        QCOMPARE(unspecified.source, QStringLiteral("admin"));
        QVERIFY(!unspecified.isSelf);

        const MerchantAssignableDriverSummary self = MerchantAssignableDriverSummary::fromJson(parse(R"({
            "id": 4, "full_name": "Owner", "vehicle_type": "car", "status": "available", "phone": "0750",
            "service_area": "Erbil", "is_self": true, "source": "self"
        })"));
        QCOMPARE(self.id, QStringLiteral("4"));
        QCOMPARE(self.serviceArea, QStringLiteral("Erbil"));
        QVERIFY(self.isSelf);
        QCOMPARE(self.source, QStringLiteral("self"));

        const MerchantOrderCompanySummary company = MerchantOrderCompanySummary::fromJson(parse(
            R"({"id": "c-1", "name": "Fast", "phone": "0770", "service_area": "Duhok", "driver_count": "6"})"));
        QCOMPARE(company.name, QStringLiteral("Fast"));
        // The count is accepted as text, like the campaign fee.
        QCOMPARE(company.driverCount, 6);
    }

    void onboarding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasStatus");
        QTest::addColumn<bool>("hasMerchant");
        QTest::addColumn<bool>("hasKyc");
        QTest::addColumn<bool>("hasPayout");

        QTest::newRow("empty") << QByteArray("{}") << false << false << false << false;
        // The merchant part has to be an object, so a plain id does not count as one. The status
        // next to it is read independently and is still present.
        QTest::newRow("merchant as a text")
            << QByteArray(R"({"merchant": "m-1", "merchant_status": "draft"})") << true << false << false
            << false;
        // An array, a number and a null are each treated like an absent part, without spoiling the
        // rest of the record.
        QTest::newRow("parts that are not objects")
            << QByteArray(R"({"kyc": [], "payout_setting": 3, "merchant_status": null})") << false << false
            << false << false;
        // Empty objects do count as present. What matters is the type of the value, not whether it
        // has any content.
        QTest::newRow("every part") << QByteArray(
            R"({"merchant_status": "pending", "merchant": {}, "kyc": {}, "payout_setting": {}})")
                                    << true << true << true << true;
    }

    void onboarding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasStatus);
        QFETCH(bool, hasMerchant);
        QFETCH(bool, hasKyc);
        QFETCH(bool, hasPayout);
        const MerchantOnboardingStatus status = MerchantOnboardingStatus::fromJson(parse(json));
        QCOMPARE(status.merchantStatus.has_value(), hasStatus);
        QCOMPARE(status.merchant.has_value(), hasMerchant);
        QCOMPARE(status.kyc.has_value(), hasKyc);
        QCOMPARE(status.payoutSetting.has_value(), hasPayout);
    }

    void onboardingParts()
    {
        const MerchantOnboardingStatus status = MerchantOnboardingStatus::fromJson(parse(R"({
            "merchant_exists": true, "merchant_status": "approved", "kyc_submitted": true,
            "payout_configured": "true",
            "merchant": {"id": "m-1", "can_add_product": false},
            "kyc": {"legal_name": "Silk LLC", "national_id_or_business_id": 123, "document_front": "/k/f.jpg",
                    "document_back": "k/b.jpg", "business_license": "/k/l.pdf", "review_notes": "ok"},
            "payout_setting": {"payout_method": "bank_transfer", "bank_name": "RB", "account_holder_name": "A",
                               "account_number": "1", "iban": "IQ00", "notes": "n", "is_verified": true}
        })"));
        QVERIFY(status.merchantExists && status.kycSubmitted);
        // The flag was sent as the text "true", which is read as false here too, although a payout
        // setting is present in the same JSON.
        QVERIFY(!status.payoutConfigured);
        // Comparing with a filled optional checks in one step that the status is present and that
        // it has this value.
        QCOMPARE(status.merchantStatus, std::optional<QString>(QStringLiteral("approved")));
        // The parts are optionals read through the arrow, which is valid only while they hold a
        // value. The JSON above must therefore keep its merchant, kyc and payout_setting objects.
        QCOMPARE(status.merchant->id, QStringLiteral("m-1"));
        QVERIFY(!status.merchant->canAddProduct);
        QCOMPARE(status.kyc->nationalIdOrBusinessId, QStringLiteral("123"));
        // Identity document addresses stay exactly as sent.
        QCOMPARE(status.kyc->documentFront, QStringLiteral("/k/f.jpg"));
        QCOMPARE(status.kyc->documentBack, QStringLiteral("k/b.jpg"));
        QCOMPARE(status.kyc->businessLicense, QStringLiteral("/k/l.pdf"));
        QCOMPARE(status.payoutSetting->payoutMethod, QStringLiteral("bank_transfer"));
        QCOMPARE(status.payoutSetting->iban, QStringLiteral("IQ00"));
        QVERIFY(status.payoutSetting->isVerified);
    }

    void walletAndPayouts()
    {
        const MerchantWalletSummary empty = MerchantWalletSummary::empty();
        // The ready-made empty wallet and one parsed from an empty object must be equal, so
        // callers can use either as the starting value.
        QCOMPARE(empty, MerchantWalletSummary::fromJson({}));
        QCOMPARE(empty.pendingBalanceMinor + empty.availableBalanceMinor + empty.onHoldBalanceMinor
                     + empty.totalPaidOutMinor,
                 0);

        const MerchantWalletSummary wallet = MerchantWalletSummary::fromJson(parse(R"({
            "pending_balance_minor": 1, "available_balance_minor": "2", "on_hold_balance_minor": 3.0,
            "total_paid_out_minor": 4
        })"));
        // Four balances in three spellings: whole number, text and a number with a decimal point.
        // Each must arrive as the same kind of integer.
        QCOMPARE(wallet.pendingBalanceMinor, 1);
        QCOMPARE(wallet.availableBalanceMinor, 2);
        QCOMPARE(wallet.onHoldBalanceMinor, 3);
        QCOMPARE(wallet.totalPaidOutMinor, 4);

        const PayoutItemModel payout = PayoutItemModel::fromJson(parse(R"({
            "amount_minor": 50000, "bank_reference": "TX-9", "status": "paid",
            "created_at": "2024-05-01T12:00:00+03:00"
        })"));
        QCOMPARE(payout.amountMinor, 50000);
        QCOMPARE(payout.bankReference, QStringLiteral("TX-9"));
        QCOMPARE(payout.status, QStringLiteral("paid"));
        // Noon at an offset of three hours is 09:00 UTC. QDateTime compares moments rather than
        // clock readings, so the check holds whichever zone the record keeps.
        QCOMPARE(payout.createdAt, QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
        // A number is not accepted as a date; the field stays empty instead of holding some moment
        // derived from 5.
        QVERIFY(!PayoutItemModel::fromJson(parse(R"({"created_at": 5})")).createdAt);
    }
};

KESTOVA_TEST(MerchantRecordsTest)
#include "merchant_records_test.moc"
