#pragma once

#include "classes/models/support/support_ticket_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class AppBar;
class AppCard;
class AppTextField;
class AttachmentPicker;
class FlowLayout;
class GuardedAction;
class PageStates;
class PickedFileTile;
class PrimaryButton;
class QLabel;
class QToolButton;
class QVBoxLayout;
class RefreshableScrollPage;
class TicketHeadline;

// One support ticket: a header card (subject, status, priority, linked order, message
// count, opening time), the conversation, and while the ticket is not closed a composer
// for a reply with an optional picture (at most 5 MB). It keeps its own copy of the
// ticket, taken from the support provider when a load of this screen ends, so another
// ticket opened earlier never shows here. Loads when it is placed and on every refresh
// (F5); a failed first load shows "Ticket not found", a failed refresh keeps the ticket.
// Parts: "ticketLoading", "ticketEmpty", "ticketPage" (the scrolling page), "ticketHeader"
// with "ticketSubject", "ticketStatus" and the pills "ticketMetaPriority",
// "ticketMetaOrder", "ticketMetaMessages", "ticketMetaTime"; "ticketConversationTitle";
// bubbles "ticketMessage" (with "ticketMessageSender", "ticketMessageText",
// "ticketMessageImage", "ticketMessageTime"); the composer "ticketComposer" with
// "ticketAttachment" (a PickedFileTile), "ticketAttach", "ticketReplyField", "ticketSend".
class SupportTicketDetailScreen : public Screen
{
    Q_OBJECT

public:
    explicit SupportTicketDetailScreen(QString ticketId, QWidget *parent = nullptr);

    const QString &ticketId() const { return _ticketId; }

    // The label key of a status or priority code; the code itself when it has none.
    static QString statusLabelKey(const QString &status);
    static QString priorityLabelKey(const QString &priority);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _loadTicket();
    QCoro::Task<> _sendReply();
    void _showTicket(const SupportTicketModel &ticket);
    AppCard *_buildHeader();
    QWidget *_buildComposer();

    QString _ticketId;
    std::optional<SupportTicketModel> _ticket;
    bool _loading = false;
    // The last load's failure, and whether it said the ticket does not exist.
    std::optional<QString> _failure;
    bool _missing = false;
    AttachmentPicker *_attachment = nullptr;
    // The conversation shown, so an unchanged ticket keeps its bubbles.
    std::optional<SupportTicketModel> _shown;

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    QWidget *_content = nullptr;
    RefreshableScrollPage *_page = nullptr;
    AppCard *_header = nullptr;
    TicketHeadline *_headline = nullptr;
    QWidget *_metaBox = nullptr;
    FlowLayout *_meta = nullptr;
    QLabel *_conversationTitle = nullptr;
    QVBoxLayout *_bubbles = nullptr;
    QWidget *_composer = nullptr;
    PickedFileTile *_attachmentTile = nullptr;
    QToolButton *_attach = nullptr;
    AppTextField *_reply = nullptr;
    PrimaryButton *_send = nullptr;
    GuardedAction *_sending = nullptr;
};
