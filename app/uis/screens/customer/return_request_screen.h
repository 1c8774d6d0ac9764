#pragma once

#include "toolkit/page_load.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>

class AppBar;
class AppCard;
class AppTextField;
class DropDown;
class GuardedAction;
class PrimaryButton;
class QLabel;
class QScrollArea;
class PageStates;
class QVBoxLayout;

// The form on which the customer asks to return an order or one of its lines: a reason
// (one of four, sent as its English literal), the line or the entire order, and a
// description. It reads the order from the orders provider (fetching it once when the
// provider does not have it), lists the order's earlier return requests, and refuses a
// request for what already has an active one. A sent request closes the form with true,
// after a message with the status the server gave it; a refusal leaves the entries and
// shows the server's message.
// Parts: "returnRequestLoading", "returnRequestNotLoaded", "returnRequestForm",
// "returnRequestReason", "returnRequestItem", "returnRequestDetails",
// "returnRequestExisting", "returnRequestBlocked", "returnRequestSubmit".
class ReturnRequestScreen : public Screen
{
    Q_OBJECT

public:
    explicit ReturnRequestScreen(QString orderId, QWidget *parent = nullptr);

    // The reason literals in the order offered.
    static const QStringList &reasons();

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QWidget *_buildForm();
    QWidget *_buildOrderCard(QWidget *content);
    QWidget *_buildExisting(QWidget *content);
    QCoro::Task<> _loadOrderIfNeeded();
    QCoro::Task<> _submit();

    QString _orderId;
    QString _reason;
    QString _selectedLine; // empty: the entire order
    bool _loading = false;
    bool _loadStarted = false;
    // The failure of the page's own load of the order: its text, or "not found".
    std::optional<LoadFailure> _loadFailure;

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    QScrollArea *_form = nullptr;
    QLabel *_orderTitle = nullptr;
    QLabel *_orderMessage = nullptr;
    DropDown *_reasonField = nullptr;
    AppCard *_existing = nullptr;
    QLabel *_existingHeading = nullptr;
    QLabel *_existingLines = nullptr;
    DropDown *_itemField = nullptr;
    AppTextField *_details = nullptr;
    QLabel *_blocked = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_submitting = nullptr;
};
