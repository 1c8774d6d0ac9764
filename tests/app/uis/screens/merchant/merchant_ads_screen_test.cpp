/*
 * Drives the merchant's ads page against a scripted backend, from the two prices and the campaign
 * cards to the sheet that buys a campaign. Each test makes its own Ads app, and openScreen()
 * scripts the campaign list before it opens the page, so the first load already finds it. After
 * that the tests find widgets by object name, press and type as a user would, and compare the
 * texts or the recorded request. A reply to the purchase has to be scripted before the sheet's
 * save button is pressed.
 */
#include "fixtures/pixel_checks.h"
#include "providers/locale_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/merchant/merchant_ads_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/empty_state.h"
#include "utils/helpers/money_formatter.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantadsscreentest {

using namespace merchantstore;

namespace {

// The defaults describe a weekly campaign that waits for approval: fee 10000, status "pending",
// both flags false. Keys in `extra` replace these, so a test row that leaves a flag out has it as
// false.
QJsonObject campaign(const QString &title, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "title", title },
                                { "body", "New silk arrivals for the season" },
                                { "duration", "weekly" },
                                { "fee_minor", 10000 },
                                { "status", "pending" },
                                { "is_active", false },
                                { "is_currently_active", false } },
                  extra);
}

struct Ads : StoreApp
{
    using StoreApp::StoreApp;

    MerchantAdsScreen *screen = nullptr;

    // The reply comes first because the page reads the list when it opens. `screen` is set here,
    // and cards() needs it.
    void openScreen(const QJsonArray &campaigns)
    {
        backend().on(u"GET"_s, u"merchant/ads/"_s, Reply::json(campaigns));
        screen = open<MerchantAdsScreen>(u"/merchant-ads"_s);
        QVERIFY(screen);
    }
    // Searched afresh on each call, so a list taken before a purchase does not show the card added
    // by it.
    QList<AppCard *> cards() { return screen->findChildren<AppCard *>(u"merchantAdCard"_s); }
    // Looked up from the window, since the sheet is not searched for inside the page. Null means
    // no sheet is open, and the tests wait for that to know a purchase went through.
    QWidget *sheet() { return window()->findChild<QWidget *>(u"merchantAdSheet"_s); }
};

} // namespace

class MerchantAdsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two prices, grouped by the language's rule.
    void prices_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("weekly");
        QTest::addColumn<QString>("monthly");
        QTest::newRow("en") << u"en"_s << u"IQD 10,000"_s << u"IQD 30,000"_s;
        // The English row pins the exact text; the Arabic row asks MoneyFormatter, so it checks
        // that the page formats with the current language rather than how Arabic digits are
        // written.
        QTest::newRow("ar") << u"ar"_s << MoneyFormatter::formatIqd(10000, u"ar"_s)
                            << MoneyFormatter::formatIqd(30000, u"ar"_s);
    }
    void prices()
    {
        QFETCH(QString, locale);
        QFETCH(QString, weekly);
        QFETCH(QString, monthly);
        Ads app(locale);
        app.openScreen({});
        QCOMPARE(app.text(u"merchantAdsWeeklyPrice"_s), weekly);
        QCOMPARE(app.text(u"merchantAdsMonthlyPrice"_s), monthly);
        QCOMPARE(app.text(u"merchantAdsWeeklyPriceLabel"_s), app.t(u"weekly_ad"_s));
        // The create button's icon is drawn in the button's ink, not in its gold fill.
        auto *create = app.part<QPushButton>(u"merchantAdsCreate"_s);
        // The icon is rendered to an image so its pixels can be read. Drawn edges blend with what
        // is behind them, hence a near match and not an equal one.
        QVERIFY(hasPixelNear(create->icon().pixmap(24, 24).toImage(), buttonink::of(create), 12));
        // Nothing listed: the empty state under the prices.
        QVERIFY(app.visible(u"merchantAdsEmpty"_s));
        QVERIFY(app.cards().isEmpty());
    }

    // The price boxes start at the page's start edge also after a change of language.
    void pricesFollowALanguageSwitch()
    {
        Ads app(u"en"_s);
        app.openScreen({});
        // Keeps the left and right flags alone; a vertical flag such as AlignVCenter would
        // otherwise make the comparison fail.
        const auto edge = [&](const QString &name) {
            return Qt::Alignment(app.part<QLabel>(name)->alignment() & (Qt::AlignLeft | Qt::AlignRight));
        };
        QCOMPARE(edge(u"merchantAdsWeeklyPrice"_s), Qt::Alignment(Qt::AlignLeft));
        // The page stays open during the switch, so labels aligned once at construction would
        // still be on the left. setLocale() is waited for, and settle() lets the page react before
        // the alignment is read.
        runSync(app.harness.read<LocaleProvider>().setLocale(u"ar"_s));
        app.harness.settle();
        for (const QString &name : { u"merchantAdsWeeklyPrice"_s, u"merchantAdsWeeklyPriceLabel"_s,
                                     u"merchantAdsMonthlyPrice"_s, u"merchantAdsMonthlyPriceLabel"_s })
            QCOMPARE(edge(name), Qt::Alignment(Qt::AlignRight));
    }

    // The review state, first matching row wins.
    void reviewStates_data()
    {
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<QString>("key");
        // The tone travels through the table as an int and is cast back to Tone in the test.
        QTest::addColumn<int>("tone");
        QTest::newRow("pending") << QJsonObject { { "status", "pending" } } << u"ad_waiting_approval"_s
                                 << int(Tone::warning);
        QTest::newRow("running") << QJsonObject {
            { "status", "approved" }, { "is_active", true }, { "is_currently_active", true }
        } << u"status_active"_s << int(Tone::success);
        // An empty status leaves the decision to the flags: with both set the ad counts as
        // running, while the last row has the same empty status without flags and is still
        // waiting.
        QTest::newRow("no status, active, running")
            << QJsonObject { { "status", "" }, { "is_active", true }, { "is_currently_active", true } }
            << u"status_active"_s << int(Tone::success);
        // is_currently_active is not given, so it stays false from campaign(). The text changes
        // from active to approved, but the tone is success in both cases.
        QTest::newRow("approved, not running")
            << QJsonObject { { "status", "approved" }, { "is_active", true } } << u"status_approved"_s
            << int(Tone::success);
        // Both flags say the ad runs, yet the rejection wins, so the status has to be tested
        // before the flags.
        QTest::newRow("rejected with flags") << QJsonObject {
            { "status", "rejected" }, { "is_active", true }, { "is_currently_active", true }
        } << u"status_rejected"_s << int(Tone::danger);
        QTest::newRow("no status, inactive")
            << QJsonObject { { "status", "" } } << u"ad_waiting_approval"_s << int(Tone::warning);
    }
    void reviewStates()
    {
        QFETCH(QJsonObject, flags);
        QFETCH(QString, key);
        QFETCH(int, tone);
        Ads app;
        app.openScreen({ campaign(u"Winter silk"_s, flags) });
        auto *pill = app.cards().first()->findChild<Pill *>(u"adStatus"_s);
        QCOMPARE(pill->text(), app.t(key));
        QCOMPARE(pill->color(), toneColor(Tone(tone)));
    }

    // The first campaign overrides duration, fee and image, and the second keeps the defaults, so
    // each difference between the cards comes from those three keys.
    void campaignCards()
    {
        Ads app(u"en"_s);
        app.openScreen({ campaign(u"Winter silk"_s,
                                  { { "duration", "monthly" },
                                    { "fee_minor", 30000 },
                                    { "image", "/media/ads/winter.jpg" } }),
                         campaign(u"Eid offers"_s) });
        const QList<AppCard *> cards = app.cards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(!app.visible(u"merchantAdsEmpty"_s));
        QVERIFY(cards[0]->findChild<NetworkImage *>(u"adBanner"_s));
        // No image key means no banner widget at all, not an empty or hidden one.
        QVERIFY(!cards[1]->findChild<NetworkImage *>(u"adBanner"_s));
        QCOMPARE(cards[0]->findChild<Pill *>(u"adDuration"_s)->text(), app.t(u"monthly_ad"_s));
        // The fee is shown as sent, with no division into smaller units: 30000 becomes "IQD
        // 30,000".
        QCOMPARE(cards[0]->findChild<Pill *>(u"adFee"_s)->text(), u"IQD 30,000"_s);
        QCOMPARE(cards[1]->findChild<Pill *>(u"adDuration"_s)->text(), app.t(u"weekly_ad"_s));
    }

    void buysACampaign()
    {
        Ads app(u"en"_s);
        app.openScreen({ campaign(u"Eid offers"_s) });
        // The reply to the list request stays at one campaign. If the page read the list again
        // after the purchase it would show one card, so the two cards at the end show that the
        // campaign in this reply was added to the loaded list.
        app.backend().on(
            u"POST"_s, u"merchant/ads/"_s,
            Reply::json(QJsonObject {
                { "data",
                  campaign(u"Winter silk"_s, { { "duration", "monthly" }, { "fee_minor", 30000 } }) } }));
        app.press(u"merchantAdsCreate"_s);
        QVERIFY(app.sheet());
        QCOMPARE(app.part<AppTextField>(u"merchantAdSheetCta"_s)->text(), app.t(u"shop_now"_s));
        QCOMPARE(app.text(u"merchantAdSheetFee"_s), app.t(u"ad_fee"_s) + u": IQD 10,000"_s);
        // The duration goes to monthly, back to weekly and to monthly again, so the fee is seen to
        // follow in both directions: 30,000, 10,000, 30,000. It ends on monthly, which the sent
        // request is checked for below.
        click(app.part<SegmentedControl>(u"merchantAdSheetDuration"_s)->button(u"monthly"_s));
        app.harness.settle();
        QCOMPARE(app.text(u"merchantAdSheetFee"_s), app.t(u"ad_fee"_s) + u": IQD 30,000"_s);
        click(app.part<SegmentedControl>(u"merchantAdSheetDuration"_s)->button(u"weekly"_s));
        app.harness.settle();
        QCOMPARE(app.text(u"merchantAdSheetFee"_s), app.t(u"ad_fee"_s) + u": IQD 10,000"_s);
        click(app.part<SegmentedControl>(u"merchantAdSheetDuration"_s)->button(u"monthly"_s));
        app.harness.settle();

        // Title, body and picture are required.
        app.type(u"merchantAdSheetTitle"_s, u" Winter silk "_s);
        app.type(u"merchantAdSheetBody"_s, u"Warm silks, 20% off"_s);
        // Title and body are filled in by now, so the missing picture alone causes the message.
        // The request count of 0 shows that the check runs before anything is sent.
        app.press(u"merchantAdSheetSave"_s);
        QCOMPARE(app.message(), app.t(u"ad_fields_required"_s));
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"merchant/ads/"_s), 0);
        // The picture is queued before the button is pressed, because the picker hands out what is
        // waiting in the queue.
        app.queuePicture(u"winter banner.png"_s);
        app.press(u"merchantAdSheetImage"_s);
        // The picture is prepared in the background, and the button's new text is the sign that it
        // is ready. The name changes from .png to .jpg, and the upload carries that new name too.
        QVERIFY(waitUntil([&] {
            return app.part<QPushButton>(u"merchantAdSheetImage"_s)->text() == u"winter banner.jpg";
        }));
        // The call-to-action field opened with a default text; clearing it tests that the default
        // is not put back on sending.
        app.type(u"merchantAdSheetCta"_s, u""_s);
        app.press(u"merchantAdSheetSave"_s);
        // The sheet closes after the reply has come, so the request is sure to be recorded when it
        // is read next.
        QVERIFY(waitUntil([&] { return !app.sheet(); }));
        const testsupport::RecordedRequest sent
            = app.backend().requests(u"POST"_s, u"merchant/ads/"_s).first();
        // The title was typed with a space at each end, and the request has it trimmed.
        QCOMPARE(sent.part(u"title"_s)->text(), u"Winter silk"_s);
        QCOMPARE(sent.part(u"duration"_s)->text(), u"monthly"_s);
        // The part must exist even though its text is empty: a cleared label is sent as empty, not
        // left out. Checking the pointer first also guards the text() call after it.
        QVERIFY(sent.part(u"cta_label"_s));
        QCOMPARE(sent.part(u"cta_label"_s)->text(), QString());
        QCOMPARE(sent.part(u"image"_s)->fileName, u"winter banner.jpg"_s);
        app.harness.settle();
        // The new campaign heads the list.
        QCOMPARE(app.cards().size(), 2);
        QCOMPARE(app.cards().first()->findChild<QLabel *>(u"adTitle"_s)->text(), u"Winter silk"_s);
    }

    void refusedCampaignKeepsTheSheet()
    {
        Ads app;
        app.openScreen({});
        // A refusal must cost the merchant nothing that was typed. The sheet stays open with the
        // title in place, and the save button is enabled again for another try.
        app.backend().on(u"POST"_s, u"merchant/ads/"_s, Reply::error(500, u"Storage is full."_s));
        app.press(u"merchantAdsCreate"_s);
        app.type(u"merchantAdSheetTitle"_s, u"Winter silk"_s);
        app.type(u"merchantAdSheetBody"_s, u"Warm silks"_s);
        app.queuePicture(u"banner.png"_s);
        app.press(u"merchantAdSheetImage"_s);
        QVERIFY(waitUntil(
            [&] { return app.part<QPushButton>(u"merchantAdSheetImage"_s)->text() == u"banner.jpg"; }));
        app.press(u"merchantAdSheetSave"_s);
        QVERIFY(!app.message().isEmpty());
        QVERIFY(app.messageIsError());
        QVERIFY(app.sheet());
        QVERIFY(app.part<PrimaryButton>(u"merchantAdSheetSave"_s)->isEnabled());
        QCOMPARE(app.part<AppTextField>(u"merchantAdSheetTitle"_s)->text(), u"Winter silk"_s);
    }

    // Supplies the `locale` and `dark` columns that screenshots() fetches.
    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Ads app(locale);
        app.setDark(dark);
        // One running, one waiting and one rejected campaign, so the picture shows all three tones
        // of the status pill. The middle one gets "pending" from campaign().
        app.openScreen({ campaign(u"تخفيضات الشتاء"_s,
                                  { { "status", "approved" },
                                    { "is_active", true },
                                    { "is_currently_active", true },
                                    { "duration", "monthly" },
                                    { "fee_minor", 30000 } }),
                         campaign(u"عروض العيد"_s), campaign(u"Silk week"_s, { { "status", "rejected" } }) });
        testsupport::grabLook(app.window(), u"merchant_ads"_s, locale, dark);
        app.press(u"merchantAdsCreate"_s);
        testsupport::grabLook(app.window(), u"merchant_ads_sheet"_s, locale, dark);
    }
};

// Adds the class to the test registry. The .moc include at the end is needed because a class with
// Q_OBJECT is defined in a .cpp, and moc's code must see that definition.
KESTOVA_TEST(MerchantAdsScreenTest)

} // namespace merchantadsscreentest
#include "merchant_ads_screen_test.moc"
