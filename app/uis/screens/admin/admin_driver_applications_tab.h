#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <functional>

class EmptyState;
class PageStates;
class RecordList;
struct DriverApplicationSummary;

// The driver applications tab of the logistics section: every application the
// administration provider holds, each with its status, the merchant's and the
// administration's decisions, the approval path and the applicant's details, and, while
// the administration may still decide, Reject and Approve, each asking for review notes
// in a dialog. The list is loaded by the logistics section; pulling it down (or the retry
// of a failed load) runs the load the section gives. A failed load with nothing held
// shows the failure with a retry, never an empty list.
// Parts: "adminDriverApplicationsStates" (part "adminDriverApplicationsError"),
// "adminDriverApplicationsEmpty" (the list's header while it is empty), "adminDriverApplicationsList" (rows
// "adminDriverApplicationCard" with "...Name", "...Status", "...Contact", "...Place",
// "...MerchantDecision", "...AdminDecision", "...Path", "...Merchant",
// "...MerchantPhone", "...Experience", "...Submitted", "...Notes", "...Reject",
// "...Approve"); the dialog "adminDriverApplicationReview".
class AdminDriverApplicationsTab : public Screen
{
    Q_OBJECT

public:
    explicit AdminDriverApplicationsTab(QWidget *parent = nullptr);

    // The load that pulling the list down and the retry run.
    void setOnReload(std::function<QCoro::Task<>()> reload);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _review(QString applicationId, QString decision);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    EmptyState *_empty = nullptr;
    std::function<QCoro::Task<>()> _reload;
};
