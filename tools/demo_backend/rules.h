/*
 * Holds the status rules of the demo backend as constant arrays of text rows, with no functions
 * and nothing that changes at run time. A row is read from its start status, through the
 * condition, actor and request, to the resulting status, and a further row can start from that
 * result. Order, shipment and cash are three views of one delivery: the driver's "status=delivered
 * cod_cash_collected=true" request stands in orderRules, shipmentRules and cashRules, moving a
 * different status in each. The tables are tied by the wording of their rows alone, so a change to
 * such a request or its outcome has to be made in each view.
 */
#pragma once

// The demo backend's rules, one table per record kind that has a status: from a status,
// who acts and what they ask, to the new status (or "refused", answered with a message
// the screens show), what else changes and who is told. The route files carry them out;
// tests/tools/demo_backend/marketplace_rules_test.cpp walks the rows through the HTTP
// interface.
//
// An action is the request as a client sends it: "METHOD path key=value ...", with
// {order}, {shipment}, {driver}, {company}, {tracking} and {items} standing for the
// record at hand. Actors: customer, merchant (the store's owner), order_company, driver,
// admin. Notices name who is told: "kind -> reader", where the reader is one of the
// actors or "applicant"; a row without notices tells nobody.

namespace demo::rules {

// A plain aggregate, filled by position. All eight members have the same type, so swapping two of
// them, or adding one in the middle, still compiles and silently changes what the rows mean. A
// comma lost between two strings also compiles: the neighbours join into one literal, later values
// move up a place and the last member becomes a null pointer. The rows therefore spell out all
// eight values and write "" where there is nothing to say. The pointers refer to string literals,
// which live as long as the program and are not freed; compare them by content, since == compares
// addresses.
struct Rule
{
    // The part before the dot names the table's record kind, and it is needed because short names
    // repeat: "order.failed", "shipment.failed" and "payout.failed" are three different rows. The
    // ids are unique across all the tables, but nothing in the type enforces that, so check for a
    // clash when adding a row. The name is no guide to the outcome: "refund.processed" succeeds,
    // while "refund.processed_stays" is a refusal.
    const char *id; // "<kind>.<name>"
    // A status of this table's own record kind, so the same word can mean different things:
    // "pending" starts rows for stores, identity reviews, campaigns and quotes. It is not a key
    // either, as five order rows start at "placed". A start may be reachable only through another
    // table: "order.finished_stays" needs a "completed" order, yet no order row ends there. The
    // way leads through "cash.receipt" and then "cash.store_confirms", whose effect completes the
    // order. Paths can also loop: "order.failed" goes from out_for_delivery back to
    // ready_for_pickup, where "order.picked_up" can start again.
    const char *from;
    // Prose for a reader, not an expression, so whoever walks a row has to bring the record into
    // that condition first. It can decide the result alone: from ready_for_pickup, the merchant's
    // status=out_for_delivery is refused when "a driver has the shipment" and accepted when "the
    // store delivers itself", with start, actor and request all equal. An empty value does not
    // promise that the row fits every record: "order.handed_over" leaves it empty, though its
    // effect speaks of a cash order. Missing documents show up here in storeRules, but as the
    // start "none" in kycRules.
    const char *when; // the condition that tells rows with the same start apart ("" for none)
    // The one who sends the request, which has to agree with the start of the path: merchant/,
    // driver/ and admin/ match the actor's name, order_company is written order-company/ in the
    // path, and a customer's paths have no such prefix (orders/, order-requests/, support/). The
    // actor matters even when start and result are the same. A refund going from requested to
    // approved tells only the customer when the administrator does it, but also tells the
    // administrator when the merchant does. "applicant" does not occur here, only as a reader of
    // notices.
    const char *actor;
    // Spaces separate the method, the path and each key=value pair, so a literal value must not
    // contain one; the sample notes and messages are single words for that reason. Split before
    // filling in {name}, or a name with a space falls apart. Long requests are two adjacent
    // literals that the compiler joins, and the space ending the first is part of the request:
    // without it, "pickup_code={tracking} " and "verified_item_count={items}" would become a
    // single pair. A pair may end at its equals sign, which sends an empty text: "response_notes="
    // is refused with status=responded but accepted with status=closed.
    const char *action;
    // Apart from "refused", this is the status of the table's own record after the request, which
    // need not be the status the request names. The driver's status=failed makes the shipment
    // failed but the order ready_for_pickup, and status=delivered makes a cash order
    // handover_pending. A result equal to the start is still a success, as in
    // "order.assign_company" (placed to placed) or "quote.answer_again" (responded to responded).
    // "refused" is a marker, not a status, so no row starts from it; do not confuse it with
    // "rejected", a real status that an accepted request leads to.
    const char *to; // "refused": answered with a 4xx and a message
    // Free text on what changes besides the status; in a refused row it mostly gives the reason or
    // the way forward instead. It is where the tables meet: "order.ready" says that an assigned or
    // accepted shipment becomes ready too, and "shipment.ready_before_accept" and "shipment.ready"
    // are those two cases seen from the shipment. It also carries the money rules. With
    // amount_minor=10000, "payout.request" holds 10000, "payout.paid" takes it out of the held
    // money for good, and "payout.failed" or "payout.rejected" returns it to the available
    // balance, so each amount leaves the hold once.
    const char *effects;
    // Split at the commas first, then at " -> ": "refund.ask" gives refund_requested for the
    // merchant and admin_refund_requested for the administrator, so two readers of one event can
    // get different kinds. Refused rows leave this empty, and no row names its own actor as a
    // reader, since the sender already has the answer to the request. A kind need not tell the
    // outcome: payout_decided goes out for processing, paid, failed and rejected alike. In the
    // ticket, campaign and brand tables it is empty throughout.
    const char *notices; // "kind -> reader", comma separated
};

// Orders ("status"). A store moves its order one step at a time; a cash order is then
// completed by the cash confirmations (cashRules).
inline constexpr Rule orderRules[] = {
    { "order.confirm", "placed", "", "merchant", "PATCH merchant/orders/{order}/status/ status=confirmed",
      "confirmed", "a delivered order gets its shipment (pending_assignment)",
      "order_status_changed -> customer" },
    { "order.skip", "placed", "", "merchant", "PATCH merchant/orders/{order}/status/ status=completed",
      "refused", "the store takes one step at a time", "" },
    { "order.assign_company", "placed", "", "merchant",
      "PATCH merchant/orders/{order}/assign-driver/ order_company_id={company} driver_fee_minor=2500",
      "placed", "the shipment is made and handed to the company (pending_assignment)",
      "company_shipment_assigned -> order_company" },
    { "order.assign_self", "confirmed", "", "merchant",
      "PATCH merchant/orders/{order}/assign-driver/ driver_id=self driver_fee_minor=0", "confirmed",
      "the store delivers itself: its shipment is accepted, without a driver", "" },
    { "order.receipt_too_early", "placed", "", "customer", "POST orders/{order}/confirm-receipt/", "refused",
      "not handed over yet", "" },
    { "order.cancel", "placed", "", "merchant", "PATCH merchant/orders/{order}/status/ status=canceled",
      "canceled", "its shipment is canceled", "order_canceled -> customer, driver_order_canceled -> driver" },
    { "order.ready", "confirmed", "", "merchant",
      "PATCH merchant/orders/{order}/status/ status=ready_for_pickup", "ready_for_pickup",
      "an assigned or accepted shipment is ready for pickup too",
      "order_status_changed -> customer, driver_shipment_status_changed -> driver" },
    { "order.driver_moves_it", "ready_for_pickup", "a driver has the shipment", "merchant",
      "PATCH merchant/orders/{order}/status/ status=out_for_delivery", "refused",
      "the driver moves the order on", "" },
    { "order.store_sets_out", "ready_for_pickup", "the store delivers itself", "merchant",
      "PATCH merchant/orders/{order}/status/ status=out_for_delivery", "out_for_delivery",
      "the store's shipment is in transit", "order_status_changed -> customer" },
    { "order.picked_up", "ready_for_pickup", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=picked_up pickup_code={tracking} "
      "verified_item_count={items}",
      "out_for_delivery", "the shipment is picked up", "order_status_changed -> customer" },
    { "order.failed", "out_for_delivery", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=failed exception_code=customer_not_home",
      "ready_for_pickup", "the parcel waits to be picked up again", "order_status_changed -> customer" },
    { "order.admin_moves_shipment", "ready_for_pickup", "", "admin",
      "PATCH admin/shipments/{shipment}/ current_status=in_transit", "out_for_delivery",
      "the order follows the shipment", "order_status_changed -> customer" },
    { "order.handed_over", "out_for_delivery", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=delivered cod_cash_collected=true "
      "receiver_name=Zainab",
      "handover_pending", "a cash order's cash collection awaits the confirmations",
      "cod_handover_pending -> customer, merchant_order_status_updated -> merchant" },
    { "order.cash_not_delivered", "out_for_delivery", "cash on delivery", "merchant",
      "PATCH merchant/orders/{order}/status/ status=delivered", "refused",
      "a cash order is handed over, not delivered", "" },
    { "order.store_hands_over", "out_for_delivery", "the store delivers itself", "merchant",
      "PATCH merchant/orders/{order}/status/ status=handover_pending", "handover_pending",
      "the store's shipment is delivered with the cash taken", "cod_handover_pending -> customer" },
    { "order.finished_stays", "completed", "", "merchant",
      "PATCH merchant/orders/{order}/status/ status=canceled", "refused", "a finished order stays", "" },
};

// Shipments ("current_status").
inline constexpr Rule shipmentRules[] = {
    { "shipment.company_assigns", "pending_assignment", "", "order_company",
      "PATCH order-company/shipments/{shipment}/assign-driver/ driver_id={driver} driver_fee_minor=2000",
      "assigned", "the driver's open work", "driver_shipment_assigned -> driver" },
    { "shipment.store_delivers", "pending_assignment", "", "merchant",
      "PATCH merchant/orders/{order}/assign-driver/ driver_id=self driver_fee_minor=0", "accepted",
      "no driver; the store moves it with the order", "" },
    { "shipment.too_early", "assigned", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=delivered", "refused", "accept and pick up first",
      "" },
    { "shipment.accept", "assigned", "", "driver", "PATCH driver/shipments/{shipment}/accept/", "accepted",
      "", "merchant_shipment_status_changed -> merchant" },
    { "shipment.reassign_accepted", "accepted", "", "order_company",
      "PATCH order-company/shipments/{shipment}/assign-driver/ driver_id={driver} driver_fee_minor=2000",
      "assigned", "a reassignment starts again from assigned", "driver_shipment_assigned -> driver" },
    { "shipment.ready", "accepted", "", "merchant",
      "PATCH merchant/orders/{order}/status/ status=ready_for_pickup", "ready_for_pickup",
      "the order is ready for pickup", "driver_shipment_status_changed -> driver" },
    { "shipment.ready_before_accept", "assigned", "", "merchant",
      "PATCH merchant/orders/{order}/status/ status=ready_for_pickup", "ready_for_pickup",
      "the order is ready for pickup", "driver_shipment_status_changed -> driver" },
    { "shipment.accept_when_ready", "ready_for_pickup", "not accepted yet", "driver",
      "PATCH driver/shipments/{shipment}/accept/", "ready_for_pickup",
      "the acceptance is kept among its events", "" },
    { "shipment.pick_up", "ready_for_pickup", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=picked_up pickup_code={tracking} "
      "verified_item_count={items}",
      "picked_up", "the order is out for delivery", "merchant_shipment_status_changed -> merchant" },
    { "shipment.pick_up_accepted", "accepted", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=picked_up pickup_code={tracking} "
      "verified_item_count={items}",
      "picked_up", "", "merchant_shipment_status_changed -> merchant" },
    { "shipment.reassign_picked_up", "picked_up", "", "order_company",
      "PATCH order-company/shipments/{shipment}/assign-driver/ driver_id={driver} driver_fee_minor=2000",
      "assigned", "a reassignment starts again from assigned", "driver_shipment_assigned -> driver" },
    { "shipment.on_the_way", "picked_up", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=in_transit", "in_transit", "",
      "merchant_shipment_status_changed -> merchant" },
    { "shipment.failed", "in_transit", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=failed exception_code=customer_not_home", "failed",
      "the order waits to be picked up again", "merchant_shipment_status_changed -> merchant" },
    { "shipment.admin_edit", "failed", "", "admin",
      "PATCH admin/shipments/{shipment}/ current_status=in_transit", "in_transit",
      "the order follows: out for delivery", "merchant_shipment_status_changed -> merchant" },
    { "shipment.delivered", "in_transit", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=delivered cod_cash_collected=true "
      "receiver_name=Zainab",
      "delivered", "a cash order is handed over (handover_pending)", "cod_handover_pending -> customer" },
    { "shipment.store_delivered", "in_transit", "the store delivers itself", "merchant",
      "PATCH merchant/orders/{order}/status/ status=handover_pending", "delivered",
      "the cash is taken by the store", "" },
    { "shipment.store_on_the_way", "ready_for_pickup", "the store delivers itself", "merchant",
      "PATCH merchant/orders/{order}/status/ status=out_for_delivery", "in_transit", "", "" },
    { "shipment.keeps_driver", "delivered", "", "order_company",
      "PATCH order-company/shipments/{shipment}/assign-driver/ driver_id={driver} driver_fee_minor=2000",
      "refused", "a delivered shipment keeps its driver", "" },
};

// A cash order's cash collection ("cash_collection"."status", mirrored in the shipment's
// "cod_collection_status"; "none" before the handover).
inline constexpr Rule cashRules[] = {
    { "cash.collected", "none", "", "driver",
      "PATCH driver/shipments/{shipment}/status/ status=delivered cod_cash_collected=true "
      "receiver_name=Zainab",
      "awaiting_confirmations", "the order is handover_pending", "cod_handover_pending -> customer" },
    { "cash.store_collected", "none", "the store delivers itself", "merchant",
      "PATCH merchant/orders/{order}/status/ status=handover_pending", "awaiting_confirmations",
      "the order is handover_pending", "cod_handover_pending -> customer" },
    { "cash.customer_first", "awaiting_confirmations", "", "merchant",
      "POST merchant/orders/{order}/confirm-cash-collected/", "refused", "the customer confirms first", "" },
    { "cash.receipt", "awaiting_confirmations", "", "customer", "POST orders/{order}/confirm-receipt/",
      "customer_confirmed", "the order stays handover_pending; the store's cash button shows",
      "cod_customer_confirmed -> merchant" },
    { "cash.receipt_once", "customer_confirmed", "", "customer", "POST orders/{order}/confirm-receipt/",
      "refused", "already confirmed", "" },
    { "cash.store_confirms", "customer_confirmed", "", "merchant",
      "POST merchant/orders/{order}/confirm-cash-collected/", "merchant_confirmed",
      "the order is completed and paid; the store holds the cash and owes the platform its "
      "commission (and the delivery fee where the platform delivered)",
      "cod_completed -> customer" },
    { "cash.settled", "merchant_confirmed", "", "admin",
      "PATCH admin/shipments/{shipment}/ cod_action=finalize_cod note=settled", "completed",
      "the store hands over what it owes; nothing is booked twice", "" },
    { "cash.settled_once", "completed", "", "admin",
      "PATCH admin/shipments/{shipment}/ cod_action=finalize_cod", "refused", "already settled", "" },
};

// The records below are walked one at a time: {id} stands for the record at hand, {name}
// and {store} for its name and store where the request repeats them, {product} for a
// product of the store. "none" is the start of a record that does not exist yet. A
// decision tells the party it concerns; "applicant" is the person who applied.

// Refund requests ("status"). The store decides once; the administrator settles a
// dispute either way and pays back an approved refund.
inline constexpr Rule refundRules[] = {
    { "refund.ask", "none", "the order was handed over", "customer",
      "POST orders/{order}/request-refund/ reason=damaged", "requested", "",
      "refund_requested -> merchant, admin_refund_requested -> admin" },
    { "refund.store_approves", "requested", "", "merchant", "PATCH merchant/refunds/{id}/ status=approved",
      "approved", "the administrator pays it back",
      "refund_approved -> customer, admin_refund_ready_to_process -> admin" },
    { "refund.store_rejects", "requested", "", "merchant", "PATCH merchant/refunds/{id}/ status=rejected",
      "rejected", "", "refund_rejected -> customer" },
    { "refund.store_decides_once", "approved", "", "merchant", "PATCH merchant/refunds/{id}/ status=rejected",
      "refused", "a dispute goes to the administrator", "" },
    { "refund.paid_back_too_early", "requested", "", "admin", "PATCH admin/refunds/{id}/ status=processed",
      "refused", "approve it first", "" },
    { "refund.admin_approves", "requested", "", "admin", "PATCH admin/refunds/{id}/ status=approved",
      "approved", "", "refund_approved -> customer" },
    { "refund.admin_overrules", "rejected", "", "admin", "PATCH admin/refunds/{id}/ status=approved",
      "approved", "the dispute is settled for the customer", "refund_approved -> customer" },
    { "refund.admin_rejects", "approved", "", "admin", "PATCH admin/refunds/{id}/ status=rejected",
      "rejected", "the dispute is settled for the store", "refund_rejected -> customer" },
    { "refund.processed", "approved", "", "admin", "PATCH admin/refunds/{id}/ status=processed", "processed",
      "the money goes back to the customer and is charged to the store, less the commission on it; a "
      "refund of the whole order makes its payment refunded",
      "refund_processed -> customer, merchant_refund_processed -> merchant" },
    { "refund.processed_stays", "processed", "", "admin", "PATCH admin/refunds/{id}/ status=rejected",
      "refused", "the money went back already", "" },
};

// Payouts ("status"). A request holds its amount; paid takes it out of the wallet,
// failed and rejected give it back to the available balance. A settled payout stays.
inline constexpr Rule payoutRules[] = {
    { "payout.request", "none", "", "merchant", "POST merchant/payouts/request/ amount_minor=10000",
      "requested", "the amount is held out of what the platform owes the store", "" },
    { "payout.too_much", "none", "more than the available balance", "merchant",
      "POST merchant/payouts/request/ amount_minor=999999999", "refused", "nothing is held", "" },
    { "payout.processing", "requested", "", "admin", "PATCH admin/payouts/{id}/ status=processing",
      "processing", "the amount stays held", "payout_decided -> merchant" },
    { "payout.paid_without_reference", "processing", "", "admin", "PATCH admin/payouts/{id}/ status=paid",
      "refused", "a paid payout names its bank transfer", "" },
    { "payout.paid", "processing", "", "admin",
      "PATCH admin/payouts/{id}/ status=paid bank_reference=TRX-7781", "paid",
      "the amount leaves the held money and counts as paid out", "payout_decided -> merchant" },
    { "payout.paid_stays", "paid", "", "admin", "PATCH admin/payouts/{id}/ status=failed", "refused",
      "already paid", "" },
    { "payout.failed", "requested", "", "admin", "PATCH admin/payouts/{id}/ status=failed", "failed",
      "the amount goes back to the available balance", "payout_decided -> merchant" },
    { "payout.rejected", "processing", "", "admin", "PATCH admin/payouts/{id}/ status=rejected", "rejected",
      "the amount goes back to the available balance", "payout_decided -> merchant" },
    { "payout.refused_stays", "rejected", "", "admin",
      "PATCH admin/payouts/{id}/ status=paid bank_reference=TRX-7782", "refused", "already settled", "" },
};

// Support tickets ("status"), set by an administrator; the author answers in the
// conversation.
inline constexpr Rule ticketRules[] = {
    { "ticket.take", "open", "", "admin",
      "PATCH admin/support/tickets/{id}/ status=in_progress priority=high", "in_progress", "", "" },
    { "ticket.author_answers", "in_progress", "", "customer", "POST support/tickets/{id}/ message=Waiting",
      "in_progress", "the message joins the conversation", "" },
    { "ticket.resolve", "in_progress", "", "admin", "PATCH admin/support/tickets/{id}/ status=resolved",
      "resolved", "", "" },
    { "ticket.reopened_by_answer", "resolved", "", "customer", "POST support/tickets/{id}/ message=Broken",
      "open", "an answer opens a settled ticket again", "" },
    { "ticket.close", "open", "", "admin", "PATCH admin/support/tickets/{id}/ status=closed", "closed", "",
      "" },
    { "ticket.closed_takes_no_answer", "closed", "", "customer", "POST support/tickets/{id}/ message=Hello",
      "refused", "a new ticket instead", "" },
    { "ticket.admin_reopens", "closed", "", "admin", "PATCH admin/support/tickets/{id}/ status=open", "open",
      "", "" },
};

// A store's review ("status" of the store), set by an administrator: the quick approval
// (which approves the identity review too), the moderation form, ban and unban. The owner
// hears of a new status only.
inline constexpr Rule storeRules[] = {
    { "store.approve", "pending", "identity documents sent", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved", "approved",
      "the owner gets the merchant workspace; its products sell", "merchant_review_decided -> merchant" },
    { "store.approve_without_documents", "suspended", "no identity documents", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved", "refused",
      "the form approves the store and leaves the identity review pending", "" },
    { "store.reject", "pending", "", "admin",
      "PATCH admin/merchants/{id}/ status=rejected kyc_review_status=pending kyc_review_notes=Unclear",
      "rejected", "its products leave the catalogue", "merchant_review_decided -> merchant" },
    { "store.approve_rejected", "rejected", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved", "approved", "",
      "merchant_review_decided -> merchant" },
    { "store.suspend", "approved", "", "admin",
      "PATCH admin/merchants/{id}/ status=suspended kyc_review_status=approved", "suspended",
      "its products leave the catalogue", "merchant_review_decided -> merchant" },
    { "store.back_to_review", "rejected", "", "admin",
      "PATCH admin/merchants/{id}/ status=pending kyc_review_status=pending", "pending", "",
      "merchant_review_decided -> merchant" },
    { "store.same_status", "approved", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved can_sell_on_debt=true",
      "approved", "only the permissions change", "" },
    { "store.ban", "approved", "", "admin", "PATCH admin/merchants/{id}/ status=banned", "banned",
      "its products leave the catalogue", "merchant_review_decided -> merchant" },
    { "store.unban", "banned", "", "admin", "PATCH admin/merchants/{id}/ status=approved", "approved", "",
      "merchant_review_decided -> merchant" },
};

// A store's identity review ("kyc_review_status" of the store; "none" before documents
// are sent), set by an administrator with the moderation form, which sends the store's
// status too.
inline constexpr Rule kycRules[] = {
    { "kyc.approve_with_store", "pending", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved", "approved", "",
      "kyc_review_decided -> merchant" },
    { "kyc.reject", "pending", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=rejected kyc_review_notes=Blurry",
      "rejected", "the store keeps its status", "kyc_review_decided -> merchant" },
    { "kyc.approve_rejected", "rejected", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved", "approved", "",
      "kyc_review_decided -> merchant" },
    { "kyc.same_review", "approved", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved kyc_review_notes=Checked",
      "approved", "only the notes change", "" },
    { "kyc.nothing_sent", "none", "", "admin",
      "PATCH admin/merchants/{id}/ status=approved kyc_review_status=approved", "refused",
      "no documents to approve", "" },
};

// Driver applications ("status"): through a store (pending_merchant_review first) or
// straight to the administrator (pending_admin_review). A decided application stays.
inline constexpr Rule applicationRules[] = {
    { "application.store_forwards", "pending_merchant_review", "", "merchant",
      "PATCH merchant/driver-applications/{id}/review/ decision=approved", "pending_admin_review",
      "the administrator decides", "" },
    { "application.store_reviews_once", "pending_admin_review", "", "merchant",
      "PATCH merchant/driver-applications/{id}/review/ decision=rejected", "refused", "", "" },
    { "application.store_rejects", "pending_merchant_review", "", "merchant",
      "PATCH merchant/driver-applications/{id}/review/ decision=rejected notes=Full", "rejected", "",
      "driver_application_decided -> applicant" },
    { "application.admin_approves", "pending_admin_review", "", "admin",
      "PATCH admin/driver-applications/{id}/review/ decision=approved", "approved",
      "the applicant signs in as a driver", "driver_application_decided -> applicant" },
    { "application.admin_approves_unreviewed", "pending_merchant_review", "", "admin",
      "PATCH admin/driver-applications/{id}/review/ decision=approved", "approved",
      "the store's review is recorded as not required", "driver_application_decided -> applicant" },
    { "application.admin_rejects", "pending_admin_review", "", "admin",
      "PATCH admin/driver-applications/{id}/review/ decision=rejected notes=Licence", "rejected", "",
      "driver_application_decided -> applicant" },
    { "application.decided_once", "rejected", "", "admin",
      "PATCH admin/driver-applications/{id}/review/ decision=approved", "refused", "", "" },
    { "application.approved_stays", "approved", "", "admin",
      "PATCH admin/driver-applications/{id}/review/ decision=rejected", "refused", "", "" },
};

// Ad campaigns ("approval_status"), reviewed by an administrator, who may also take an
// approval back.
inline constexpr Rule campaignRules[] = {
    { "campaign.approve", "pending", "", "admin",
      "PATCH admin/ad-campaigns/{id}/ approval_status=approved is_active=true fee_minor=25000", "approved",
      "it runs from now for its booked period", "" },
    { "campaign.reject", "pending", "", "admin",
      "PATCH admin/ad-campaigns/{id}/ approval_status=rejected is_active=false review_notes=Blurry",
      "rejected", "it does not run", "" },
    { "campaign.withdraw", "approved", "", "admin",
      "PATCH admin/ad-campaigns/{id}/ approval_status=rejected is_active=false", "rejected",
      "it stops running", "" },
    { "campaign.approve_rejected", "rejected", "", "admin",
      "PATCH admin/ad-campaigns/{id}/ approval_status=approved is_active=true", "approved", "it runs", "" },
    { "campaign.negative_fee", "pending", "", "admin",
      "PATCH admin/ad-campaigns/{id}/ approval_status=approved fee_minor=-5", "refused", "", "" },
};

// Price quotes ("status"): asked by a customer, answered or closed by the store. An
// answer may be replaced; a closed request stays closed.
inline constexpr Rule quoteRules[] = {
    { "quote.ask", "none", "", "customer", "POST order-requests/ product_id={product} quantity=2 size=L",
      "pending", "", "quote_requested -> merchant" },
    { "quote.answer", "pending", "", "merchant",
      "PATCH merchant/order-requests/{id}/ status=responded response_notes=45000", "responded", "",
      "quote_answered -> customer" },
    { "quote.answer_needs_text", "pending", "", "merchant",
      "PATCH merchant/order-requests/{id}/ status=responded response_notes=", "refused", "", "" },
    { "quote.answer_again", "responded", "", "merchant",
      "PATCH merchant/order-requests/{id}/ status=responded response_notes=40000", "responded",
      "the answer is replaced", "quote_answered -> customer" },
    { "quote.close", "responded", "", "merchant",
      "PATCH merchant/order-requests/{id}/ status=closed response_notes=", "closed",
      "the earlier answer stays", "quote_answered -> customer" },
    { "quote.close_unanswered", "pending", "", "merchant",
      "PATCH merchant/order-requests/{id}/ status=closed response_notes=", "closed", "",
      "quote_answered -> customer" },
    { "quote.closed_stays", "closed", "", "merchant",
      "PATCH merchant/order-requests/{id}/ status=responded response_notes=45000", "refused",
      "the customer asks again instead", "" },
};

// Brands ("status"), set by an administrator.
inline constexpr Rule brandRules[] = {
    { "brand.deactivate", "active", "", "admin",
      "PATCH admin/brands/{id}/ name={name} merchant_id={store} status=inactive", "inactive", "", "" },
    { "brand.activate", "inactive", "", "admin",
      "PATCH admin/brands/{id}/ name={name} merchant_id={store} status=active", "active", "", "" },
    { "brand.review_words", "active", "", "admin",
      "PATCH admin/brands/{id}/ name={name} merchant_id={store} status=approved", "refused",
      "a brand is active or inactive", "" },
};

} // namespace demo::rules
