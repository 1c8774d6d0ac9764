/*
 * Drives the admin console's ad campaign list and its review sheet through their widgets, against
 * a scripted backend, and checks what is shown and what is sent. A test builds its own fixture,
 * registers the reply to the list's GET and, where it saves, to the campaign's PATCH, and then
 * opens the section. From there a card's review button leads to the sheet, the test edits and
 * saves, and the recorded request body or the refreshed card is compared. That order matters:
 * cards can be looked up once the list has loaded, and a sheet pointer is good only while that
 * sheet is open.
 */
#include "support/test_registry.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_ad_campaign_sheet.h"
#include "uis/screens/admin/admin_ad_campaigns_screen.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminadcampaignsscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The trailing slash is part of the key that replies are registered under: path("a") builds
// "admin/ad-campaigns/a/" from it.
const QString campaignsPath = u"admin/ad-campaigns/"_s;

// Builds one record as the list and the PATCH answer it. Values in extra win over the defaults, so
// { "fee_minor", 0 } takes the place of 25000.
QJsonObject campaign(const QString &id, const QJsonValue &status, const QJsonObject &extra = {})
{
    // The start lies at 22:30 UTC on purpose: in a zone two hours ahead it is already 21 December,
    // which is how cardFacts() notices a date that was converted.
    QJsonObject json = merged({ { "id", id },
                                { "merchant_name", u"Store "_s + id },
                                { "merchant_owner_name", "Ali" },
                                { "duration", "7 days" },
                                { "title", u"Sale "_s + id },
                                { "body", "Everything half price" },
                                { "fee_minor", 25000 },
                                { "is_active", false },
                                { "starts_at", "2026-12-20T22:30:00Z" },
                                { "ends_at", "2026-12-27T10:00:00Z" } },
                              extra);
    // An undefined status leaves the key out altogether, which is not the same record as one with
    // a null status.
    if (!status.isUndefined())
        json.insert("approval_status", status);
    return json;
}

// Returns pending + 1 records: the pending ones with the ids "0", "1" and so on, then one
// approved.
QJsonArray many(int pending)
{
    QJsonArray list;
    for (int i = 0; i < pending; ++i)
        list.append(campaign(QString::number(i), u"pending"_s));
    // The approved record keeps the pending count apart from the list's length: with 99 pending
    // the list holds 100, so a badge that counted all of them would read "99+" and fail the "99"
    // row.
    list.append(campaign(u"ok"_s, u"approved"_s));
    return list;
}

// Adds the lookups of this section to the console fixture. Widgets are searched for anew on each
// call, so no pointer here goes stale when the list is rebuilt.
struct Campaigns : Console
{
    explicit Campaigns(const QString &locale = u"en"_s, QSize size = { 1280, 2000 })
        : Console(locale, size)
    { }
    // The prepare callback is passed on to Console::open(); statesOfTheList() uses it to slip in a
    // failing reply for the first load. The result must be checked before any card is looked up.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::adCampaignsSection, prepare);
    }
    TabBar *tabs() { return find<TabBar>(u"adminCampaignsTabs"_s); }
    // Index 0 shows all campaigns, 1 the pending, 2 the approved and 3 the rejected ones. Settling
    // afterwards lets the list follow the click before merchants() or card() reads it.
    void tab(int index)
    {
        click(tabs()->tab(index));
        harness.settle();
    }
    // Names come in row order, so comparing the result checks the order of the list as well as its
    // filter.
    QStringList merchants()
    {
        QStringList shown;
        for (QWidget *row : rows(u"adminCampaignsList"_s))
            shown.append(text(row, u"adminCampaignCardMerchant"_s));
        return shown;
    }
    // The index counts the rows of the tab now shown, not the records sent: after tab(1) in
    // tabs(), card() is "Store n", the second record.
    QWidget *card(int index = 0) { return list(u"adminCampaignsList"_s)->rowWidget(index); }
    // Clicks the card's review button and waits for the sheet. Returns null if it does not open,
    // so callers check the pointer before using it.
    AdminAdCampaignSheet *review(int index = 0)
    {
        click(testsupport::findChild<QPushButton>(card(index), u"adminCampaignCardReview"_s));
        return sheetOpens<AdminAdCampaignSheet>() ? sheet<AdminAdCampaignSheet>() : nullptr;
    }
    QString path(const QString &id) { return campaignsPath + id + u"/"_s; }
};

} // namespace

// Qt Test pairs slots by name: badge_data() fills the table that badge() reads with QFETCH, so
// column names and types must agree in both.
class AdminAdCampaignsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Exact statuses per tab; a record without a status is pending; another word only in "all".
    void tabs()
    {
        Campaigns f;
        f.backend().on(
            u"GET"_s, campaignsPath,
            Reply::json(QJsonArray { campaign(u"a"_s, u"approved"_s),
                                     campaign(u"n"_s, QJsonValue(QJsonValue::Undefined)),
                                     campaign(u"r"_s, u"rejected"_s), campaign(u"p"_s, u"paused"_s) }));
        QVERIFY(f.open());
        // The first tab keeps the order the server sent, including the record without a status and
        // the one with an unknown one.
        QCOMPARE(f.merchants(), (QStringList { u"Store a"_s, u"Store n"_s, u"Store r"_s, u"Store p"_s }));
        f.tab(1);
        QCOMPARE(f.merchants(), QStringList { u"Store n"_s });
        // The record has no status key at all, yet its card is worded as pending and carries the
        // notice.
        QCOMPARE(f.text(f.card(), u"adminCampaignCardStatusText"_s), u"PENDING"_s);
        QVERIFY(testsupport::findChild<QWidget>(f.card(), u"adminCampaignCardNotice"_s)->isVisible());
        f.tab(2);
        QCOMPARE(f.merchants(), QStringList { u"Store a"_s });
        f.tab(3);
        QCOMPARE(f.merchants(), QStringList { u"Store r"_s });
        f.tab(0);
        // Back in the first tab, the unknown status is the fourth record, hence index 3. Its word
        // is shown in capitals as it came, and without the notice a pending card has.
        QWidget *paused = f.card(3);
        QCOMPARE(f.text(paused, u"adminCampaignCardStatusText"_s), u"PAUSED"_s);
        QVERIFY(!testsupport::findChild<QWidget>(paused, u"adminCampaignCardNotice"_s)->isVisible());
    }

    // 99 is the highest number written out; beyond it the badge stays at "99+". With nothing
    // pending the badge is empty, not "0".
    void badge_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("99") << 99 << u"99"_s;
        QTest::newRow("150") << 150 << u"99+"_s;
    }
    void badge()
    {
        QFETCH(int, pending);
        QFETCH(QString, badge);
        Campaigns f(u"en"_s, { 1280, 800 });
        f.backend().on(u"GET"_s, campaignsPath, Reply::json(many(pending)));
        QVERIFY(f.open());
        // Read while the first tab is still the open one, so the number has to come from the whole
        // list and not from the rows on show.
        QCOMPARE(f.tabs()->badge(1), badge);
    }

    void cardFacts()
    {
        Campaigns f;
        f.backend().on(
            u"GET"_s, campaignsPath,
            Reply::json(QJsonArray {
                campaign(u"a"_s, u"approved"_s, { { "is_active", true }, { "review_notes", "Fine" } }),
                campaign(u"z"_s, u"pending"_s, { { "fee_minor", 0 }, { "title", "" } }) }));
        QVERIFY(f.open());
        QWidget *live = f.card(0);
        QVERIFY(testsupport::findChild<QWidget>(live, u"adminCampaignCardLive"_s)->isVisible());
        // The amount is shown as sent, only grouped: 25000 becomes "IQD 25,000", with no division
        // into a larger unit.
        QCOMPARE(f.text(live, u"adminCampaignCardFeeText"_s), u"IQD 25,000"_s);
        // Dates as sent, without a change of day by the time zone.
        QCOMPARE(f.text(live, u"adminCampaignCardStartsText"_s), u"2026-12-20"_s);
        QCOMPARE(f.text(live, u"adminCampaignCardNotes"_s), u"Review notes: Fine"_s);
        // The opposite case: a fee of 0, an empty title and a campaign that is not active each
        // hide their part of the card instead of showing it blank.
        QWidget *free = f.card(1);
        QVERIFY(!testsupport::findChild<QWidget>(free, u"adminCampaignCardFee"_s)->isVisible());
        QVERIFY(!testsupport::findChild<QWidget>(free, u"adminCampaignCardLive"_s)->isVisible());
        QVERIFY(!testsupport::findChild<QLabel>(free, u"adminCampaignCardTitle"_s)->isVisible());
        AdminAdCampaignSheet *sheet = f.review(1);
        QVERIFY(sheet);
        QCOMPARE(f.text(sheet, u"adminCampaignSheetTitle"_s), u"Ad Campaign Review"_s);
        // A stored fee of 0 opens as an empty field, not as "0", and the line with the stored fee
        // is hidden.
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminCampaignSheetFee"_s)->text(), QString());
        QVERIFY(!testsupport::findChild<QLabel>(sheet, u"adminCampaignSheetStoredFee"_s)->isVisible());
    }

    void fee_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("fee"); // undefined: no "fee_minor"; null: nothing sent
        // The text is trimmed before it is read as a number.
        QTest::newRow("spaces around") << u" 25000 "_s << QJsonValue(25000);
        QTest::newRow("zero") << u"0"_s << QJsonValue(0);
        // Empty and zero are different answers: "0" sends a fee of 0, while an empty field leaves
        // the key out of the body.
        QTest::newRow("empty keeps the server's") << u""_s << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("decimal") << u"12.5"_s << QJsonValue();
        // Refused although the card itself writes fees with a comma, so "25,000" copied from a
        // card would be marked as wrong too.
        QTest::newRow("grouping") << u"5,000"_s << QJsonValue();
        QTest::newRow("letters") << u"12k"_s << QJsonValue();
        QTest::newRow("negative") << u"-100"_s << QJsonValue();
    }
    // The fee is a whole number of 0 or more; a wrong one is marked and nothing is sent.
    void fee()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, fee);
        Campaigns f;
        f.backend().on(u"GET"_s, campaignsPath, Reply::json(QJsonArray { campaign(u"a"_s, u"pending"_s) }));
        // The PATCH has a reply in the refused rows as well; there only the request count tells
        // that nothing went out.
        f.backend().on(u"PATCH"_s, f.path(u"a"_s), Reply::json(campaign(u"a"_s, u"pending"_s)));
        QVERIFY(f.open());
        AdminAdCampaignSheet *sheet = f.review();
        QVERIFY(sheet);
        // The field opens with the stored fee, and the typed text replaces it: the "zero" row
        // sends 0, not 250000.
        f.type(sheet, u"adminCampaignSheetFee"_s, typed);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCampaignSheetSave"_s));
        // Only a null value takes this branch. An undefined one is not null, so the "empty" row
        // goes on to the save below.
        if (fee.isNull()) {
            // Pending work is finished first; a count of 0 taken right after the click could
            // merely be too early.
            QVERIFY(f.harness.drain());
            QCOMPARE(f.backend().requestCount(u"PATCH"_s, f.path(u"a"_s)), 0);
            QVERIFY(testsupport::findChild<AppTextField>(sheet, u"adminCampaignSheetFee"_s)->hasError());
            return;
        }
        QVERIFY(f.sheetCloses<AdminAdCampaignSheet>());
        const QJsonObject sent = f.lastBody(u"PATCH"_s, f.path(u"a"_s));
        // value() gives undefined for a missing key, so this one comparison covers both the sent
        // number and the absent key.
        QCOMPARE(sent.value("fee_minor"), fee);
    }

    // Only an approved campaign runs: leaving "approved" switches it off for good.
    void approvalAndActiveSwitch()
    {
        Campaigns f;
        f.backend().on(
            u"GET"_s, campaignsPath,
            Reply::json(QJsonArray { campaign(u"a"_s, u"approved"_s, { { "is_active", true } }) }));
        f.backend().on(u"PATCH"_s, f.path(u"a"_s), Reply::json(campaign(u"a"_s, u"approved"_s)));
        QVERIFY(f.open());
        AdminAdCampaignSheet *sheet = f.review();
        QVERIFY(sheet);
        auto *active = testsupport::findChild<SwitchRow>(sheet, u"adminCampaignSheetActive"_s);
        // The starting point matters: the switch must be on, or its going off below would prove
        // nothing.
        QVERIFY(active->isChecked() && active->isEnabled());
        f.segment(sheet, u"adminCampaignSheetStatus"_s, u"rejected"_s);
        QVERIFY(!active->isChecked());
        QVERIFY(!active->isEnabled());
        // Going back to "approved" only makes the switch usable again. It stays off, so the admin
        // has to turn it on anew.
        f.segment(sheet, u"adminCampaignSheetStatus"_s, u"approved"_s);
        QVERIFY(!active->isChecked());
        QVERIFY(active->isEnabled());
        f.type(sheet, u"adminCampaignSheetNotes"_s, u"  Looks good  "_s);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCampaignSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminAdCampaignSheet>());
        // The whole body is compared, so an extra key fails too. The notes arrive trimmed, and the
        // untouched fee goes along as 25000.
        QCOMPARE(f.lastBody(u"PATCH"_s, f.path(u"a"_s)),
                 (QJsonObject { { "approval_status", "approved" },
                                { "review_notes", "Looks good" },
                                { "is_active", false },
                                { "fee_minor", 25000 } }));
    }

    // Approving and switching on; the button waits while the request runs; a status the
    // control does not offer is sent back unchanged.
    void approveAndSwitchOn()
    {
        Campaigns f;
        f.backend().on(
            u"GET"_s, campaignsPath,
            Reply::json(QJsonArray { campaign(u"a"_s, u"pending"_s), campaign(u"p"_s, u"paused"_s) }));
        // The GET keeps answering "pending", so the APPROVED expected on the card later cannot
        // come from a reload of the list.
        f.backend().on(u"PATCH"_s, f.path(u"a"_s),
                       Reply::json(campaign(u"a"_s, u"approved"_s, { { "is_active", true } })));
        f.backend().on(u"PATCH"_s, f.path(u"p"_s), Reply::json(campaign(u"p"_s, u"paused"_s)));
        QVERIFY(f.open());
        AdminAdCampaignSheet *sheet = f.review(0);
        QVERIFY(sheet);
        f.segment(sheet, u"adminCampaignSheetStatus"_s, u"approved"_s);
        click(testsupport::findChild<SwitchRow>(sheet, u"adminCampaignSheetActive"_s));
        f.harness.settle();
        // Held before the click; otherwise the answer could arrive and close the sheet before the
        // button's waiting state is looked at.
        f.backend().hold(u"PATCH"_s, f.path(u"a"_s));
        auto *save = testsupport::findChild<PrimaryButton>(sheet, u"adminCampaignSheetSave"_s);
        click(save);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, f.path(u"a"_s), 1));
        f.harness.settle();
        QVERIFY(!save->isEnabled());
        f.backend().stopHolding(u"PATCH"_s, f.path(u"a"_s));
        QVERIFY(f.sheetCloses<AdminAdCampaignSheet>());
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, f.path(u"a"_s)), 1);
        QCOMPARE(f.lastBody(u"PATCH"_s, f.path(u"a"_s)).value("is_active"), QJsonValue(true));
        // The card may change a little after the sheet has closed, so this is waited for and not
        // compared at once.
        QVERIFY(
            waitUntil([&] { return f.text(f.card(0), u"adminCampaignCardStatusText"_s) == u"APPROVED"_s; }));

        // The first sheet is gone, so the pointer is taken anew. Card 1 is the paused campaign.
        sheet = f.review(1);
        QVERIFY(sheet);
        // No segment is selected for "paused", and saving must not turn that into a status of its
        // own.
        QVERIFY(!testsupport::findChild<SegmentedControl>(sheet, u"adminCampaignSheetStatus"_s)->value());
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCampaignSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminAdCampaignSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, f.path(u"p"_s)).value("approval_status").toString(), u"paused"_s);
    }

    void refusalKeepsTheSheet()
    {
        Campaigns f;
        f.backend().on(u"GET"_s, campaignsPath, Reply::json(QJsonArray { campaign(u"a"_s, u"pending"_s) }));
        f.backend().on(u"PATCH"_s, f.path(u"a"_s), Reply::error(400, u"Fee is required."_s));
        QVERIFY(f.open());
        AdminAdCampaignSheet *sheet = f.review();
        QVERIFY(sheet);
        // Differs from the stored "pending", so a sheet that reset itself after the refusal would
        // be noticed below.
        f.segment(sheet, u"adminCampaignSheetStatus"_s, u"rejected"_s);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCampaignSheetSave"_s));
        // The message is looked for in the sheet itself, not on the list behind it.
        QVERIFY(waitUntil([&] { return message(sheet) == u"Fee is required."_s; }));
        QVERIFY(f.sheet<AdminAdCampaignSheet>());
        QCOMPARE(testsupport::findChild<SegmentedControl>(sheet, u"adminCampaignSheetStatus"_s)->value(),
                 std::optional<QString>(u"rejected"_s));
    }

    void statesOfTheList()
    {
        Campaigns f;
        f.backend().on(u"GET"_s, campaignsPath, Reply::json(QJsonArray { campaign(u"a"_s, u"approved"_s) }));
        // Nothing held yet: the section's own first load fails.
        QVERIFY(f.open([&] {
            // Used up by one request, so the retry below gets the standing reply with one
            // campaign.
            f.backend().once(u"GET"_s, campaignsPath, Reply::error(503, u"Campaigns are resting."_s));
        }));
        QCOMPARE(f.state(u"adminCampaigns"_s), PageStates::State::failed);
        click(f.find<NetworkErrorWidget>(u"adminCampaignsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminCampaigns"_s) == PageStates::State::content; }));
        // The only campaign is approved, so the tab of the rejected ones is empty although the
        // load succeeded.
        f.tab(3);
        QVERIFY(f.merchants().isEmpty());
        QVERIFY(f.shows(u"adminCampaignsTabEmpty"_s));
        QCOMPARE(f.find<QLabel>(u"adminCampaignsTabEmpty"_s)->text(), u"Nothing to show yet"_s);
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Campaigns f(locale, { 1280, 1000 });
        f.backend().on(
            u"GET"_s, campaignsPath,
            Reply::json(QJsonArray { campaign(u"a"_s, u"pending"_s),
                                     campaign(u"b"_s, u"approved"_s,
                                              { { "is_active", true }, { "review_notes", "Approved" } }) }));
        // Set before opening, so the screen is built in the theme that is to be pictured.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        // The list is pictured first, because the sheet opens in the same window. An empty result
        // counts as a failure.
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_ad_campaigns"_s, locale, dark).isEmpty());
        QVERIFY(f.review(0));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_ad_campaign_sheet"_s, locale, dark).isEmpty());
    }
};

// The .moc include below belongs at the end of the file: a Q_OBJECT class defined in a .cpp needs
// its generated code in the same translation unit, after the class.
KESTOVA_TEST(AdminAdCampaignsScreenTest)

} // namespace adminadcampaignsscreentest
#include "admin_ad_campaigns_screen_test.moc"
