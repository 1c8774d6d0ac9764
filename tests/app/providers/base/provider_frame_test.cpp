/*
 * Checks how a busy flag and the frame around one operation notify listeners, record failures and
 * pass them on. A holder object writes down its flag and error text at each notification, so most
 * tests compare a list such as "1/-", "0/-" with the expected order of events. The frame raises
 * the flag when it is built and lowers it by the time its scope ends, unless the flag was handed
 * over. A failure is treated between those two points.
 */
#include "fixtures/app_metatypes.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_frame.h"
#include "services/network/api_exception.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "utils/helpers/change_notifier.h"

#include <QTest>
#include <stdexcept>

using testsupport::SignalCounter;

Q_DECLARE_METATYPE(BusyFlag::Notify)

namespace {

// A provider with one flag and an error field, and what each notification showed.
struct Holder : ChangeNotifier
{
    explicit Holder(BusyFlag::Notify rule)
        : busy(*this, rule)
    {
        // The text is built at the moment of the signal, so an entry shows which error stood
        // beside the flag just then. Connecting in the constructor body means both members exist
        // before the first entry can be made.
        connect(this, &ChangeNotifier::changed, this, [this] {
            seen.append(
                QStringLiteral("%1/%2").arg(busy.value()).arg(errorMessage.value_or(QStringLiteral("-"))));
        });
    }
    BusyFlag busy;
    std::optional<QString> errorMessage;
    QStringList seen; // "busy/error" at each notification
};

enum class Outcome { completed, raised };

// One operation: a frame, then a failure treated by `rule`.
Outcome failingOperation(Holder &holder, OnFailure rule, bool withErrorField)
{
    // The frame lives inside this try block, so it is already destroyed when the outer catch runs.
    // The optional lets one of two constructors be picked while both cases share the code below.
    try {
        std::optional<ProviderFrame> frame;
        if (withErrorField)
            frame.emplace(holder.busy, holder.errorMessage);
        else
            frame.emplace(holder.busy);
        try {
            throw ApiException(QStringLiteral("Out of stock"), 409);
        } catch (...) {
            // Called inside the catch block because no exception is handed over: the frame has to
            // take the one in flight. Under a passing rule it leaves here and ends in the outer
            // catch.
            frame->fail(rule);
        }
    } catch (const ApiException &) {
        return Outcome::raised;
    }
    return Outcome::completed;
}

} // namespace

class ProviderFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void busyFlagNotifiesByItsRule()
    {
        Holder every(BusyFlag::Notify::everyCall);
        Holder changes(BusyFlag::Notify::onChange);
        for (Holder *holder : { &every, &changes }) {
            // The flag starts lowered, so this call changes nothing. Of the four calls only the
            // second and the last change the value, hence two entries under onChange and four
            // under everyCall.
            holder->busy.set(false);
            holder->busy.set(true);
            holder->busy.set(true);
            holder->busy.set(false);
        }
        QCOMPARE(every.seen.size(), 4);
        QCOMPARE(changes.seen, (QStringList { "1/-", "0/-" }));
    }

    void failureRules_data()
    {
        QTest::addColumn<OnFailure>("rule");
        QTest::addColumn<bool>("withErrorField");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<QStringList>("seen");
        // The old error is cleared with the start notification; the flag is down before
        // the failure reaches the caller.
        QTest::newRow("drop") << OnFailure::drop << true << false << QStringList { "1/-", "0/-" };
        QTest::newRow("record") << OnFailure::record << true << false
                                << QStringList { "1/-", "0/Out of stock" };
        QTest::newRow("pass") << OnFailure::pass << true << true << QStringList { "1/-", "0/-" };
        QTest::newRow("record and pass")
            << OnFailure::recordAndPass << true << true << QStringList { "1/-", "0/Out of stock" };
        // A provider without an error field keeps none: its old text is not touched either.
        QTest::newRow("record, no field")
            << OnFailure::record << false << false << QStringList { "1/old", "0/old" };
        // The frame was never given the error field, so "old" stays in both entries, yet the
        // failure is still raised.
        QTest::newRow("record and pass, no field")
            << OnFailure::recordAndPass << false << true << QStringList { "1/old", "0/old" };
    }

    void failureRules()
    {
        QFETCH(OnFailure, rule);
        QFETCH(bool, withErrorField);
        QFETCH(bool, raised);
        QFETCH(QStringList, seen);
        // With everyCall, lowering the flag twice would add a third entry, so the exact lists also
        // prove that it happens once.
        Holder holder(BusyFlag::Notify::everyCall);
        holder.errorMessage = QStringLiteral("old");
        const Outcome outcome = failingOperation(holder, rule, withErrorField);
        QCOMPARE(outcome == Outcome::raised, raised);
        QCOMPARE(holder.seen, seen);
        QVERIFY(!holder.busy.value());
    }

    void errorClearedAfterStartIsSeenWithTheNextNotification()
    {
        Holder holder(BusyFlag::Notify::everyCall);
        holder.errorMessage = QStringLiteral("old");
        {
            // Here the start notification goes out before the clearing and still shows "old"; the
            // empty error is first seen when the scope ends.
            ProviderFrame frame(holder.busy, holder.errorMessage, ProviderFrame::ErrorClearing::afterStart);
            QVERIFY(!holder.errorMessage);
        }
        QCOMPARE(holder.seen, (QStringList { "1/old", "0/-" }));
    }

    void ownTextIsRecorded()
    {
        Holder holder(BusyFlag::Notify::everyCall);
        {
            // A failure kept for later, treated outside its catch block.
            ProviderFrame frame(holder.busy, holder.errorMessage);
            const std::exception_ptr failure = std::make_exception_ptr(std::logic_error("x"));
            // No exception is being handled here, so the pointer is passed explicitly. The given
            // text is recorded instead of the exception's own "x".
            frame.fail(OnFailure::record, failure, QStringLiteral("Bad state: no products"));
        }
        QCOMPARE(holder.errorMessage, QStringLiteral("Bad state: no products"));
    }

    void overlappingOperationsOnAChangeFlag()
    {
        // The first to finish lowers the flag; the second one notifies only when it
        // changed something.
        Holder holder(BusyFlag::Notify::onChange);
        {
            ProviderFrame first(holder.busy);
            ProviderFrame second(holder.busy);
            ProviderFrame third(holder.busy);
            // The first frame raised the flag, "1/-", and lowers it here, "0/-". The second finds
            // it down but was marked as changed, so it adds another "0/-". The third, the repeated
            // finish and the destructors add nothing.
            first.finish();
            second.markChanged();
            second.finish();
            third.finish();
            first.finish();
        }
        QCOMPARE(holder.seen, (QStringList { "1/-", "0/-", "0/-" }));
    }

    void handedOverFrameLeavesTheFlag()
    {
        Holder holder(BusyFlag::Notify::everyCall);
        {
            ProviderFrame frame(holder.busy);
            // After this the frame's destructor no longer lowers the flag, so the only entry is
            // the one from the start.
            frame.handOver();
        }
        QVERIFY(holder.busy.value());
        QCOMPARE(holder.seen.size(), 1);
    }
};

KESTOVA_TEST(ProviderFrameTest)
#include "provider_frame_test.moc"
