/*
 * Shows a customer's support tickets as a list with two counts above it, and files new ones
 * through a sheet. Loading starts at the list's refresh, which calls _load(); that asks
 * SupportProvider, and rebuild() then reads the tickets, picks the page state and binds one card
 * per ticket. The new-ticket button and the empty state both open the sheet, which gets the
 * screen's linked order. When the sheet has created a ticket it completes its overlay with the
 * ticket's id, and the waiting screen opens the detail page for it. In both screens build()
 * creates the widgets and rebuild() fills in the translated texts, so rebuild() relies on build()
 * having run.
 */
#include "uis/screens/customer/support_tickets_screen.h"

#include "apis/support/upload_file.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/support_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/device_actions.h"
#include "toolkit/drop_down.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/customer/support_ticket_detail_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/count_tile.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/support/attachment_picker.h"
#include "uis/widgets/support/ticket_headline.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/number_format.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The number of previews a card creates in its constructor. bind() shows, hides and fills them but
// adds none, so a higher number here is enough to show more messages.
constexpr int shownMessages = 2;

// A missing id and an empty one both count as no order. bind() tests this before it dereferences
// relatedOrderId.
bool hasOrder(const SupportTicketModel &ticket)
{
    return ticket.relatedOrderId && !ticket.relatedOrderId->isEmpty();
}

// One of the first messages on a ticket's card: the sender in gold above two lines of
// the text.
class MessagePreview : public QWidget
{
public:
    explicit MessagePreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"supportTicketMessage"_s);
        // The inner column is built first because AppCard takes its finished content in the
        // constructor; the card then fills this widget through a layout without margins.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        _sender = themedlabel::create(TextRole::labelMedium, u"supportTicketMessageSender"_s, content,
                                      Tone::accent);
        _sender->setFont(themedlabel::weighted(_sender->font(), QFont::Bold));
        column->addWidget(_sender);
        _text = new ElidedTextLabel(content);
        _text->setObjectName(u"supportTicketMessageText"_s);
        _text->setMaximumLines(2);
        _text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        _text->setTone(Tone::text);
        _text->setFont(AppTheme::textStyle(TextRole::bodySmall).font);
        column->addWidget(_text);
        // At 0.06 the accent colour is a faint tint behind the text, and a border opacity of 0.0
        // leaves the bubble without a visible outline.
        auto *box = new AppCard(content,
                                { .padding = QMargins(12, 10, 12, 10),
                                  .radius = 14,
                                  .fill = Tone::accent,
                                  .fillOpacity = 0.06,
                                  .border = Tone::accent,
                                  .borderOpacity = 0.0 },
                                this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
    }

    // The sender's alignment is set on each call and not in the constructor, because the layout
    // direction can change with the language after the widget was made. The whole message goes to
    // the text label, which does the cutting at its line limit.
    void setMessage(const SupportTicketMessageModel &message)
    {
        themedlabel::alignToStart(_sender, layoutDirection());
        servertext::setLine(_sender, message.senderName);
        _text->setText(message.message);
    }

private:
    QLabel *_sender = nullptr;
    ElidedTextLabel *_text = nullptr;
};

// A ticket on the list: its subject and status, the linked order, the priority and the
// first two messages; a tap opens its conversation.
class TicketCard : public QWidget
{
public:
    // Builds each part a ticket could need, still without ticket data. What a given ticket lacks
    // is hidden by bind(), so one card can be bound to different tickets in turn.
    TicketCard()
    {
        setObjectName(u"supportTicketCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);

        _headline = new TicketHeadline(u"supportTicket"_s, TextRole::titleSmall, content);
        column->addWidget(_headline);

        _order = themedlabel::create(TextRole::bodySmall, u"supportTicketOrder"_s, content, Tone::muted);
        column->addWidget(_order);

        auto *priority = new QHBoxLayout;
        priority->setSpacing(appspacing::xs);
        priority->addWidget(new ToneIcon(u"schedule"_s, Tone::muted, 14, content), 0, Qt::AlignVCenter);
        _priority
            = themedlabel::create(TextRole::bodySmall, u"supportTicketPriority"_s, content, Tone::muted);
        priority->addWidget(_priority, 1);
        column->addLayout(priority);

        _divider = new Divider(content);
        _divider->setObjectName(u"supportTicketDivider"_s);
        column->addWidget(_divider);
        // Previews are appended in the order they stand in the column, so index i in bind() is
        // both the place on the card and the place in the ticket's messages.
        for (int i = 0; i < shownMessages; ++i) {
            auto *preview = new MessagePreview(content);
            _previews.append(preview);
            column->addWidget(preview);
        }

        _card = new AppCard(content, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_card);
    }

    // Sets visibility both ways on each call, so a part hidden for one ticket comes back for the
    // next. The order label may keep an old text while it is hidden; it gets a new one whenever it
    // is shown.
    void bind(const SupportTicketModel &ticket, const AppLocalizations &texts, std::function<void()> open)
    {
        // Subjects and codes may read in another direction than the page: they start at
        // its start edge all the same.
        for (QLabel *label : { _order, _priority })
            themedlabel::alignToStart(label, layoutDirection());
        _headline->setSubject(ticket.subject);
        _card->setAccessibleName(ticket.subject);
        // The code is lowercased for the label lookup, so "OPEN" and "open" share a label, while
        // the headline also receives the code exactly as the ticket holds it.
        _headline->setStatus(texts.t(SupportTicketDetailScreen::statusLabelKey(ticket.status.toLower())),
                             ticket.status);
        _order->setVisible(hasOrder(ticket));
        if (hasOrder(ticket))
            _order->setText(texts.t(u"order"_s) + u": "_s
                            + themedlabel::isolatedLtr(shortOrderNumber(*ticket.relatedOrderId)));
        _priority->setText(texts.t(u"priority"_s) + u": "_s
                           + texts.t(SupportTicketDetailScreen::priorityLabelKey(ticket.priority.toLower())));
        _divider->setVisible(!ticket.messages.isEmpty());
        // With one message, preview 0 is filled and preview 1 is hidden without reading
        // messages.at(1), which would be out of range. With five messages, the ones at index 2 to
        // 4 are not read at all.
        for (int i = 0; i < _previews.size(); ++i) {
            const bool shown = i < ticket.messages.size();
            _previews.at(i)->setVisible(shown);
            if (shown)
                _previews.at(i)->setMessage(ticket.messages.at(i));
        }
        // The callback is moved into the card here, so it must not be used after this line.
        _card->setOnTap(std::move(open));
    }

private:
    AppCard *_card = nullptr;
    TicketHeadline *_headline = nullptr;
    QLabel *_order = nullptr;
    QLabel *_priority = nullptr;
    QWidget *_divider = nullptr;
    // The previews are children of the card's content widget, which deletes them; this list just
    // points to them.
    QList<MessagePreview *> _previews;
};

// Pairs a category code with the key of its label, in the order the drop-down offers them. The
// static list is made on the first call and lives until the program ends, so the returned
// reference stays valid.
const QList<std::pair<QString, QString>> &categories()
{
    static const QList<std::pair<QString, QString>> list {
        { u"delivery"_s, u"support_category_delivery"_s },
        { u"product_issue"_s, u"support_category_product_issue"_s },
        { u"payment"_s, u"support_category_payment"_s },
        { u"other"_s, u"support_category_other"_s },
    };
    return list;
}

} // namespace

// The order id is stored as given, even when it is an empty string; SupportTicketSheet turns an
// empty one into no order.
SupportTicketsScreen::SupportTicketsScreen(std::optional<QString> linkedOrderId, QWidget *parent)
    : Screen(parent)
    , _linkedOrderId(std::move(linkedOrderId))
{
    setObjectName(u"supportTicketsScreen"_s);
}

void SupportTicketsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"support"_s);
    _states->setLoadingView(new LoadingBlock(220));
    // The lambda reads _list when the user retries, not now, so it can be set before the list
    // exists. Retrying through the list's refresh keeps a single way into _load().
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"supportList"_s);
    _list->setSpacing(appspacing::lg);
    // Room at the end for the floating button.
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, 96));
    _list->setRefreshHandler([this] { return _load(); });
    _states->setContent(_list);
    _states->addAction(_list->refreshAction());

    auto *header = new QWidget;
    header->setObjectName(u"supportHeader"_s);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    _headerTitle = themedlabel::create(TextRole::headlineSmall, u"supportHeaderTitle"_s, header, Tone::text);
    _headerTitle->setFont(themedlabel::weighted(_headerTitle->font(), QFont::ExtraBold));
    column->addWidget(_headerTitle);
    _headerSubtitle
        = themedlabel::create(TextRole::bodyMedium, u"supportHeaderSubtitle"_s, header, Tone::muted);
    column->addWidget(_headerSubtitle);
    column->addSpacing(appspacing::sm);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(appspacing::md);
    _open = new CountTile(u"supportOpen"_s, header);
    _linked = new CountTile(u"supportLinked"_s, header);
    tiles->addWidget(_open, 1);
    tiles->addWidget(_linked, 1);
    column->addLayout(tiles);
    // The outer box adds the gap between the header and the first card, so the part named
    // "supportHeader" keeps its own bounds without that margin.
    auto *headerBox = new QWidget;
    auto *headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(0, 0, 0, appspacing::lg);
    headerLayout->addWidget(header);
    _list->setHeader(headerBox);

    // The button is a child of the screen but belongs to no layout, which lets it float over the
    // list. Its place therefore has to be set by hand in _placeNewTicketButton().
    _newTicket = new QPushButton(this);
    _newTicket->setObjectName(u"supportNewTicket"_s);
    _newTicket->setProperty("buttonStyle", u"elevated"_s);
    _newTicket->setCursor(Qt::PointingHandCursor);
    connect(_newTicket, &QPushButton::clicked, this, [this] { detach(_showCreateSheet()); });
}

// The watched providers make this run again when the language, the theme or the tickets change.
// The bar and the button are updated in every state, the header and the cards only when there is
// content to show.
void SupportTicketsScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const SupportProvider &provider = watch<SupportProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"support_tickets"_s));
    _newTicket->setText(texts.t(u"new_ticket"_s));
    _newTicket->setIcon(appicons::icon(u"add"_s, toneColor(Tone::onAccent)));
    // This comes after the text and icon are set, because both affect the size hint the position
    // is worked out from.
    _placeNewTicketButton();

    const QList<SupportTicketModel> &tickets = provider.tickets();
    // The callbacks below are kept by other widgets and may be called later, so they hold a
    // guarded pointer that turns null when the screen is deleted.
    QPointer<SupportTicketsScreen> self(this);
    // A guest has nothing to load: the screen's own start counts.
    const PageStates::State state
        = _states->follow({ .hasData = !tickets.isEmpty(),
                            .busy = provider.isBusy(),
                            .started = provider.hasStartedTickets() || _loadStarted,
                            .error = provider.ticketsError(),
                            .empty = { .icon = u"support_agent"_s,
                                       .titleKey = u"no_tickets"_s,
                                       .messageKey = u"support_empty_message"_s,
                                       .actionKey = u"open_ticket"_s,
                                       .onAction = [self] {
                                           if (self)
                                               self->detach(self->_showCreateSheet());
                                       } } });
    // The action button is looked up after follow() has chosen the empty state, and it may be
    // null.
    if (state == PageStates::State::empty)
        if (QWidget *action = _states->emptyAction())
            action->setObjectName(u"supportEmptyOpen"_s);
    if (state != PageStates::State::content)
        return;
    _headerTitle->setText(texts.t(u"support_tickets"_s));
    _headerSubtitle->setText(texts.t(u"support_tickets_subtitle"_s));
    _open->setLabel(texts.t(u"open"_s));
    // Counted afresh from the whole list on each rebuild, so no separate total has to be kept in
    // step: three tickets of which two are open give "2".
    _open->setValue(QString::number(std::count_if(tickets.cbegin(), tickets.cend(),
                                                  [](const SupportTicketModel &t) { return t.isOpen(); })));
    _linked->setLabel(texts.t(u"linked_orders"_s));
    _linked->setValue(
        QString::number(std::count_if(tickets.cbegin(), tickets.cend(), [](const SupportTicketModel &t) {
            return t.relatedOrderId.has_value();
        })));

    // The binder holds its own copy of the texts, since it may run after this method has returned.
    // For the same reason each tap handler copies the ticket's id and keeps no reference to the
    // ticket.
    _list->setRecords<TicketCard>(tickets, [self, texts](TicketCard &card, const SupportTicketModel &ticket) {
        card.bind(ticket, texts, [self, id = ticket.id] {
            if (self)
                self->navigator().pushNamed(routenames::supportTicketDetail, id);
        });
    });
}

// Starts the first load through the list's refresh and not by calling _load() directly, so it
// takes the same path as a retry.
void SupportTicketsScreen::firstFrame()
{
    detach(_list->refresh());
}

// No layout moves the floating button, so it would stay at its old place when the window changes
// size.
void SupportTicketsScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    _placeNewTicketButton();
}

// Puts the button in the bottom corner at the end side of the page. For a width of 400, a button
// 120 wide and a margin of 16, x would be 400 - 16 - 120 = 264 left to right, and 16 right to
// left.
void SupportTicketsScreen::_placeNewTicketButton()
{
    // A resize can arrive before build() has created the button.
    if (!_newTicket)
        return;
    // Takes the larger of hint and minimum for width and height separately, as no layout is there
    // to enforce the minimum size.
    const QSize size = _newTicket->sizeHint().expandedTo(_newTicket->minimumSize());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int margin = appspacing::lg;
    const int x = rtl ? margin : width() - margin - size.width();
    _newTicket->setGeometry(x, height() - margin - size.height(), size.width(), size.height());
    // Keeps the button above its sibling widgets, which would otherwise cover it if they were
    // stacked later.
    _newTicket->raise();
}

// The list's refresh handler: it records that loading has begun, then waits for the provider when
// a user is signed in. The tickets are not returned; rebuild() reads them from the provider.
QCoro::Task<> SupportTicketsScreen::_load()
{
    _loadStarted = true;
    // The rebuild is requested before the check for a user, because for a guest no provider call
    // follows that could trigger one, and the page would not take notice of _loadStarted.
    markNeedsRebuild();
    if (!read<AuthProvider>().user())
        co_return; // nobody's tickets to load
    co_await read<SupportProvider>().loadTickets();
}

// Waits until the sheet closes, then opens the new ticket. Each call makes a fresh sheet, so
// entries from an earlier one do not come back.
QCoro::Task<> SupportTicketsScreen::_showCreateSheet()
{
    QPointer self(this);
    const std::optional<QString> created = co_await presentFullHeight<QString>(
        this, new SupportTicketSheet(_linkedOrderId), u"supportTicketBottomSheet"_s);
    // The screen may have been deleted during the wait, so self is tested before any member is
    // used. No value means the sheet ended without a result; an empty id means the ticket was
    // created but its data did not come back.
    if (!self || !created || created->isEmpty())
        co_return;
    navigator().pushNamed(routenames::supportTicketDetail, *created);
}

SupportTicketSheet::SupportTicketSheet(std::optional<QString> linkedOrderId, QWidget *parent)
    : Screen(parent)
    , _linkedOrderId(std::move(linkedOrderId))
{
    setObjectName(u"supportTicketSheet"_s);
    // With an empty id turned into no value, the rest of the sheet can test the optional alone,
    // and createTicket() is not given an empty order id.
    if (_linkedOrderId && _linkedOrderId->isEmpty())
        _linkedOrderId.reset();
}

// Searches the list in order and falls back to the "other" label: "payment" gives
// support_category_payment, while a code that is not listed, such as "refund", gives
// support_category_other.
QString SupportTicketSheet::categoryLabelKey(const QString &code)
{
    for (const auto &[each, key] : categories()) {
        if (each == code)
            return key;
    }
    return u"support_category_other"_s;
}

void SupportTicketSheet::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::xl, appspacing::lg, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::lg);
    _title = themedlabel::create(TextRole::titleLarge, u"supportSheetTitle"_s, this, Tone::text);
    _title->setFont(themedlabel::weighted(_title->font(), QFont::ExtraBold));
    column->addWidget(_title);

    _categoryField = new DropDown(this);
    _categoryField->setObjectName(u"supportSheetCategory"_s);
    _categoryField->setValue(_category);
    // An invalid value is ignored, so _category keeps the last real choice and _submit() does not
    // have to deal with a missing one.
    connect(_categoryField, &DropDown::valueChosen, this, [this](const QVariant &value) {
        if (value.isValid())
            _category = value.toString();
    });
    column->addWidget(_categoryField);

    // The box is created only for a linked order. Without one _linkedText stays null, and
    // rebuild() uses that to skip its text.
    if (_linkedOrderId) {
        _linkedText
            = themedlabel::create(TextRole::bodyMedium, u"supportSheetLinkedOrderText"_s, this, Tone::accent);
        _linkedText->setFont(themedlabel::weighted(_linkedText->font(), QFont::DemiBold));
        _linkedBox = new AppCard(_linkedText,
                                 { .padding = QMargins(14, 12, 14, 12),
                                   .radius = 16,
                                   .fill = Tone::accent,
                                   .fillOpacity = 0.1,
                                   .border = Tone::accent,
                                   .borderOpacity = 0.2 },
                                 this);
        _linkedBox->setObjectName(u"supportSheetLinkedOrder"_s);
        column->addWidget(_linkedBox);
    }

    _subject = new AppTextField({}, this);
    _subject->setObjectName(u"supportSheetSubject"_s);
    column->addWidget(_subject);
    _message = new AppTextField({ .maxLines = 4, .minLines = 4 }, this);
    _message->setObjectName(u"supportSheetMessage"_s);
    column->addWidget(_message);

    _attach = new QPushButton(this);
    _attach->setObjectName(u"supportSheetAttach"_s);
    _attach->setProperty("buttonStyle", u"outlined"_s);
    _attach->setCursor(Qt::PointingHandCursor);
    _image = new AttachmentPicker(this);
    // Picking or dropping a picture changes no provider, so the picker's signal has to request the
    // rebuild that updates the attach button.
    connect(_image, &AttachmentPicker::changed, this, &Screen::markNeedsRebuild);
    connect(_attach, &QPushButton::clicked, this, [this] { detach(_image->pick()); });
    column->addWidget(_attach);

    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, this);
    _submitButton->setObjectName(u"supportSheetSubmit"_s);
    // The guard is given the submit button, so the button has to exist first. rebuild() reads the
    // guard's running state, which means build() must have come this far before it.
    _saving = new GuardedAction(this, _submitButton);
    column->addWidget(_submitButton);
}

// Renews texts and enabled states but leaves the typed subject and message alone, so a change of
// language or theme does not lose what the user wrote.
void SupportTicketSheet::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const SupportProvider &provider = watch<SupportProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"new_support_ticket"_s));
    _categoryField->setLabel(texts.t(u"category"_s));
    // The items carry translated labels and are made anew each time. The choice itself lives in
    // _category and is set again afterwards, so it does not depend on what replacing the items
    // does to it.
    QList<DropDown::Item> items;
    for (const auto &[code, key] : categories())
        items.append({ code, texts.t(key) });
    _categoryField->setItems(items);
    _categoryField->setValue(_category);
    // _linkedText exists only when the order id has a value, so testing the label is enough before
    // the id is dereferenced.
    if (_linkedText)
        _linkedText->setText(texts.t(u"linked_order"_s) + u": "_s
                             + themedlabel::isolatedLtr(shortOrderNumber(*_linkedOrderId)));
    _subject->setLabel(texts.t(u"subject"_s) + u" *"_s);
    _message->setLabel(texts.t(u"describe_issue"_s) + u" *"_s);

    // Busy covers other work of the provider as well as this sheet's own submission; either one
    // shows the submit button as loading and disables attaching.
    const bool busy = provider.isBusy() || _saving->isRunning();
    _attach->setText(_image->path() ? uploadfile::fileNameOf(*_image->path()) : texts.t(u"attach_image"_s));
    _attach->setIcon(
        appicons::icon(u"attach_file"_s, busy ? toneColor(Tone::muted) : toneColor(Tone::accent)));
    // The button is also off while a picker is open, so a second one cannot be started over the
    // first.
    _attach->setEnabled(!busy && !_image->isPicking());
    _submitButton->setLabel(texts.t(u"submit_ticket"_s));
    _submitButton->setLoading(busy);
}

// Takes the entries, sends them under the guard and closes the sheet with the new ticket's id. On
// failure the sheet stays open with its entries, so the user can submit again.
QCoro::Task<> SupportTicketSheet::_submit()
{
    QPointer self(this);
    const QString subject = _subject->text().trimmed();
    const QString message = _message->text().trimmed();
    // Both texts are trimmed first, so an entry of nothing but spaces counts as empty and no
    // request is made.
    if (subject.isEmpty() || message.isEmpty())
        co_return;
    // createTicket() has no parameter for the category, so it travels inside the subject, in the
    // language the app is showing: the label "Payment" and the subject "Card declined" become
    // "[Payment] Card declined".
    const QString label = AppLocalizations::of(this).t(categoryLabelKey(_category));
    const QString sentSubject = u'[' + label + u"] "_s + subject;
    SupportProvider *provider = &read<SupportProvider>();
    const std::optional<QString> orderId = _linkedOrderId;
    const std::optional<QString> attachment = _image->path();
    // Everything is captured by value, so edits made during the request do not change what is sent
    // and the call does not touch the sheet. The provider is held by pointer and must outlive the
    // run.
    const auto create = [provider, attachment, message, orderId, sentSubject] {
        return provider->createTicket(attachment, message, orderId, sentSubject);
    };
    // The two optionals mean different things. The outer one is empty when the run gave no result;
    // the inner one is empty when the run succeeded but returned no ticket.
    const std::optional<std::optional<SupportTicketModel>> created = co_await _saving->run(create);
    if (!self || !created)
        co_return; // failed (the message is shown, the entries stay) or closed meanwhile
    // Completing the overlay resumes _showCreateSheet(). With a ticket it passes the id; without
    // one it passes an empty string, which closes the sheet but opens no detail page. Outside an
    // overlay there is nothing to complete.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(*created ? (*created)->id : QString());
}
