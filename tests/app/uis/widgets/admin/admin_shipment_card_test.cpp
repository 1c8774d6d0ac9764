// The administrator's shipment card: who carries the shipment (or a warning that nobody
// does), the alert a failed shipment or a cash review raises and its colour, and the
// buttons that copy the tracking code and open the shipment.
#include "fixtures/pixel_checks.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/pill.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_shipment_card.h"
#include "uis/widgets/common/tone_icon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a shipment record, binds it to a card and checks the card's parts by object name. The
// record starts as a cash order with the given status and no carrier; a test changes the fields it
// is about and then hands the record to Card, which binds it once in its constructor, so those
// fields must be set first. A click on the manage button lands in managed as a shipment id.
AdminShipmentModel shipment(const QString &status)
{
    AdminShipmentModel shipment;
    shipment.id = u"sh-1"_s;
    shipment.trackingCode = u"KST-100200"_s;
    shipment.currentStatus = status;
    shipment.merchantName = u"Baghdad Silk"_s;
    shipment.customerName = u"Zainab Ali"_s;
    shipment.paymentMethod = u"cash_on_delivery"_s;
    shipment.paymentStatus = u"pending"_s;
    shipment.grandTotalMinor = 12000;
    return shipment;
}

// Holds the card with the ids its callback reports. The callback captures this, so a Card must
// stay at one address while it is in use.
struct Card
{
    AdminShipmentCard card;
    QStringList managed;

    explicit Card(const AdminShipmentModel &record)
    {
        card.setShipment(record,
                         { AppLocalizations(u"en"_s), u"en"_s, [this](QString id) { managed.append(id); } });
        card.resize(420, card.sizeHint().height());
        card.show();
        // Runs the events that show() queued, such as layout, before a test reads or grabs
        // anything.
        QCoreApplication::processEvents();
    }

    QWidget *part(const QString &name)
    {
        return testsupport::findChild<QWidget>(&card, u"adminShipmentCard"_s + name);
    }
    // The named part must be a QLabel, because the result of the cast is used at once.
    QString text(const QString &name) { return qobject_cast<QLabel *>(part(name))->text(); }
    // Asks relative to the card, so the answer does not depend on whether the window itself is on
    // screen.
    bool shown(const QString &name) { return part(name)->isVisibleTo(&card); }
};

} // namespace

class AdminShipmentCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assignmentNamesTheCarrierOrWarns_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("icon");
        // Both names are given, and the driver wins over the company.
        QTest::newRow("a driver") << u"Ali Hassan"_s << u"Najma"_s << u"Driver: Ali Hassan"_s
                                  << u"local_shipping"_s;
        QTest::newRow("a company only")
            << QString() << u"Najma"_s << u"Delivery company: Najma"_s << u"local_shipping"_s;
        QTest::newRow("nobody") << QString() << QString() << u"Unassigned"_s << u"warning_amber"_s;
    }

    void assignmentNamesTheCarrierOrWarns()
    {
        QFETCH(QString, driver);
        QFETCH(QString, company);
        QFETCH(QString, shown);
        QFETCH(QString, icon);
        AdminShipmentModel record = shipment(u"assigned"_s);
        record.driverName = driver;
        record.orderCompanyName = company;
        Card f(record);
        const QString line = f.text(u"Assignment"_s);
        // Compares what follows the first separator: "Driver: Ali Hassan" gives "Ali Hassan".
        // "Unassigned" has no separator and gives an empty text, which any line contains, so that
        // row is decided by the exact comparison below.
        QVERIFY2(line.contains(shown.section(u": "_s, 1)), qPrintable(line));
        const AppLocalizations texts(u"en"_s);
        if (!driver.isEmpty())
            QVERIFY(line.startsWith(texts.t(u"admin_driver"_s)));
        else if (!company.isEmpty())
            QVERIFY(line.startsWith(texts.t(u"order_company"_s)));
        else
            QCOMPARE(line, texts.t(u"admin_unassigned"_s));
        // Looks through all icons of the card, so this proves the mark is there, not where it
        // stands.
        const QList<ToneIcon *> mark = f.card.findChildren<ToneIcon *>();
        const bool found
            = std::any_of(mark.begin(), mark.end(), [&](ToneIcon *each) { return each->name() == icon; });
        QVERIFY(found);
    }

    // A cash review alone is amber; a failure, with or without one, red; nothing to say,
    // no alert.
    void alertShowsWhatWentWrongInItsColour_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("failedReason");
        QTest::addColumn<bool>("cashWaiting");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("fill"); // "" when there is no alert
        QTest::newRow("on its way") << u"in_transit"_s << QString() << false << QStringList {} << QString();
        QTest::newRow("failed") << u"failed"_s << u"customer_unreachable"_s << false
                                << QStringList { u"FailedReason"_s, u"NeedsRecovery"_s } << u"danger"_s;
        QTest::newRow("delivered, cash to review")
            << u"delivered"_s << QString() << true << QStringList { u"NeedsCod"_s } << u"warning"_s;
        QTest::newRow("delivered, cash reviewed")
            << u"delivered"_s << QString() << false << QStringList {} << QString();
    }

    void alertShowsWhatWentWrongInItsColour()
    {
        QFETCH(QString, status);
        QFETCH(QString, failedReason);
        QFETCH(bool, cashWaiting);
        QFETCH(QStringList, lines);
        QFETCH(QString, fill);
        AdminShipmentModel record = shipment(status);
        record.failedReason = failedReason;
        record.codCashCollected = cashWaiting;
        // Pending in every row, so the two delivered rows differ only in codCashCollected, which
        // alone turns the cash line and the amber alert on.
        record.codCollectionStatus = u"pending"_s;
        Card f(record);
        for (const QString &line :
             { u"FailedReason"_s, u"ExceptionCode"_s, u"NeedsRecovery"_s, u"NeedsCod"_s })
            QCOMPARE(f.shown(line), lines.contains(line));
        // The box that is hidden and coloured is the parent of the named part.
        QWidget *alert = f.part(u"Alert"_s)->parentWidget();
        QCOMPARE(alert->isVisibleTo(&f.card), !fill.isEmpty());
        if (fill.isEmpty())
            return;
        const QImage painted = alert->grab().toImage();
        const QColor danger = toneColor(Tone::dangerTint);
        const QColor warning = toneColor(Tone::warningTint);
        // Checks both tints: the failed row needs the danger tint present and the warning tint
        // absent, the cash row the reverse.
        QCOMPARE(hasPixelNear(painted, fill == u"danger" ? danger : warning, 6), true);
        QCOMPARE(hasPixelNear(painted, fill == u"danger" ? warning : danger, 6), false);
    }

    void codeCopiesAndManageOpensTheShipment()
    {
        Card f(shipment(u"assigned"_s));
        // Emptied first, so a code left by an earlier copy cannot pass the test.
        QGuiApplication::clipboard()->clear();
        testsupport::click(f.part(u"Code"_s));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"KST-100200"_s);
        testsupport::click(f.part(u"Manage"_s));
        // The callback gets the shipment's id, not its tracking code.
        QCOMPARE(f.managed, QStringList { u"sh-1"_s });
    }
};

KESTOVA_TEST(AdminShipmentCardTest)
#include "admin_shipment_card_test.moc"
