#pragma once

#include "classes/models/admin/admin_refund_model.h"
#include "classes/models/admin/admin_support_ticket_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppLocalizations;
class DropDown;
class GuardedAction;
class PrimaryButton;
class QLabel;

// Moderates one support ticket: its status (open, in progress, resolved, closed) and its
// priority (low, medium, high), both sent on save even when unchanged; a stored value
// outside the lists is kept unless another is chosen. Save closes the sheet with true
// once the server took it; the button waits while it runs, and a refusal is shown with
// the choices kept.
// Parts: "adminTicketSheetTitle", "adminTicketSheetStatus", "adminTicketSheetPriority",
// "adminTicketSheetSave".
class AdminTicketSheet : public Screen
{
    Q_OBJECT

public:
    AdminTicketSheet(AdminSupportTicketModel ticket, QString locale, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    AdminSupportTicketModel _ticket;
    QString _locale;
    QLabel *_title = nullptr;
    DropDown *_status = nullptr;
    DropDown *_priority = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};

// Resolves one refund dispute by the refund's status (requested, approved, rejected,
// processed), sent on save even when unchanged. As the ticket sheet otherwise.
// Parts: "adminDisputeSheetTitle", "adminDisputeSheetParties", "adminDisputeSheetDetails",
// "adminDisputeSheetResolution", "adminDisputeSheetSave".
class AdminRefundDisputeSheet : public Screen
{
    Q_OBJECT

public:
    AdminRefundDisputeSheet(AdminRefundModel refund, QString locale, QWidget *parent = nullptr);

    // "<customer> vs <store>", each name as the section shows names.
    static QString parties(const AppLocalizations &texts, const AdminRefundModel &refund);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    AdminRefundModel _refund;
    QString _locale;
    QLabel *_title = nullptr;
    QLabel *_parties = nullptr;
    QLabel *_details = nullptr;
    DropDown *_resolution = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
