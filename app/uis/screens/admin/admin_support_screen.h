#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppLocalizations;
class PageStates;
class QStackedWidget;
class RecordList;
class TabBar;

// The support section of the administration console, in two tabs: the support tickets,
// each moderated in a sheet by its status and priority, and the refund disputes, each
// resolved in a sheet by the refund's status. A tab whose own load failed shows that
// error with a retry instead of an empty list; the whole page shows the error only while
// it has nothing at all.
// Parts: "adminSupportLoading", "adminSupportError", "adminSupportTabs"; per tab
// "adminSupportTickets..." / "adminSupportRefunds..." ("Loading", "Error", "Empty") and
// the lists "adminSupportTicketsList" (rows "adminTicketCard": "...Subject", "...Priority",
// "...Line", "...Order", "...Created", "...Moderate") and "adminSupportRefundsList" (rows
// "adminDisputeCard": "...Reason", "...Status", "...Parties", "...Amount", "...Details",
// "...Resolve").
class AdminSupportScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminSupportScreen(QWidget *parent = nullptr);

    // A ticket's or a refund's status as the section shows it; a value it does not know
    // is shown as stored.
    static QString statusLabel(const AppLocalizations &texts, const QString &value);
    // A ticket's priority; a value it does not know is shown as stored.
    static QString priorityLabel(const AppLocalizations &texts, const QString &value);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadBoth();
    QCoro::Task<> _loadTickets();
    QCoro::Task<> _loadRefunds();
    QCoro::Task<> _openTicket(QString ticketId);
    QCoro::Task<> _openRefund(QString refundId);

    PageStates *_states = nullptr;
    TabBar *_tabs = nullptr;
    QStackedWidget *_views = nullptr;
    PageStates *_ticketStates = nullptr;
    PageStates *_refundStates = nullptr;
    RecordList *_tickets = nullptr;
    RecordList *_refunds = nullptr;
    QStringList _tabLabels; // the tab texts shown
};
