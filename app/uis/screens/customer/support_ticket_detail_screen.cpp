/*
 * Shows one support ticket with its conversation and lets the customer answer it. _loadTicket()
 * fetches through SupportProvider and copies the outcome into _ticket, _failure and _missing;
 * rebuild() picks the page state from these and fills the header, the bubbles and the composer.
 * _sendReply() sends the text with an optional picture, then takes the ticket returned or loads it
 * again. Bubbles are recreated only when the conversation differs from the one last shown, kept in
 * _shown. The coroutines check that the screen still exists after each wait.
 */
#include "uis/screens/customer/support_ticket_detail_screen.h"

#include "providers/locale_provider.h"
#include "providers/support_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/device_actions.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/network_image.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/picked_file_tile.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/support/attachment_picker.h"
#include "uis/widgets/support/ticket_headline.h"
#include "utils/config/app_config.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/number_format.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int bubbleMaxWidth = 360;
constexpr int imageHeight = 180;

// Compares the message fields that the bubbles draw, pair by pair in order. The size check comes
// first so that the index is valid in both lists. A changed status or priority does not count as a
// difference, because rebuild() writes those into the header itself.
bool sameConversation(const SupportTicketModel &a, const SupportTicketModel &b)
{
    if (a.messages.size() != b.messages.size())
        return false;
    for (qsizetype i = 0; i < a.messages.size(); ++i) {
        const SupportTicketMessageModel &x = a.messages.at(i);
        const SupportTicketMessageModel &y = b.messages.at(i);
        if (x.senderName != y.senderName || x.message != y.message || x.attachment != y.attachment
            || x.isMine != y.isMine || x.createdAt != y.createdAt)
            return false;
    }
    return true;
}

// A gold-tinted pill with a small gold icon and a gold label.
class MetaPill : public QWidget
{
public:
    // The object name matters: rebuild() finds each pill by it. The label inside gets the same
    // name with "Label" added, so the two cannot be confused in that search. The text stays empty
    // until setText().
    MetaPill(const QString &name, const QString &icon, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new ToneIcon(icon, Tone::accent, 14, content), 0, Qt::AlignVCenter);
        _label = themedlabel::create(TextRole::labelMedium, name + u"Label"_s, content, Tone::accent);
        // Without wrapping the pill keeps its text on one line, and the flow layout moves whole
        // pills to the next row.
        _label->setWordWrap(false);
        _label->setFont(themedlabel::weighted(_label->font(), QFont::DemiBold));
        row->addWidget(_label, 0, Qt::AlignVCenter);
        auto *card = new AppCard(content,
                                 { .padding = QMargins(10, 6, 10, 6),
                                   .radius = 14,
                                   .fill = Tone::accent,
                                   .fillOpacity = 0.1,
                                   .border = Tone::accent,
                                   .borderOpacity = 0.0 },
                                 this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
    }

    void setText(const QString &text) { _label->setText(text); }
    QString text() const { return _label->text(); }

private:
    QLabel *_label = nullptr;
};

// One message of the conversation: own messages at the trailing side in a gold bubble,
// the support team's at the leading side on the card colour; the picture under the
// text when there is one, and the time under the bubble on the same side. The bubble is
// as wide as its longest line needs, at most 360 pixels and the row's width.
class TicketMessageBubble : public QWidget
{
public:
    static constexpr int padX = 14;
    static constexpr int padY = 10;

    // Draws the message once and has no way to update it; a changed conversation gets new bubbles.
    // The closing call to _fit() reads both labels and the card, so it has to follow their
    // creation.
    TicketMessageBubble(const SupportTicketMessageModel &message, QWidget *parent)
        : QWidget(parent)
        , _hasImage(!message.attachment.isEmpty())
    {
        setObjectName(u"ticketMessage"_s);
        setProperty("own", message.isMine);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // Own messages lie on the accent fill, so their text takes the surface tone to stand out.
        // In the other bubbles the sender's name carries the accent instead.
        const Tone ink = message.isMine ? Tone::surface : Tone::text;
        _sender = themedlabel::create(TextRole::labelMedium, u"ticketMessageSender"_s, content,
                                      message.isMine ? ink : Tone::accent);
        _sender->setFont(themedlabel::weighted(_sender->font(), QFont::Bold));
        servertext::setLine(_sender, message.senderName);
        // An empty name or text hides its label, which removes its line from the column and
        // excludes it from the width measured in _fit().
        _sender->setVisible(!message.senderName.isEmpty());
        column->addWidget(_sender);
        _text = themedlabel::create(TextRole::bodyMedium, u"ticketMessageText"_s, content, ink);
        servertext::setFull(_text, message.message);
        _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        _text->setVisible(!message.message.isEmpty());
        column->addWidget(_text);
        if (_hasImage) {
            auto *image = new NetworkImage(content);
            image->setObjectName(u"ticketMessageImage"_s);
            image->setFit(NetworkImage::Fit::cover);
            image->setCornerRadius(12);
            // The height is fixed, so the bubble's height does not depend on the picture's own
            // size; the cover fit fills the area.
            image->setFixedHeight(imageHeight);
            image->setUrl(AppConfig::resolveMediaUrl(message.attachment));
            column->addWidget(image);
        }
        AppCard::Options look { .padding = QMargins(padX, padY, padX, padY), .radius = 18 };
        if (message.isMine) {
            look.fill = Tone::accent;
            look.border = Tone::accent;
        }
        _bubble = new AppCard(content, look);
        _bubble->setObjectName(u"ticketMessageBubble"_s);

        auto *time = themedlabel::create(TextRole::labelSmall, u"ticketMessageTime"_s, this, Tone::muted);
        time->setWordWrap(false);
        time->setText(DateFormat::format(message.createdAt, DateFormat::Pattern::monthDayTime));

        // Leading and trailing follow the layout direction, so in a right-to-left language own
        // messages move to the left side.
        const Qt::Alignment side = message.isMine ? Qt::AlignTrailing : Qt::AlignLeading;
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(_bubble, 0, side);
        layout->addWidget(time, 0, side);
        _fit();
    }

protected:
    // The row's width is one of the limits in _fit(), so the bubble is measured again whenever the
    // row is resized.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        _fit();
    }
    // A new font or style can change how wide the lines are, which makes the earlier width wrong.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            _fit();
    }

private:
    // Takes the smallest of three widths: the content with its padding, the cap of 360 and the
    // row. A longest line of 200 pixels gives 202 + 28 = 230. A picture with short text gives 240
    // + 28 = 268. A line of 500 would need 530 and is cut to 360, or to 300 in a row that wide,
    // and the text wraps.
    void _fit()
    {
        int natural = _hasImage ? 240 : 0;
        for (const QLabel *label : { _sender, _text }) {
            // Tests isHidden() rather than isVisible(), because a label whose window is not shown
            // yet is not visible although it will be drawn.
            if (label->isHidden())
                continue;
            const QFontMetrics metrics(label->font());
            // Lines are measured one by one since the text breaks at each newline; measuring the
            // whole text as one line would make the bubble too wide.
            for (const QString &line : label->text().split(u'\n'))
                natural = qMax(natural, metrics.horizontalAdvance(line) + 2);
        }
        // Before the row has a width, the cap stands in for it.
        const int available = width() > 0 ? width() : bubbleMaxWidth;
        const int bubbleWidth = std::min({ natural + 2 * padX, bubbleMaxWidth, available });
        // Setting a fixed width can start a new layout pass and so another resize; skipping a
        // width already in force lets that settle.
        if (_bubble->width() != bubbleWidth || _bubble->minimumWidth() != bubbleWidth)
            _bubble->setFixedWidth(bubbleWidth);
    }

    bool _hasImage = false;
    QLabel *_sender = nullptr;
    QLabel *_text = nullptr;
    AppCard *_bubble = nullptr;
};

} // namespace

SupportTicketDetailScreen::SupportTicketDetailScreen(QString ticketId, QWidget *parent)
    : Screen(parent)
    , _ticketId(std::move(ticketId))
{
    setObjectName(u"supportTicketDetailScreen"_s);
}

// Gives the translation key for a known status and the status itself for any other: "open" becomes
// "status_open", while "on_hold" comes back unchanged. rebuild() compares the result with the
// input to tell whether there is something to translate.
QString SupportTicketDetailScreen::statusLabelKey(const QString &status)
{
    static const QStringList known { u"open"_s, u"in_progress"_s, u"resolved"_s, u"closed"_s };
    return known.contains(status) ? u"status_"_s + status : status;
}

// Works as statusLabelKey() does, with its own prefix: "high" becomes "priority_high", and an
// unknown value is returned as it came.
QString SupportTicketDetailScreen::priorityLabelKey(const QString &priority)
{
    static const QStringList known { u"low"_s, u"medium"_s, u"high"_s };
    return known.contains(priority) ? u"priority_"_s + priority : priority;
}

void SupportTicketDetailScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"ticket"_s);
    _states->setLoadingView(new LoadingBlock(220));
    _states->setOnRetry([this] { detach(_loadTicket()); });
    layout->addWidget(_states, 1);

    _content = new QWidget;
    auto *contentColumn = new QVBoxLayout(_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    _page = new RefreshableScrollPage(_content);
    _page->setObjectName(u"ticketPage"_s);
    _page->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // Returns the task instead of detaching it, so the page that asked for the refresh receives
    // the running load.
    _page->setRefreshHandler([this] { return _loadTicket(); });
    _page->column()->setSpacing(appspacing::lg);
    contentColumn->addWidget(_page, 1);
    _states->setContent(_content);
    // F5 also where "Ticket not found" stands.
    _states->addAction(_page->refreshAction());

    _page->column()->addWidget(_buildHeader());

    _conversationTitle = themedlabel::create(TextRole::titleMedium, u"ticketConversationTitle"_s,
                                             _page->content(), Tone::text);
    _conversationTitle->setFont(themedlabel::weighted(_conversationTitle->font(), QFont::Bold));
    _page->column()->addWidget(_conversationTitle);
    // The bubbles have a layout of their own, so _showTicket() can empty it without disturbing the
    // header or the title above.
    _bubbles = new QVBoxLayout;
    _bubbles->setSpacing(12);
    _page->column()->addLayout(_bubbles);
    _page->column()->addStretch(1);

    // The composer, under the page so it never covers the last message.
    contentColumn->addWidget(_buildComposer());

    // The load starts as the screen is placed, not after its first frame.
    detach(_loadTicket());
}

// Runs again on each change of language, theme or provider, so it only updates existing widgets
// and leaves the costlier bubbles to _showTicket(). It returns early unless the content state is
// on, and the header and composer then keep what they had.
void SupportTicketDetailScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const SupportProvider &provider = watch<SupportProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"support_ticket_detail"_s));

    // A ticket the server does not have is not found; any other failure can be retried.
    if (_states->follow({ .hasData = _ticket.has_value(),
                          .busy = _loading,
                          .error = _missing ? std::nullopt : _failure,
                          .empty = { .icon = u"support_agent"_s,
                                     .titleKey = u"ticket_not_found"_s,
                                     .messageKey = u"ticket_not_found_message"_s } })
        != PageStates::State::content)
        return;
    // Relies on follow() answering with the content state only when hasData was true; _ticket
    // would be empty otherwise.
    const SupportTicketModel &ticket = *_ticket;
    _headline->setSubject(ticket.subject);
    const QString statusKey = statusLabelKey(ticket.status);
    // An unknown status is shown as the server wrote it. The untranslated status is passed along
    // as the second argument in both cases.
    _headline->setStatus(statusKey == ticket.status ? ticket.status : texts.t(statusKey), ticket.status);
    const QString priorityKey = priorityLabelKey(ticket.priority);
    // The pills are looked up by object name under _metaBox and used without a null check, so
    // these names must match the ones given in _buildHeader(). MetaPill has no Q_OBJECT, so the
    // name, not the class, tells the pills apart.
    auto *priority = _metaBox->findChild<MetaPill *>(u"ticketMetaPriority"_s);
    priority->setText(texts.t(u"priority"_s) + u": "_s
                      + (priorityKey == ticket.priority ? ticket.priority : texts.t(priorityKey)));
    auto *order = _metaBox->findChild<MetaPill *>(u"ticketMetaOrder"_s);
    // The order is optional, and an empty id counts as none. The pill is then hidden and keeps its
    // former text unseen.
    const bool hasOrder = ticket.relatedOrderId && !ticket.relatedOrderId->isEmpty();
    order->setVisible(hasOrder);
    if (hasOrder)
        order->setText(themedlabel::isolatedLtr(shortOrderNumber(*ticket.relatedOrderId)));
    _metaBox->findChild<MetaPill *>(u"ticketMetaMessages"_s)
        ->setText(countText(texts, u"messages_count"_s, ticket.messageCount));
    _metaBox->findChild<MetaPill *>(u"ticketMetaTime"_s)
        ->setText(DateFormat::format(ticket.createdAt, DateFormat::Pattern::monthDayYearTime));
    // New texts and the hidden order pill change the widths, so the layout has to drop what it has
    // cached and place the pills again.
    _meta->invalidate();
    _conversationTitle->setText(texts.t(u"conversation"_s));
    _showTicket(ticket);

    // A resolved ticket can still be answered; a closed one cannot.
    const bool canReply = !ticket.isClosed();
    _composer->setVisible(canReply);
    // Either the provider being busy or this screen's own reply blocks the composer: the send
    // button shows progress, and the attach button is disabled and drawn muted.
    const bool busy = provider.isBusy() || _sending->isRunning();
    // With no picture chosen the tile receives an empty string.
    _attachmentTile->setFile(_attachment->path().value_or(QString()));
    _attach->setIcon(
        appicons::icon(u"attach_file"_s, busy ? toneColor(Tone::muted) : toneColor(Tone::accent)));
    _attach->setToolTip(texts.t(u"attach_image"_s));
    _attach->setAccessibleName(texts.t(u"attach_image"_s));
    _attach->setEnabled(!busy && !_attachment->isPicking());
    _reply->setHint(texts.t(u"reply_to_ticket"_s));
    _send->setLabel(texts.t(u"send_message"_s));
    _send->setLoading(busy);
}

// Rebuilds happen far more often than new messages. Leaving the bubbles alone when nothing in them
// changed keeps a text selection and avoids creating the pictures again.
void SupportTicketDetailScreen::_showTicket(const SupportTicketModel &ticket)
{
    if (_shown && sameConversation(*_shown, ticket) && _shown->id == ticket.id)
        return;
    _shown = ticket;
    // takeAt() hands over the layout item, but deleting the item does not delete its widget, so
    // both are released here. The widget goes through deleteLater(), which leaves its destruction
    // to the event loop.
    while (QLayoutItem *item = _bubbles->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const SupportTicketMessageModel &message : ticket.messages)
        _bubbles->addWidget(new TicketMessageBubble(message, _page->content()));
}

// Used for the first load, the retry, the refresh and the reload after a reply. It marks a rebuild
// before the wait, to show the loading state, and again afterwards, to show the outcome.
QCoro::Task<> SupportTicketDetailScreen::_loadTicket()
{
    QPointer self(this);
    _loading = true;
    markNeedsRebuild();
    SupportProvider &provider = read<SupportProvider>();
    co_await provider.loadTicket(_ticketId);
    if (!self)
        co_return;
    // The provider's current ticket may be another one (an earlier ticket, when this
    // load failed): only this ticket is taken.
    const std::optional<SupportTicketModel> &current = provider.currentTicket();
    // When the ids differ _ticket is left as it was, so a refresh that fails does not take away a
    // ticket already loaded.
    if (current && current->id == _ticketId)
        _ticket = current;
    // Both are read after each load, whatever its outcome. rebuild() lets _missing win: it then
    // passes no error, and the empty state says that the ticket was not found.
    _failure = provider.ticketError();
    _missing = provider.isTicketMissing();
    _loading = false;
    markNeedsRebuild();
}

// Clears the composer only after the server has accepted the reply. A text of spaces alone is
// trimmed to nothing and is not sent.
QCoro::Task<> SupportTicketDetailScreen::_sendReply()
{
    QPointer self(this);
    const QString text = _reply->text().trimmed();
    if (text.isEmpty())
        co_return; // a picture alone is not a reply
    // The lambda holds the provider's pointer and copies of the id, picture path and text, so it
    // does not reach back into the screen while the request runs.
    SupportProvider *provider = &read<SupportProvider>();
    const QString id = _ticketId;
    const std::optional<QString> attachment = _attachment->path();
    const auto reply
        = [provider, id, attachment, text] { return provider->replyToTicket(id, attachment, text); };
    // The two optionals answer different questions. An empty outer one means the request did not
    // succeed; an empty inner one means it did, but no ticket came back.
    const std::optional<std::optional<SupportTicketModel>> sent = co_await _sending->run(reply);
    if (!self || !sent)
        co_return; // failed (the message is shown, the text and picture stay) or closed
    _reply->setText({});
    _attachment->clear();
    if (*sent) {
        _ticket = **sent;
        markNeedsRebuild();
    } else {
        // The server took the reply but its answer did not show the ticket.
        detach(_loadTicket());
    }
}

// Creates the headline and the pills without texts; rebuild() fills them once a ticket is loaded.
// The pills appear in the order in which they are added.
AppCard *SupportTicketDetailScreen::_buildHeader()
{
    // The header card.
    auto *headerContent = new QWidget;
    auto *headerColumn = new QVBoxLayout(headerContent);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(appspacing::md);
    _headline = new TicketHeadline(u"ticket"_s, TextRole::titleLarge, headerContent);
    headerColumn->addWidget(_headline);
    _metaBox = new QWidget(headerContent);
    _meta = new FlowLayout(_metaBox, appspacing::sm, appspacing::sm);
    _meta->addWidget(new MetaPill(u"ticketMetaPriority"_s, u"flag"_s, _metaBox));
    _meta->addWidget(new MetaPill(u"ticketMetaOrder"_s, u"receipt_long"_s, _metaBox));
    _meta->addWidget(new MetaPill(u"ticketMetaMessages"_s, u"chat_bubble_outline"_s, _metaBox));
    _meta->addWidget(new MetaPill(u"ticketMetaTime"_s, u"schedule"_s, _metaBox));
    headerColumn->addWidget(_metaBox);
    _header = new AppCard(headerContent);
    _header->setObjectName(u"ticketHeader"_s);
    return _header;
}

// Builds the row for answering and returns it for the caller to place. rebuild() hides the whole
// of it when the ticket is closed.
QWidget *SupportTicketDetailScreen::_buildComposer()
{
    _composer = new QWidget(_content);
    _composer->setObjectName(u"ticketComposer"_s);
    auto *composerColumn = new QVBoxLayout(_composer);
    composerColumn->setContentsMargins(appspacing::lg, appspacing::sm, appspacing::lg, appspacing::lg);
    composerColumn->setSpacing(appspacing::sm);
    _attachmentTile = new PickedFileTile(_composer);
    _attachmentTile->setObjectName(u"ticketAttachment"_s);
    // The picker holds the chosen path and the tile only displays it. Removing goes from the tile
    // to the picker's clear(), and the picker's changed signal asks for the rebuild that gives the
    // tile its new path.
    _attachment = new AttachmentPicker(this);
    connect(_attachment, &AttachmentPicker::changed, this, &Screen::markNeedsRebuild);
    connect(_attachmentTile, &PickedFileTile::removeRequested, _attachment, &AttachmentPicker::clear);
    composerColumn->addWidget(_attachmentTile);
    auto *row = new QHBoxLayout;
    row->setSpacing(appspacing::sm);
    _attach = new QToolButton(_composer);
    _attach->setObjectName(u"ticketAttach"_s);
    _attach->setAutoRaise(true);
    _attach->setIconSize(QSize(24, 24));
    _attach->setCursor(Qt::PointingHandCursor);
    connect(_attach, &QToolButton::clicked, this, [this] { detach(_attachment->pick()); });
    row->addWidget(_attach, 0, Qt::AlignBottom);
    // The field grows from one to four lines. The buttons on both sides are aligned to the bottom,
    // so they stay level with its last line.
    _reply = new AppTextField({ .maxLines = 4, .minLines = 1 }, _composer);
    _reply->setObjectName(u"ticketReplyField"_s);
    row->addWidget(_reply, 1);
    _send = new PrimaryButton(
        {}, [this] { detach(_sendReply()); }, _composer);
    _send->setObjectName(u"ticketSend"_s);
    // A fixed width keeps the reply field from changing size when the button's label or progress
    // changes.
    _send->setFixedWidth(120);
    // Needs the button made above. _sendReply() runs the request through it, and rebuild() reads
    // isRunning() from it.
    _sending = new GuardedAction(this, _send);
    row->addWidget(_send, 0, Qt::AlignBottom);
    composerColumn->addLayout(row);
    return _composer;
}
