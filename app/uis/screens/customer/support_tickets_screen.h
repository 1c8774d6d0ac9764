#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppBar;
class AppTextField;
class AttachmentPicker;
class CountTile;
class DropDown;
class GuardedAction;
class PageStates;
class PrimaryButton;
class QLabel;
class QPushButton;
class RecordList;

// The user's support tickets: a header with the open and order-linked counts, one card
// per ticket in the support provider's order (newest activity first), and the "New
// ticket" button that opens the creation sheet. A tapped card, and a ticket just
// created, open the ticket's conversation. Given an order id (from an order's page),
// new tickets are linked to that order. Loads once after its first frame; F5 and the
// list's refresh load again; a failed load keeps what the provider holds.
// Parts: "supportNewTicket", "supportLoading", "supportEmpty" (action "supportEmptyOpen"),
// "supportList" (header "supportHeader" with "supportOpen" and "supportLinked"; rows
// "supportTicketCard" with "supportTicketSubject", "supportTicketStatus",
// "supportTicketOrder", "supportTicketPriority", "supportTicketMessage" boxes).
class SupportTicketsScreen : public Screen
{
    Q_OBJECT

public:
    explicit SupportTicketsScreen(std::optional<QString> linkedOrderId = std::nullopt,
                                  QWidget *parent = nullptr);

    const std::optional<QString> &linkedOrderId() const { return _linkedOrderId; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> _load();
    // Opens the creation sheet; completes when it closes (opening the new ticket's
    // conversation when one was created).
    QCoro::Task<> _showCreateSheet();
    void _placeNewTicketButton();

    std::optional<QString> _linkedOrderId;
    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    QLabel *_headerTitle = nullptr;
    QLabel *_headerSubtitle = nullptr;
    CountTile *_open = nullptr;
    CountTile *_linked = nullptr;
    QPushButton *_newTicket = nullptr;
    bool _loadStarted = false;
};

// The creation sheet: a category, the subject and the description (both required), an
// optional picture (at most 5 MB) and the submit button. The subject is sent as
// "[<category label in the current language>] <subject>". Success closes the sheet with
// the new ticket's id (empty when the server's answer did not show the ticket); a
// failure leaves it open with everything entered and says why.
// Parts: "supportSheetTitle", "supportSheetCategory", "supportSheetLinkedOrder",
// "supportSheetSubject", "supportSheetMessage", "supportSheetAttach", "supportSheetSubmit".
class SupportTicketSheet : public Screen
{
    Q_OBJECT

public:
    explicit SupportTicketSheet(std::optional<QString> linkedOrderId, QWidget *parent = nullptr);

    // The label key of a category code; any code but the first three is "other".
    static QString categoryLabelKey(const QString &code);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _submit();

    std::optional<QString> _linkedOrderId;
    QString _category = QStringLiteral("delivery");
    AttachmentPicker *_image = nullptr;
    QLabel *_title = nullptr;
    DropDown *_categoryField = nullptr;
    QWidget *_linkedBox = nullptr;
    QLabel *_linkedText = nullptr;
    AppTextField *_subject = nullptr;
    AppTextField *_message = nullptr;
    QPushButton *_attach = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_saving = nullptr;
};
