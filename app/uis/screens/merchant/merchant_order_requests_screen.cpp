/*
 * Shows the merchant's price-quote requests as a list of cards and lets the merchant answer or
 * close a request in a sheet. The list comes from MerchantProvider: the first frame starts the
 * load, and rebuild() reads the provider's state, lets the page states decide whether there is
 * content, and redraws the cards only when a key made from the shown values has changed. A card's
 * reply button opens the sheet with its own copy of the request. The sheet sends the answer
 * through the provider and completes with the new status when that succeeds. Both build() methods
 * must run before their rebuild(), which uses the widgets they create without a null check.
 */
#include "uis/screens/merchant/merchant_order_requests_screen.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/merchant_card_list.h"
#include "uis/widgets/order/order_request_status.h"
#include "utils/helpers/bidi_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace quotesscreen {

using merchantcards::ltr;

using merchantcards::line;

// Builds one card from the values the request has now; nothing in it updates later, so a changed
// request needs a new card. The customer, status, product and quantity are put on the card in
// every case, while the phone, the notes and the other details are left out when empty.
QWidget *requestCard(const OrderRequestModel &request, std::function<void()> onReply)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);

    auto *top = new QHBoxLayout;
    top->setSpacing(appspacing::sm);
    QLabel *customer = line(TextRole::titleMedium, u"quoteCustomer"_s, content, Tone::text,
                            request.customerName.isEmpty() ? u"عميل"_s : request.customerName);
    QFont bold = customer->font();
    bold.setWeight(QFont::Bold);
    customer->setFont(bold);
    top->addWidget(customer, 1);
    auto *status = new Pill(MerchantOrderRequestsScreen::statusLabel(request.status), content);
    status->setObjectName(u"quoteStatus"_s);
    status->setTone(orderrequeststatus::tone(request.status));
    top->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(top);

    if (!request.customerPhone.isEmpty())
        column->addWidget(
            line(TextRole::bodySmall, u"quotePhone"_s, content, Tone::muted, ltr(request.customerPhone)));
    // The product may be missing, so it is tested before its title is read; the line then stays
    // with an empty text.
    column->addWidget(line(TextRole::bodyMedium, u"quoteProduct"_s, content, Tone::text,
                           request.product ? request.product->localizedTitle(u"ar"_s) : QString()));

    auto *details = new QWidget(content);
    auto *flow = new FlowLayout(details, appspacing::md, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    // The labels are Arabic in every language: each line reads from the right.
    const auto detail = [&](const QString &label, const QString &value) {
        // An empty value adds no label, so the flow closes up without a gap.
        if (!value.isEmpty())
            flow->addWidget(
                line(TextRole::bodySmall, u"quoteDetail"_s, details, Tone::muted,
                     bidicontrols::inDirection(bidicontrols::labelled(label, value), Qt::RightToLeft)));
    };
    detail(u"المقاس"_s, request.size);
    detail(u"الطول"_s, request.length);
    // A quantity of zero or less is shown as 1: 0 gives "1", 5 gives "5". The line is therefore
    // never skipped as empty.
    detail(u"العدد"_s, QString::number(request.quantity > 0 ? request.quantity : 1));
    detail(u"الباترن"_s, request.pattern);
    detail(u"اللون"_s, request.color);
    detail(u"الدرجة"_s, request.grade);
    column->addWidget(details);

    if (!request.notes.isEmpty())
        column->addWidget(line(TextRole::bodySmall, u"quoteNotes"_s, content, Tone::muted, request.notes));

    // A closed request takes no answer.
    if (!request.isClosed()) {
        auto *reply = new QPushButton(u"الرد / تقديم عرض سعر"_s, content);
        reply->setObjectName(u"quoteReply"_s);
        reply->setProperty("buttonStyle", u"outlined"_s);
        // The button is also the context of the connection, so the callback and the request it
        // holds are released with the button when the card is deleted.
        QObject::connect(reply, &QPushButton::clicked, reply, std::move(onReply));
        column->addWidget(reply);
    }

    auto *card = new AppCard(content);
    card->setObjectName(u"merchantQuoteCard"_s);
    return card;
}

// The reply sheet: the answer (starting from the earlier one) and the two ways out. An
// answer needs a text; closing does not. Success closes the sheet with the new status.
class ReplySheet : public Screen
{
public:
    explicit ReplySheet(OrderRequestModel request)
        : _request(std::move(request))
    {
        setObjectName(u"merchantQuoteSheet"_s);
    }

protected:
    void build() override
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
        column->setSpacing(appspacing::md);
        QLabel *title
            = line(TextRole::titleLarge, u"merchantQuoteSheetTitle"_s, this, Tone::text, u"الرد على الطلب"_s);
        QFont bold = title->font();
        bold.setWeight(QFont::Bold);
        title->setFont(bold);
        column->addWidget(title);
        _text
            = new AppTextField({ .label = u"تفاصيل عرض السعر / الرد"_s, .maxLines = 4, .minLines = 4 }, this);
        _text->setObjectName(u"merchantQuoteSheetText"_s);
        _text->setText(_request.responseNotes);
        column->addWidget(_text);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(appspacing::md);
        _close = new QPushButton(u"إغلاق الطلب"_s, this);
        _close->setObjectName(u"merchantQuoteSheetClose"_s);
        _close->setProperty("buttonStyle", u"outlined"_s);
        _close->setMinimumHeight(54);
        connect(_close, &QPushButton::clicked, this, [this] { detach(_answer(u"closed"_s)); });
        _send = new PrimaryButton(
            u"إرسال الرد"_s, [this] { detach(_answer(u"responded"_s)); }, this);
        _send->setObjectName(u"merchantQuoteSheetSend"_s);
        buttons->addWidget(_close, 1);
        buttons->addWidget(_send, 1);
        column->addLayout(buttons);
        // One guard serves both buttons, so a running close and a running reply are the same state
        // to rebuild(). Each change of that state asks for a rebuild, which is what locks and
        // frees the buttons.
        _answering = new GuardedAction(this);
        connect(_answering, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    }

    void rebuild() override
    {
        const bool running = _answering->isRunning();
        _close->setEnabled(!running);
        // The send button shows the loading state for either answer, also when the close button
        // started it.
        _send->setLoading(running);
    }

private:
    // Sends the text with the given status and closes the sheet if that worked. The status is
    // taken by value because the coroutine still needs it after the wait, when a caller's
    // reference could be gone.
    QCoro::Task<> _answer(QString status)
    {
        // The sheet can be destroyed during the wait below, so this pointer is set before it and
        // tested after it.
        QPointer self(this);
        const QString text = _text->text().trimmed();
        // The text is already trimmed, so three spaces count as empty: with "responded" they stop
        // here with an error, with "closed" they go on and an empty text is sent.
        if (quoterequeststatus::isResponded(status) && text.isEmpty()) {
            _text->setError(u"اكتب تفاصيل الرد قبل الإرسال."_s);
            showMessage(u"اكتب تفاصيل الرد قبل الإرسال."_s, { .error = true });
            co_return;
        }
        // Clears the error of an earlier refused attempt before the new one starts.
        _text->setError({});
        // The id, status and text are captured by value, so what is sent does not change if the
        // field is edited meanwhile.
        const auto respond = [this, id = _request.id, status, text] {
            return read<MerchantProvider>().respondToOrderRequest(id, status, text);
        };
        const bool done = co_await _answering->run(respond);
        // The order matters: after the wait no member may be touched until the sheet is known to
        // exist. When the answer did not go through, the sheet stays open with its text, ready for
        // another try.
        if (!self || !done)
            co_return;
        ModalOverlay::of(this)->complete(status);
    }

    OrderRequestModel _request;
    AppTextField *_text = nullptr;
    QPushButton *_close = nullptr;
    PrimaryButton *_send = nullptr;
    GuardedAction *_answering = nullptr;
};

} // namespace quotesscreen
} // namespace

MerchantOrderRequestsScreen::MerchantOrderRequestsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantQuotes"_s);
}

QString MerchantOrderRequestsScreen::statusLabel(const QString &status)
{
    // The customer's list of requests reads them the same way.
    return orderrequeststatus::label(status);
}

void MerchantOrderRequestsScreen::build()
{
    // The refresh callback reads _page when it runs, not when it is created, since _page is
    // assigned only after this call returns.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"merchantQuotes"_s,
          .page = u"merchantQuotesPage"_s,
          .margins = QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl),
          .appBar = true,
          .appBarTitle = u"طلبات عروض الأسعار"_s },
        [this] { return _load(); }, [this] { detach(_page->refresh()); });
    _appBar = frame.appBar;
    _states = frame.states;
    _page = frame.page;
    _cards = new QVBoxLayout;
    _cards->setSpacing(appspacing::lg);
    _page->column()->addLayout(_cards);
    // The stretch comes after the cards' layout and takes the spare height, so a short list stays
    // at the top.
    _page->column()->addStretch(1);
}

void MerchantOrderRequestsScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    watch<ThemeProvider>();
    const QList<OrderRequestModel> &requests = merchant.orderRequests();
    // Any state other than content ends here, before the cards and their key are touched.
    if (_states->follow({ .hasData = !requests.isEmpty(),
                          .busy = merchant.isBusy(),
                          .started = merchant.hasStarted(MerchantProvider::Loaded::orderRequests),
                          .error = merchant.loadError(MerchantProvider::Loaded::orderRequests),
                          .empty = { .icon = u"request_quote"_s,
                                     .title = u"لا توجد طلبات"_s,
                                     .message = u"لم يصلك أي طلب عرض سعر بعد."_s } })
        != PageStates::State::content)
        return;
    // A change redraws the cards only if it alters a value joined here. The dark mode flag comes
    // first, as "0" or "1", so a theme switch also builds the cards anew.
    QStringList keyParts { QString::number(int(darkModeActive)) };
    for (const OrderRequestModel &request : requests)
        keyParts << request.id << request.status << request.responseNotes << request.customerName
                 << request.notes << QString::number(request.quantity);
    // The separator keeps neighbouring values apart: without it "ab" followed by "c" and "a"
    // followed by "bc" would give the same key and hide a change.
    const QString key = keyParts.join(u'\x1f');
    if (key == _shownKey)
        return;
    _shownKey = key;
    merchantcards::discardCards(_cards);
    // Each callback holds its own copy of the request, because the provider's list may have
    // changed by the time the button is clicked.
    for (const OrderRequestModel &request : requests)
        _cards->addWidget(
            quotesscreen::requestCard(request, [this, request] { detach(_showReplySheet(request)); }));
}

void MerchantOrderRequestsScreen::firstFrame()
{
    detach(read<MerchantProvider>().loadOrderRequests());
}

QCoro::Task<> MerchantOrderRequestsScreen::_load()
{
    // Nothing of the screen is touched after the wait: it may be gone by then.
    co_await read<MerchantProvider>().loadOrderRequests();
}

// Takes the request by value and moves it into the sheet, so the sheet does not depend on the card
// that opened it. The status the sheet completes with is not used here.
QCoro::Task<> MerchantOrderRequestsScreen::_showReplySheet(OrderRequestModel request)
{
    co_await presentFullHeight<QString>(this, new quotesscreen::ReplySheet(std::move(request)),
                                        u"merchantQuoteBottomSheet"_s);
}
