// The administrator's campaign card: the approval chip's word, mark and colour for each
// status (and the server's own word for one it does not know), and what a pending
// campaign adds.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_campaign_card.h"
#include "uis/widgets/common/tone_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Binds a campaign card, reads its status chip back by object name and clicks the review button.
// Each data row pairs a status with the text, icon, tone and notice it must produce, and the test
// method runs once per row on a fresh card. The card is bound twice before anything is read, and
// both bindings feed one counter, so leftovers of the first binding show up as a wrong value.
class AdminCampaignCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusChipNamesTheStatusInItsColour_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("notice");
        QTest::newRow("pending") << u"pending"_s << u"PENDING"_s << u"hourglass_empty"_s << int(Tone::warning)
                                 << true;
        QTest::newRow("approved") << u"approved"_s << u"APPROVED"_s << u"check_circle"_s << int(Tone::success)
                                  << false;
        QTest::newRow("rejected") << u"rejected"_s << u"REJECTED"_s << u"cancel"_s << int(Tone::danger)
                                  << false;
        // Falls back to the look of pending, hourglass and warning tone, with the status in
        // capitals, yet without the notice: that belongs to the exact status, not to the tone.
        QTest::newRow("unknown: the server's word")
            << u"on_hold"_s << u"ON_HOLD"_s << u"hourglass_empty"_s << int(Tone::warning) << false;
    }

    void statusChipNamesTheStatusInItsColour()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(int, tone);
        QFETCH(bool, notice);
        AdminCampaignCard card;
        int reviews = 0;
        // A card the list binds again: the chip follows the status bound last.
        for (const QString &each : { u"approved"_s, status }) {
            AdminAdCampaignModel campaign;
            campaign.id = u"c1"_s;
            campaign.merchantName = u"Baghdad Silk"_s;
            campaign.approvalStatus = each;
            card.setCampaign(campaign, { AppLocalizations(u"en"_s), u"en"_s, [&reviews] { ++reviews; } });
        }
        card.resize(420, card.sizeHint().height());
        card.show();
        QCOMPARE(testsupport::findChild<QLabel>(&card, u"adminCampaignCardStatusText"_s)->text(), text);
        auto *mark
            = testsupport::findChild<QWidget>(&card, u"adminCampaignCardStatus"_s)->findChild<ToneIcon *>();
        // Stops the test here if the chip holds no icon, as the next lines dereference it.
        QVERIFY(mark);
        QCOMPARE(mark->name(), icon);
        QCOMPARE(int(mark->tone()), tone);
        QCOMPARE(testsupport::findChild<QWidget>(&card, u"adminCampaignCardNotice"_s)->isVisibleTo(&card),
                 notice);
        testsupport::click(testsupport::findChild<QPushButton>(&card, u"adminCampaignCardReview"_s));
        // One click must count once: had both bindings stayed connected, the shared counter would
        // read 2.
        QCOMPARE(reviews, 1);
    }
};

KESTOVA_TEST(AdminCampaignCardTest)
#include "admin_campaign_card_test.moc"
