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
// admin.

namespace demo::rules {

struct Rule
{
    const char *id; // "<kind>.<name>"
    const char *from;
    const char *when; // the condition that tells rows with the same start apart ("" for none)
    const char *actor;
    const char *action;
    const char *to; // "refused": answered with a 4xx and a message
    const char *effects;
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
      "shipment_status_changed -> order_company" },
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
      "the order is completed and paid; the wallet is credited", "cod_completed -> customer" },
    { "cash.settled", "merchant_confirmed", "", "admin",
      "PATCH admin/shipments/{shipment}/ cod_action=finalize_cod note=settled", "completed",
      "the settlement is closed; nothing is credited twice", "" },
    { "cash.settled_once", "completed", "", "admin",
      "PATCH admin/shipments/{shipment}/ cod_action=finalize_cod", "refused", "already settled", "" },
};

// The other kinds. Each decision tells the party it concerns.
//
// Refunds ("status"): requested -> approved / rejected by the store (refund_approved /
// refund_rejected -> customer, admin_refund_ready_to_process -> admins); approved ->
// processed by an administrator (refund_processed -> customer,
// merchant_refund_processed -> merchant); a decided refund is refused another decision.
// Payouts ("status"): requested -> processing / paid (with a bank reference) / failed /
// rejected by an administrator (payout_decided -> merchant); paid takes the money off
// hold, failed and rejected give it back to the available balance.
// Support tickets ("status"): open / in_progress / resolved / closed by an
// administrator; an answer tells the author (ticket_answered); a customer's answer
// reopens a resolved ticket; a closed one takes no answer.
// Store review ("status"): pending -> approved / rejected / suspended / banned by an
// administrator (merchant_review_decided -> merchant). Identity review
// ("review_status"): pending -> approved / rejected (kyc_review_decided -> merchant).
// Driver applications ("status"): pending_merchant_review -> pending_admin_review /
// rejected by the store; pending_admin_review or pending_merchant_review -> approved /
// rejected by an administrator (driver_application_decided -> applicant; an approval
// makes the applicant a driver).
// Ad campaigns ("approval_status"): pending -> approved / rejected by an administrator.
// Price quotes ("status"): pending -> responded (with an answer) / closed by the store
// (quote_answered -> customer); a new one tells the store (quote_requested).
// Brands ("status"): active / inactive, set by an administrator.

} // namespace demo::rules
