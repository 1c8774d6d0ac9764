#pragma once

#include "classes/models/cart/checkout_summary_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppBar;
class AuthProvider;
class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SegmentedControl;

// Turns the customer's cart into orders: the delivery address, the delivery and payment
// methods, a coupon and notes, the server's priced summary for exactly these choices,
// and the order itself (one per store). Each summary request is numbered; only the
// answer to the latest one is shown, and the order can be placed only while that answer
// is in: the coupon sent with the order is the one that priced the shown summary. A
// summary of an earlier visit is never shown. Any change of what a summary depends on
// (the address book, the cart's lines, a choice) asks a new one. A summary the server
// refuses shows its reason where the customer can act on it (the coupon field with a
// "remove" action, the cart for a stock shortfall); only a failure to reach the server
// offers a retry. An answer without an order is a failure: the cart stays and nothing
// opens.
// Parts: "checkoutAddressLabel", "checkoutAddressLines", "checkoutAddressNotes",
// "checkoutChangeAddress", "checkoutNoAddress", "checkoutManageAddresses",
// "checkoutDelivery", "checkoutPayment" (segments "segment_<code>"), "checkoutDebtNote",
// "checkoutCouponField", "checkoutApplyCoupon", "checkoutSummary" (rows
// "checkoutSubtotal", "checkoutDeliveryFee", "checkoutDiscount", "checkoutGrandTotal",
// merchant blocks "checkoutMerchantBlock"), "checkoutSummaryFailed" with
// "checkoutSummaryFailedText", "checkoutSummaryRetry" and "checkoutEditCart",
// "checkoutRemoveCoupon", "checkoutAddressesFailed" with "checkoutAddressesRetry",
// "checkoutNotes", "checkoutPlaceOrder", "checkoutPlaceOrderHint", "checkoutItemCount";
// the address sheet's rows "checkoutAddressOption".
class CheckoutScreen : public Screen
{
    Q_OBJECT

public:
    explicit CheckoutScreen(QWidget *parent = nullptr);

    // The summary requests started so far.
    int summaryRequests() const { return _sequence; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    // The choices a summary is priced for.
    struct Choices
    {
        QString addressId;
        QString coupon;
        QString deliveryMethod;
        QString paymentMethod;
        // The cart's lines and quantities: a change of the cart prices it again.
        QString cartKey;
        bool operator==(const Choices &) const = default;
    };
    // failed: the server was not reached (or failed); refused: it answered why not.
    enum class SummaryState { none, loading, ready, failed, refused };

    QWidget *_buildAddress();
    QWidget *_buildChoices(const QString &name, QLabel *&heading, SegmentedControl *&choices);
    void _choose(const SegmentedControl *choices, QString &chosen);
    QWidget *_buildCoupon();
    QWidget *_buildSummary();
    void _showAddress(const AuthProvider &auth);
    void _showChoices(const QString &language);
    void _showPlaceOrder(const std::optional<Choices> &current, bool waiting);
    std::optional<Choices> _currentChoices() const;
    QCoro::Task<> _refreshSummary();
    QCoro::Task<> _showAddressPicker();
    QCoro::Task<> _placeOrder();
    void _removeCoupon();
    void _openAddressBook();
    void _rebuildSummary(const QString &language);

    AppBar *_appBar = nullptr;
    QWidget *_addressShown = nullptr;
    QLabel *_addressLabel = nullptr;
    QLabel *_addressLines = nullptr;
    QLabel *_addressNotes = nullptr;
    QPushButton *_changeAddress = nullptr;
    QWidget *_noAddress = nullptr;
    QLabel *_noAddressText = nullptr;
    QPushButton *_manageAddresses = nullptr;
    QLabel *_deliveryHeading = nullptr;
    SegmentedControl *_delivery = nullptr;
    QLabel *_paymentHeading = nullptr;
    SegmentedControl *_payment = nullptr;
    QWidget *_debtCard = nullptr;
    QLabel *_debtNote = nullptr;
    QLabel *_couponHeading = nullptr;
    AppTextField *_couponField = nullptr;
    QPushButton *_applyCoupon = nullptr;
    QWidget *_summary = nullptr;
    QVBoxLayout *_summaryLayout = nullptr;
    QWidget *_summaryFailed = nullptr;
    QLabel *_summaryFailedText = nullptr;
    QPushButton *_summaryRetry = nullptr;
    QPushButton *_editCart = nullptr;
    QPushButton *_removeCouponButton = nullptr;
    QWidget *_addressesFailed = nullptr;
    QLabel *_addressesFailedText = nullptr;
    QPushButton *_addressesRetry = nullptr;
    QLabel *_placeHint = nullptr;
    AppTextField *_notes = nullptr;
    PrimaryButton *_placeOrderButton = nullptr;
    GuardedAction *_placing = nullptr;
    QLabel *_itemCount = nullptr;

    std::optional<QString> _selectedAddressId;
    QString _deliveryMethod = QStringLiteral("merchant_delivery");
    QString _paymentMethod = QStringLiteral("cash_on_delivery");
    // The coupon of the last "apply" (or the cart's own at the start); typing alone
    // changes nothing.
    QString _appliedCoupon;
    // The latest request's number and choices, and the summary of this visit shown with
    // the choices that priced it.
    int _sequence = 0;
    std::optional<Choices> _requested;
    SummaryState _summaryState = SummaryState::none;
    std::optional<CheckoutSummaryModel> _shownSummary;
    std::optional<Choices> _shownFor;
    QString _segmentsKey;
    // Why the latest summary was not given: the server's reason (a refusal) or the
    // failure's text, and whether the reason is the coupon's or the cart's.
    QString _summaryError;
    bool _couponRefused = false;
    bool _cartRefused = false;
    bool _started = false;
};
