// The order and refund status chips and the order's event timeline: which colour and
// label each status code gets, in both looks; the timeline's rows in the order given,
// the substitute row for an order without events, the connector between dots, and
// times shown in local time with English month names whatever the language.
#include "classes/models/order/order_status_event_model.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A page in `locale`, as the application window provides it.
struct OrderWidgetsPage
{
    QWidget widget;
    QVBoxLayout *layout = new QVBoxLayout(&widget);

    explicit OrderWidgetsPage(const QString &locale) { AppLocalizations::provide(&widget, locale); }

    void switchLanguage(const QString &locale)
    {
        AppLocalizations::provide(&widget, locale);
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&widget, &changed);
    }
};

OrderStatusEventModel statusEvent(const QString &status, const QString &at, const QString &actor = {},
                                  const QString &note = {})
{
    return OrderStatusEventModel::fromJson(QJsonObject {
        { "to_status", status }, { "actor_name", actor }, { "note", note }, { "created_at", at } });
}

QStringList texts(const QWidget *timeline, const QString &part)
{
    QStringList found;
    for (const QWidget *row : timeline->findChildren<QWidget *>(u"orderTimelineRow"_s)) {
        if (auto *label = row->findChild<QLabel *>(part))
            found.append(label->text());
        else
            found.append(u"-"_s);
    }
    return found;
}

QList<bool> connectors(const QWidget *timeline)
{
    QList<bool> found;
    for (const QWidget *marker : timeline->findChildren<QWidget *>(u"orderTimelineMarker"_s))
        found.append(marker->property("connector").toBool());
    return found;
}

} // namespace

class OrderWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    // Each status chip's colour and label per code, the same colours in both looks: the
    // text in the colour, the fill at 10 %.
    void statusChip_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("label");
        const auto order = [](const char *name) -> QTestData & { return QTest::newRow(name) << false; };
        order("order completed") << "completed" << QColor(0x4CAF7D) << "Completed";
        order("order delivered") << "delivered" << QColor(0x4CAF7D) << "Delivered";
        order("order handover pending")
            << "handover_pending" << QColor(0xE8A020) << "Delivered, awaiting your confirmation";
        order("order out for delivery") << "out_for_delivery" << QColor(0xE8A020) << "On-deliver";
        order("order canceled") << "canceled" << QColor(0xDC5050) << "Canceled";
        order("order placed") << "placed" << QColor(0xC9A84C) << "Placed";
        order("order confirmed") << "confirmed" << QColor(0xC9A84C) << "Processing";
        order("order ready for pickup") << "ready_for_pickup" << QColor(0xC9A84C) << "Ready for pickup";
        order("order empty") << "" << QColor(0xC9A84C) << "";
        order("order unknown code") << "on_hold" << QColor(0xC9A84C) << "Unknown status";
        // Codes compare exactly: another case is an unknown code.
        order("order other case") << "Completed" << QColor(0xC9A84C) << "Unknown status";
        const auto refund = [](const char *name) -> QTestData & { return QTest::newRow(name) << true; };
        refund("refund requested") << "requested" << QColor(0xE8A020) << "requested";
        refund("refund approved") << "approved" << QColor(0x4CAF7D) << "approved";
        refund("refund processed") << "processed" << QColor(0x4CAF7D) << "processed";
        refund("refund rejected") << "rejected" << QColor(0xDC5050) << "rejected";
        refund("refund empty") << "" << QColor(0xE8A020) << "";
        refund("refund unknown code") << "on_hold" << QColor(0xE8A020) << "Unknown status";
    }

    void statusChip()
    {
        QFETCH(bool, refund);
        QFETCH(QString, status);
        QFETCH(QColor, colour);
        QFETCH(QString, label);
        for (const bool dark : { true, false }) {
            darkModeActive = dark;
            AppTheme::apply(u"en"_s);
            OrderWidgetsPage page(u"en"_s);
            StatusChip *chip = refund ? static_cast<StatusChip *>(new RefundStatusChip(status))
                                      : new OrderStatusChip(status);
            page.layout->addWidget(chip);
            page.widget.show();
            QCOMPARE(chip->text(), label);
            QCOMPARE(chip->color(), colour);
            QColor fill = colour;
            fill.setAlphaF(0.10f);
            QCOMPARE(chip->background(), fill);
        }
    }

    // A chip and a timeline made while the page was Arabic read English after the switch,
    // without being set again.
    void labelsFollowTheLanguage()
    {
        OrderWidgetsPage page(u"ar"_s);
        auto *chip = new OrderStatusChip(u"delivered"_s);
        auto *refund = new RefundStatusChip(u"rejected"_s);
        auto *timeline = new OrderEventTimeline({ statusEvent(u"placed"_s, u"2026-03-05T09:07:00Z"_s) }, {});
        page.layout->addWidget(chip);
        page.layout->addWidget(refund);
        page.layout->addWidget(timeline);
        page.widget.show();
        QCOMPARE(chip->text(), u"تم التسليم"_s);
        QCOMPARE(refund->text(), u"تم الرفض"_s);
        QCOMPARE(texts(timeline, u"orderTimelineStatus"_s), QStringList { u"طلب جديد"_s });

        page.switchLanguage(u"en"_s);
        QCOMPARE(chip->text(), u"Delivered"_s);
        QCOMPARE(refund->text(), u"rejected"_s);
        QCOMPARE(texts(timeline, u"orderTimelineStatus"_s), QStringList { u"Placed"_s });
    }

    // Rows keep the server's order, unsorted; only the last has no line below its dot;
    // actor and note show only when present.
    void timelineRowsInTheOrderGiven()
    {
        OrderWidgetsPage page(u"en"_s);
        auto *timeline = new OrderEventTimeline;
        page.layout->addWidget(timeline);
        timeline->setEvents(
            { statusEvent(u"delivered"_s, u"2026-03-07T12:00:00Z"_s, u"Ali Driver"_s),
              statusEvent(u"placed"_s, u"2026-03-05T09:07:00Z"_s, {}, u"Call before coming"_s),
              statusEvent(u"confirmed"_s, u"2026-03-06T10:30:00Z"_s, u"Baghdad Fabrics"_s, u"Packed"_s) },
            u"canceled"_s);
        page.widget.show();
        QCOMPARE(timeline->rowCount(), 3);
        QCOMPARE(texts(timeline, u"orderTimelineStatus"_s),
                 (QStringList { u"Delivered"_s, u"Placed"_s, u"Processing"_s }));
        QCOMPARE(texts(timeline, u"orderTimelineActor"_s),
                 (QStringList { u"Ali Driver"_s, u"-"_s, u"Baghdad Fabrics"_s }));
        QCOMPARE(texts(timeline, u"orderTimelineNote"_s),
                 (QStringList { u"-"_s, u"Call before coming"_s, u"Packed"_s }));
        QCOMPARE(connectors(timeline), (QList<bool> { true, true, false }));

        // A new list replaces the rows.
        timeline->setEvents({ statusEvent(u"placed"_s, u"2026-03-05T09:07:00Z"_s) }, {});
        QCOMPARE(timeline->rowCount(), 1);
        QCOMPARE(connectors(timeline), QList<bool> { false });
    }

    // No events: one row for the present status at the present time, nothing else.
    void timelineWithoutEventsShowsThePresentStatus()
    {
        OrderWidgetsPage page(u"en"_s);
        const QDateTime before = QDateTime::currentDateTime();
        auto *timeline = new OrderEventTimeline({}, u"confirmed"_s);
        const QDateTime after = QDateTime::currentDateTime();
        page.layout->addWidget(timeline);
        page.widget.show();
        QCOMPARE(timeline->rowCount(), 1);
        QCOMPARE(texts(timeline, u"orderTimelineStatus"_s), QStringList { u"Processing"_s });
        QCOMPARE(texts(timeline, u"orderTimelineActor"_s), QStringList { u"-"_s });
        QCOMPARE(texts(timeline, u"orderTimelineNote"_s), QStringList { u"-"_s });
        QCOMPARE(connectors(timeline), QList<bool> { false });
        const QString shown = texts(timeline, u"orderTimelineTime"_s).constFirst();
        QVERIFY2(shown == OrderEventTimeline::formatTime(before)
                     || shown == OrderEventTimeline::formatTime(after),
                 qPrintable(shown));
    }

    // The test run's zone is Asia/Baghdad (UTC+3): a UTC evening is the next morning
    // there, in English month names and an upper-case AM/PM in every language.
    void timesInLocalTimeWithEnglishMonths_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ar, past midnight") << "ar"
                                           << "2026-03-05T21:07:00Z"
                                           << "Mar 6, 12:07 AM";
        QTest::newRow("ckb, afternoon") << "ckb"
                                        << "2026-12-31T11:45:00Z"
                                        << "Dec 31, 2:45 PM";
        QTest::newRow("en, offset given") << "en"
                                          << "2026-07-01T08:00:00+01:00"
                                          << "Jul 1, 10:00 AM";
    }

    void timesInLocalTimeWithEnglishMonths()
    {
        QFETCH(QString, locale);
        QFETCH(QString, at);
        QFETCH(QString, shown);
        OrderWidgetsPage page(locale);
        auto *timeline = new OrderEventTimeline({ statusEvent(u"placed"_s, at) }, {});
        page.layout->addWidget(timeline);
        page.widget.show();
        QCOMPARE(texts(timeline, u"orderTimelineTime"_s), QStringList { shown });
    }
};

KESTOVA_TEST(OrderWidgetsTest)
#include "order_widgets_test.moc"
