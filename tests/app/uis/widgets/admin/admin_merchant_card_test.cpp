// The administrator's store card: the permissions in their colour, each one a way to the
// review; approval offered only to a store not yet approved, and not twice while it runs.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/pill.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_merchant_card.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shows a store card with recording callbacks, then clicks its parts and compares what was asked
// for. Card binds the store in its constructor, each callback appends one word to asked, and the
// two tests read pill colours, the approve button's state and that list. The callbacks hold a
// pointer to the Card, so it must stay where it was built while they can run.
struct Card
{
    AdminMerchantCard card;
    QStringList asked;

    Card(const QString &status, bool approving)
    {
        AdminMerchantModel merchant;
        merchant.id = u"m1"_s;
        merchant.storeNameEn = u"Baghdad Silk"_s;
        merchant.status = status;
        merchant.canAddProduct = true;
        merchant.canChatWithCustomer = false;
        merchant.canSellOnDebt = true;
        card.setMerchant(merchant,
                         { AppLocalizations(u"en"_s), u"en"_s, approving, [this] { asked.append(u"open"_s); },
                           [this] { asked.append(u"review"_s); }, [this] { asked.append(u"approve"_s); } });
        card.resize(420, card.sizeHint().height());
        card.show();
    }

    // Completes an object name from its suffix: Chat finds adminMerchantCardCanChat.
    Pill *can(const QString &what)
    {
        return testsupport::findChild<Pill>(&card, u"adminMerchantCardCan"_s + what);
    }
    QPushButton *approve()
    {
        return testsupport::findChild<QPushButton>(&card, u"adminMerchantCardApprove"_s);
    }
};

} // namespace

class AdminMerchantCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void permissionsShowTheirStateAndLeadToTheReview()
    {
        Card f(u"pending"_s, false);
        QCOMPARE(f.can(u"AddProduct"_s)->color(), toneColor(Tone::success));
        QCOMPARE(f.can(u"Chat"_s)->color(), toneColor(Tone::muted));
        QCOMPARE(f.can(u"SellOnDebt"_s)->color(), toneColor(Tone::success));
        // Clicks the permission that is off, so a muted pill must lead to the review as well.
        testsupport::click(f.can(u"Chat"_s));
        testsupport::click(testsupport::findChild<QPushButton>(&f.card, u"adminMerchantCardReview"_s));
        // The exact list matters: an extra open from the same clicks would fail the comparison.
        QCOMPARE(f.asked, (QStringList { u"review"_s, u"review"_s }));
    }

    void approvalIsOfferedOnceToAStoreNotApproved_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("approving");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("pending") << u"pending"_s << false << true << true;
        QTest::newRow("pending, approval on its way") << u"pending"_s << true << true << false;
        // A banned store gets the button too, so being approved, not merely being past pending, is
        // what hides it.
        QTest::newRow("banned") << u"banned"_s << false << true << true;
        // Hidden but still enabled: the two states are compared separately.
        QTest::newRow("approved") << u"approved"_s << false << false << true;
    }

    void approvalIsOfferedOnceToAStoreNotApproved()
    {
        QFETCH(QString, status);
        QFETCH(bool, approving);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        Card f(status, approving);
        QCOMPARE(f.approve()->isVisibleTo(&f.card), shown);
        QCOMPARE(f.approve()->isEnabled(), enabled);
        // Only a button that is shown and enabled is clicked; the other rows end with the two
        // comparisons above.
        if (!shown || !enabled)
            return;
        testsupport::click(f.approve());
        QCOMPARE(f.asked, QStringList { u"approve"_s });
    }
};

KESTOVA_TEST(AdminMerchantCardTest)
#include "admin_merchant_card_test.moc"
