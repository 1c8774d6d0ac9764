/*
 * Keeps one constant table per StatusKind and answers two questions from it: which label key a
 * code has and which mood. Both answers go through findStatusEntry, which takes the table from
 * entries and scans it for an exact match. The predicates further down do not read the tables;
 * they compare the status with literals or with the header's constants, so a renamed code must be
 * changed in both places. There is no mutable state, and apart from isArchived every comparison is
 * case-sensitive.
 */
#include "classes/enums/status_vocabulary.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

using enum StatusMood;

// The rows follow the order's flow because entries hands them out as they stand. Keep each code
// unique within its table: the search stops at the first match, so a second row with the same code
// would never be reached.
constexpr StatusEntry orderStatusEntries[] = {
    { u"placed", u"status_pending", waitingOnOthers },
    { u"confirmed", u"status_confirmed", waitingOnOthers },
    { u"ready_for_pickup", u"status_ready_for_pickup", waitingOnOthers },
    { u"out_for_delivery", u"status_out_for_delivery", inProgress },
    { u"handover_pending", u"status_handover_pending", inProgress },
    { u"delivered", u"status_delivered", done },
    { u"completed", u"status_completed", done },
    { u"canceled", u"status_canceled", failed },
};

constexpr StatusEntry paymentStatusEntries[] = {
    { u"pending", u"payment_status_pending", waitingOnOthers },
    { u"paid", u"payment_status_paid", done },
    { u"failed", u"payment_status_failed", failed },
    { u"refunded", u"payment_status_refunded", inProgress },
};

constexpr StatusEntry deliveryStatusEntries[] = {
    { u"pending", u"delivery_status_pending", waitingOnOthers },
    { u"processing", u"delivery_status_processing", waitingOnOthers },
    { u"in_transit", u"delivery_status_in_transit", inProgress },
    { u"handover_pending", u"delivery_status_handover_pending", inProgress },
    { u"delivered", u"delivery_status_delivered", done },
};

// The same code can carry a different mood per kind: ready_for_pickup is waitingOnOthers for an
// order but inProgress for a shipment, though both use the label status_ready_for_pickup.
constexpr StatusEntry shipmentStatusEntries[] = {
    { u"pending_assignment", u"shipment_status_pending_assignment", inProgress },
    { u"assigned", u"status_assigned", waitingOnOthers },
    { u"accepted", u"status_accepted", waitingOnOthers },
    { u"ready_for_pickup", u"status_ready_for_pickup", inProgress },
    { u"picked_up", u"status_picked_up", inProgress },
    { u"in_transit", u"status_in_transit", inProgress },
    { u"delivered", u"status_delivered", done },
    { u"completed", u"status_completed", done },
    { u"failed", u"status_failed", failed },
    { u"canceled", u"status_canceled", failed },
};

constexpr StatusEntry cashCollectionStatusEntries[] = {
    { u"pending_handover", u"cash_status_pending_handover", inProgress },
    { u"awaiting_confirmations", u"cash_status_awaiting_confirmations", inProgress },
    { u"customer_confirmed", u"cash_status_customer_confirmed", waitingOnOthers },
    { u"merchant_confirmed", u"cash_status_merchant_confirmed", waitingOnOthers },
    { u"completed", u"status_completed", done },
};

constexpr StatusEntry refundStatusEntries[] = {
    { u"requested", u"status_requested", inProgress },
    { u"approved", u"status_approved", done },
    { u"processed", u"status_processed", done },
    { u"rejected", u"status_rejected", failed },
};

// Two labels are shared with other tables: paid uses the payment table's key and failed the
// shipment table's, so a new wording for either also changes it there.
constexpr StatusEntry payoutStatusEntries[] = {
    { u"requested", u"status_requested", inProgress }, { u"processing", u"status_in_progress", inProgress },
    { u"paid", u"payment_status_paid", done },         { u"failed", u"status_failed", failed },
    { u"rejected", u"status_rejected", failed },
};

// Returns a pointer into a constant table, valid for the whole run, or nullptr for a code the kind
// does not list. The match is exact: "Placed" does not find placed.
const StatusEntry *findStatusEntry(StatusKind kind, const QString &code)
{
    for (const StatusEntry &entry : statusvocabulary::entries(kind)) {
        // The view measures the code up to its terminating zero, so no QString is built per row.
        if (code == QStringView(entry.code))
            return &entry;
    }
    return nullptr;
}

bool statusIsOneOf(const QString &status, std::initializer_list<QStringView> codes)
{
    for (QStringView code : codes) {
        if (status == code)
            return true;
    }
    return false;
}

} // namespace

namespace statusvocabulary {

// The spans refer to static arrays and may be kept. A new StatusKind needs its own case here, or
// its codes all read as unlisted.
std::span<const StatusEntry> entries(StatusKind kind)
{
    switch (kind) {
    case StatusKind::order:
        return orderStatusEntries;
    case StatusKind::payment:
        return paymentStatusEntries;
    case StatusKind::delivery:
        return deliveryStatusEntries;
    case StatusKind::shipment:
        return shipmentStatusEntries;
    case StatusKind::cashCollection:
        return cashCollectionStatusEntries;
    case StatusKind::refund:
        return refundStatusEntries;
    case StatusKind::payout:
        return payoutStatusEntries;
    }
    // Reached only when kind matches no case; the empty span makes findStatusEntry return nullptr,
    // so labels and moods take their fallbacks.
    return {};
}

QString labelKey(StatusKind kind, const QString &code)
{
    // Tested before the lookup: no table lists an empty code, so it would otherwise be labelled
    // status_unknown.
    if (code.isEmpty())
        return {};
    if (const StatusEntry *entry = findStatusEntry(kind, code))
        return QString::fromUtf16(entry->labelKey);
    return u"status_unknown"_s;
}

StatusMood mood(StatusKind kind, const QString &code)
{
    if (const StatusEntry *entry = findStatusEntry(kind, code))
        return entry->mood;
    // An empty code has no row either and ends here too: waitingOnOthers for an order, inProgress
    // for a refund.
    return kind == StatusKind::order ? StatusMood::waitingOnOthers : StatusMood::inProgress;
}

} // namespace statusvocabulary

namespace orderstatus {

bool isDelivered(const QString &status)
{
    return statusIsOneOf(status, { delivered, completed });
}

// Leaves out delivered, so a delivered order is both isDelivered and isOpen until it becomes
// completed, which is both isDelivered and isClosed.
bool isClosed(const QString &status)
{
    return statusIsOneOf(status, { completed, canceled });
}

bool isCompleted(const QString &status)
{
    return status == completed;
}

bool isCanceled(const QString &status)
{
    return status == canceled;
}

// As a plain negation, this also counts an empty or unlisted status as open.
bool isOpen(const QString &status)
{
    return !isClosed(status);
}

bool isNew(const QString &status)
{
    return statusIsOneOf(status, { placed, confirmed });
}

// Together with isNew, isDelivered and isCanceled this splits the eight order codes into groups
// that do not overlap.
bool isWithDelivery(const QString &status)
{
    return statusIsOneOf(status, { readyForPickup, outForDelivery, handoverPending });
}

bool isAwaitingHandover(const QString &status)
{
    return status == handoverPending;
}

} // namespace orderstatus

namespace paymentstatus {

bool isPaid(const QString &status)
{
    return status == u"paid";
}

// Wider than isPaid: "success" is true here and false there.
bool isSucceeded(const QString &status)
{
    return statusIsOneOf(status, { u"success", u"paid" });
}

bool isFailed(const QString &status)
{
    return status == u"failed";
}

bool isPending(const QString &status)
{
    return status == u"pending";
}

} // namespace paymentstatus

namespace shipmentstatus {

// Not the opposite of isFinished: picked_up, in_transit and any unlisted code are false in both.
bool isWaitingForPickup(const QString &status)
{
    return statusIsOneOf(status, { pendingAssignment, assigned, accepted, readyForPickup });
}

bool isFinished(const QString &status)
{
    return statusIsOneOf(status, { u"delivered", u"failed", u"canceled", u"completed" });
}

bool isFailed(const QString &status)
{
    return status == u"failed";
}

bool isAwaitingAssignment(const QString &status)
{
    return status == u"pending_assignment";
}

// Only the exact code counts; unlike orderstatus::isDelivered, completed gives false.
bool isDelivered(const QString &status)
{
    return status == u"delivered";
}

bool isAccepted(const QString &status)
{
    return status == u"accepted";
}

} // namespace shipmentstatus

namespace cashcollectionstatus {

bool isCompleted(const QString &status)
{
    return status == u"completed";
}

} // namespace cashcollectionstatus

namespace refundstatus {

bool isAwaitingDecision(const QString &status)
{
    return status == u"requested";
}

bool isApproved(const QString &status)
{
    return status == u"approved";
}

// Of the refund table's codes only rejected is left out; an empty status is not active either.
bool isActive(const QString &status)
{
    return statusIsOneOf(status, { u"requested", u"approved", u"processed" });
}

} // namespace refundstatus

namespace payoutstatus {

bool isPaid(const QString &status)
{
    return status == u"paid";
}

} // namespace payoutstatus

namespace reviewstatus {

bool isPending(const QString &status)
{
    return status == u"pending";
}

bool isApproved(const QString &status)
{
    return status == u"approved";
}

bool isRejected(const QString &status)
{
    return status == u"rejected";
}

// False for an empty or unlisted status, for which the three tests above are all false as well.
bool isKnown(const QString &status)
{
    return isPending(status) || isApproved(status) || isRejected(status);
}

} // namespace reviewstatus

namespace accountstatus {

bool isSuspended(const QString &status)
{
    return status == u"suspended";
}

bool isBanned(const QString &status)
{
    return status == u"banned";
}

bool isAvailable(const QString &status)
{
    return status == u"available";
}

bool isActive(const QString &status)
{
    return status == u"active";
}

} // namespace accountstatus

namespace conversationstatus {

bool isOpen(const QString &status)
{
    return status == u"open";
}

bool isClosed(const QString &status)
{
    return status == u"closed";
}

// "ARCHIVED" matches here, whereas isOpen and isClosed need the lower-case code.
bool isArchived(const QString &status)
{
    return status.compare(u"archived", Qt::CaseInsensitive) == 0;
}

} // namespace conversationstatus

namespace quoterequeststatus {

bool isResponded(const QString &status)
{
    return status == u"responded";
}

} // namespace quoterequeststatus
