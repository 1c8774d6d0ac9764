#pragma once

#include <QString>
#include <span>

// The status codes the server sends for orders, payments, deliveries, shipments, cash
// collections, refunds and payouts, each kind in one table: the code, the translation
// key of its label and how it reads at a glance. Screens never compare a status with a
// text: they ask the record (OrderModel::isDelivered, ...) or these tables, so a code
// means the same on every page.
enum class StatusKind {
    order,
    payment,
    delivery,
    shipment,
    cashCollection,
    refund,
    payout,
};

// How a status reads at a glance, the same on every page. The interface gives each a
// colour: done in green, waitingOnOthers in gold, inProgress in amber, failed in red.
enum class StatusMood {
    done, // finished, delivered, paid, approved
    waitingOnOthers, // placed, assigned: someone else acts next
    inProgress, // under way or waiting for a step to be taken
    failed, // failed, canceled, rejected
};

struct StatusEntry
{
    const char16_t *code;
    const char16_t *labelKey;
    StatusMood mood;
};

namespace statusvocabulary {

// Every code of a kind the program knows, in the order of its flow.
std::span<const StatusEntry> entries(StatusKind kind);

// The translation key of a code's label: the code's own for a listed code, "" for an
// empty code and "status_unknown" for any other, so a raw code never reaches the screen.
QString labelKey(StatusKind kind, const QString &code);

// The mood of a code; a code the kind does not list reads as its kind's default (an
// order as waiting on others, everything else as in progress).
StatusMood mood(StatusKind kind, const QString &code);

} // namespace statusvocabulary

// The order's flow: placed -> confirmed -> ready_for_pickup -> out_for_delivery ->
// handover_pending (cash on delivery) or delivered -> completed; canceled on the way.
namespace orderstatus {

inline constexpr QStringView placed = u"placed";
inline constexpr QStringView confirmed = u"confirmed";
inline constexpr QStringView readyForPickup = u"ready_for_pickup";
inline constexpr QStringView outForDelivery = u"out_for_delivery";
inline constexpr QStringView handoverPending = u"handover_pending";
inline constexpr QStringView delivered = u"delivered";
inline constexpr QStringView completed = u"completed";
inline constexpr QStringView canceled = u"canceled";

// The goods reached the customer: delivered or completed.
bool isDelivered(const QString &status);
// Nothing more happens to the order: completed or canceled.
bool isClosed(const QString &status);
bool isCompleted(const QString &status);
bool isCanceled(const QString &status);
// Still moving: neither completed nor canceled.
bool isOpen(const QString &status);
// Waiting for the store to accept it or to hand it over: placed or confirmed.
bool isNew(const QString &status);
// With the delivery: ready_for_pickup, out_for_delivery or handover_pending.
bool isWithDelivery(const QString &status);
bool isAwaitingHandover(const QString &status);

} // namespace orderstatus

namespace paymentstatus {

bool isPaid(const QString &status);
// The gateway's word for a finished payment ("success") or the order's ("paid").
bool isSucceeded(const QString &status);
bool isFailed(const QString &status);
bool isPending(const QString &status);

} // namespace paymentstatus

// A shipment waits in the queue (pending_assignment, assigned, accepted,
// ready_for_pickup), is under way (picked_up, in_transit) or is finished (delivered,
// failed, canceled, completed).
namespace shipmentstatus {

inline constexpr QStringView pendingAssignment = u"pending_assignment";
inline constexpr QStringView assigned = u"assigned";
inline constexpr QStringView accepted = u"accepted";
inline constexpr QStringView readyForPickup = u"ready_for_pickup";
inline constexpr QStringView pickedUp = u"picked_up";
inline constexpr QStringView inTransit = u"in_transit";
inline constexpr QStringView delivered = u"delivered";
inline constexpr QStringView failed = u"failed";

// In the queue: not yet picked up (pending_assignment, assigned, accepted, ready_for_pickup).
bool isWaitingForPickup(const QString &status);
bool isFinished(const QString &status);
bool isFailed(const QString &status);
bool isAwaitingAssignment(const QString &status);
bool isDelivered(const QString &status);
bool isAccepted(const QString &status);

} // namespace shipmentstatus

namespace cashcollectionstatus {

bool isCompleted(const QString &status);

} // namespace cashcollectionstatus

namespace refundstatus {

// Waiting for the store's or the administrator's decision.
bool isAwaitingDecision(const QString &status);
bool isApproved(const QString &status);
// Requested, approved or processed: a request that still holds.
bool isActive(const QString &status);

} // namespace refundstatus

namespace payoutstatus {

bool isPaid(const QString &status);

} // namespace payoutstatus

// A decision under review: a merchant, its identity papers, an advertisement or a
// driver's application is "pending", "approved" or "rejected".
namespace reviewstatus {

bool isPending(const QString &status);
bool isApproved(const QString &status);
bool isRejected(const QString &status);
// One of the three.
bool isKnown(const QString &status);

} // namespace reviewstatus

// An account's standing: a merchant or a driver may be "suspended" or "banned"; a driver
// at work is "available", "busy" or "offline".
namespace accountstatus {

bool isSuspended(const QString &status);
bool isBanned(const QString &status);
bool isAvailable(const QString &status);
bool isActive(const QString &status);

} // namespace accountstatus

// A support ticket is "open", "resolved" or "closed"; a chat room "open", "closed" or
// "archived".
namespace conversationstatus {

bool isOpen(const QString &status);
bool isClosed(const QString &status);
// Compared without case: the chat server writes it either way.
bool isArchived(const QString &status);

} // namespace conversationstatus

// A customer's quote request is "pending", "responded" or "closed".
namespace quoterequeststatus {

bool isResponded(const QString &status);

} // namespace quoterequeststatus
