/*
 * Lets a customer ask for a return of one line of an order, or of the whole order, giving a reason
 * and details. The widgets are built once. The reason and line choices live in _reason and
 * _selectedLine, and each rebuild refills the form from them and from the order that
 * OrdersProvider holds. After the first frame the order is loaded if the provider lacks it, with
 * PageStates covering the wait and any failure. Sending goes through a GuardedAction, and a
 * request that succeeds closes the page with the result true.
 */
#include "uis/screens/customer/return_request_screen.h"

#include "classes/models/order/merchant_order_rules.h"
#include "providers/locale_provider.h"
#include "providers/orders_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The translation key of each reason literal, in the order of reasons().
const QStringList &reasonKeys()
{
    // Paired by index with reasons(): rebuild() walks the literals and takes the key at the same
    // position, so index 1 joins "Wrong item delivered" to wrong_item_delivered. A reason added,
    // removed or moved in one list needs the same change in the other, or labels shift or the
    // lookup runs past the end.
    static const QStringList keys { u"damaged_item"_s, u"wrong_item_delivered"_s,
                                    u"missing_parts_accessories"_s, u"product_not_as_described"_s };
    return keys;
}

} // namespace

// These English literals are the values kept in _reason and passed to requestRefund(), whatever
// language the page shows. Only the drop-down's labels are translated, so rewording a literal
// changes the data that is sent.
const QStringList &ReturnRequestScreen::reasons()
{
    static const QStringList literals { u"Damaged item"_s, u"Wrong item delivered"_s,
                                        u"Missing parts or accessories"_s, u"Product not as described"_s };
    return literals;
}

// The reason starts at the first literal, so a form sent without touching that field carries
// "Damaged item". This needs reasons() to be non-empty.
ReturnRequestScreen::ReturnRequestScreen(QString orderId, QWidget *parent)
    : Screen(parent)
    , _orderId(std::move(orderId))
    , _reason(reasons().constFirst())
{
    setObjectName(u"returnRequestScreen"_s);
}

void ReturnRequestScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);
    _states = new PageStates(this);
    _states->setPartNames(u"returnRequest"_s);
    layout->addWidget(_states, 1);
    _states->setOnRetry([this] { detach(_loadOrderIfNeeded()); });

    _form = new QScrollArea;
    _form->setObjectName(u"returnRequestForm"_s);
    _form->setWidgetResizable(true);
    _form->setFrameShape(QFrame::NoFrame);
    _form->setWidget(_buildForm());
    _states->setContent(_form);
}

// The order, the reason, the requests already open, the line, the details, why a
// request cannot be made, and the button that sends it.
QWidget *ReturnRequestScreen::_buildForm()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    column->setSpacing(0);
    // The order card has to be built before the card of existing requests, because
    // _buildExisting() copies the font of _orderTitle.
    column->addWidget(_buildOrderCard(content));
    column->addSpacing(appspacing::xl);

    _reasonField = new DropDown(content);
    _reasonField->setObjectName(u"returnRequestReason"_s);
    // An empty value is ignored, which keeps _reason at one of the offered literals.
    connect(_reasonField, &DropDown::valueChosen, this, [this](const QVariant &value) {
        if (value.toString().isEmpty())
            return;
        _reason = value.toString();
        markNeedsRebuild();
    });
    column->addWidget(_reasonField);
    column->addSpacing(appspacing::lg);
    column->addWidget(_buildExisting(content));

    _itemField = new DropDown(content);
    _itemField->setObjectName(u"returnRequestItem"_s);
    // An invalid QVariant is the "entire order" choice and is stored as an empty _selectedLine.
    // The rebuild is needed because whether sending is blocked depends on the chosen line.
    connect(_itemField, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _selectedLine = value.isValid() ? value.toString() : QString();
        markNeedsRebuild();
    });
    column->addWidget(_itemField);
    column->addSpacing(appspacing::lg);

    _details = new AppTextField({ .maxLines = 6, .minLines = 4 }, content);
    _details->setObjectName(u"returnRequestDetails"_s);
    column->addWidget(_details);

    _blocked = themedlabel::create(TextRole::bodyMedium, u"returnRequestBlocked"_s, content, Tone::muted);
    // The gap above the text belongs to this wrapper. rebuild() hides the wrapper through
    // parentWidget(), so the gap goes away with the text; hiding only the label would leave an
    // empty strip.
    auto *blockedWrap = new QWidget(content);
    auto *blockedLayout = new QVBoxLayout(blockedWrap);
    blockedLayout->setContentsMargins(0, appspacing::lg, 0, 0);
    blockedLayout->addWidget(_blocked);
    column->addWidget(blockedWrap);
    column->addSpacing(appspacing::xxl);

    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, content);
    _submitButton->setObjectName(u"returnRequestSubmit"_s);
    _submitting = new GuardedAction(this, _submitButton);
    column->addWidget(_submitButton);
    column->addStretch(1);
    return content;
}

QWidget *ReturnRequestScreen::_buildOrderCard(QWidget *content)
{
    auto *orderBox = new QWidget;
    auto *orderColumn = new QVBoxLayout(orderBox);
    orderColumn->setContentsMargins(0, 0, 0, 0);
    orderColumn->setSpacing(appspacing::sm);
    _orderTitle = themedlabel::create(TextRole::titleMedium, u"returnRequestOrder"_s, orderBox, Tone::text);
    _orderTitle->setFont(themedlabel::weighted(_orderTitle->font(), QFont::Bold));
    _orderMessage
        = themedlabel::create(TextRole::bodyMedium, u"returnRequestMessage"_s, orderBox, Tone::muted);
    orderColumn->addWidget(_orderTitle);
    orderColumn->addWidget(_orderMessage);
    return new AppCard(orderBox, content);
}

// The return requests already open on this order, in a warning card.
QWidget *ReturnRequestScreen::_buildExisting(QWidget *content)
{
    auto *existingBox = new QWidget;
    auto *existingColumn = new QVBoxLayout(existingBox);
    existingColumn->setContentsMargins(0, 0, 0, 0);
    existingColumn->setSpacing(appspacing::sm);
    _existingHeading = themedlabel::create(TextRole::titleSmall, u"returnRequestExistingHeading"_s,
                                           existingBox, Tone::warning);
    // In the order title's bold face.
    _existingHeading->setFont(_orderTitle->font());
    _existingLines
        = themedlabel::create(TextRole::bodyMedium, u"returnRequestExistingLines"_s, existingBox, Tone::text);
    existingColumn->addWidget(_existingHeading);
    existingColumn->addWidget(_existingLines);
    _existing = new AppCard(existingBox,
                            { .radius = 18,
                              .fill = Tone::warning,
                              .fillOpacity = 0.08,
                              .border = Tone::warning,
                              .borderOpacity = 0.3 },
                            content);
    _existing->setObjectName(u"returnRequestExisting"_s);
    // The wrapper holds the space below the card, and rebuild() shows or hides it as the card's
    // parentWidget(). Putting the card straight into the column would make that call act on the
    // whole form.
    auto *existingWrap = new QWidget(content);
    auto *existingWrapLayout = new QVBoxLayout(existingWrap);
    existingWrapLayout->setContentsMargins(0, 0, 0, appspacing::lg);
    existingWrapLayout->addWidget(_existing);
    return existingWrap;
}

void ReturnRequestScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    OrdersProvider &provider = watch<OrdersProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"return_request"_s));

    // Looked up afresh on every rebuild, so the form follows the provider's current order and
    // keeps no copy of its own.
    const std::optional<OrderModel> order = provider.orderById(_orderId);
    std::optional<QString> failure;
    if (_loadFailure)
        failure = _loadFailure->isNotFound() ? texts.t(u"order_not_loaded"_s) : _loadFailure->text;
    // An order the provider already has counts as started, since _loadOrderIfNeeded() then returns
    // without setting _loadStarted. Everything after this check dereferences the order, so it
    // relies on the content state being reached only when hasData is true.
    if (_states->follow({ .hasData = order.has_value() && !_loading,
                          .busy = _loading,
                          .started = _loadStarted || order.has_value(),
                          .error = failure })
        != PageStates::State::content)
        return;

    _orderTitle->setText(texts.t(u"order"_s) + u" "_s
                         + themedlabel::isolatedLtr(merchantorderrules::orderNumber(order->id)));
    _orderMessage->setText(texts.t(u"return_review_message"_s));

    QList<DropDown::Item> reasonItems;
    for (int i = 0; i < reasons().size(); ++i)
        reasonItems.append({ reasons().at(i), texts.t(reasonKeys().at(i)) });
    _reasonField->setLabel(texts.t(u"return_reason"_s));
    _reasonField->setItems(reasonItems);
    _reasonField->setValue(_reason);

    // Hides the card together with its bottom margin when the order has no requests.
    _existing->parentWidget()->setVisible(!order->refundRequests.isEmpty());
    _existingHeading->setText(texts.t(u"return_requests"_s));
    // Each line reads in the page's direction, whatever the script of the product's name.
    const QChar mark = layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
    // Requests are listed whether active or not; activity matters only for the blocking test
    // further down. A request without an item title is shown as one for the entire order.
    QStringList lines;
    for (const RefundRequestModel &refund : order->refundRequests)
        lines.append(mark + (refund.itemTitle.isEmpty() ? texts.t(u"entire_order"_s) : refund.itemTitle)
                     + u" • "_s + texts.refundStatusLabel(refund.status));
    _existingLines->setText(lines.join(u'\n'));
    for (QLabel *each : { _orderTitle, _orderMessage, _existingHeading, _existingLines })
        themedlabel::alignToStart(each, layoutDirection());

    // Line prices read the same in every language here, as on the receipt.
    QList<DropDown::Item> itemChoices { { QVariant(), texts.t(u"entire_order"_s) } };
    // Each line's id is the value of its choice and comes back as _selectedLine, while the title
    // and price serve only as the label.
    for (const OrderItemModel &item : order->items)
        itemChoices.append(
            { item.id, item.titleSnapshot + u" • "_s + MoneyFormatter::formatIqd(item.lineTotalMinor) });
    _itemField->setLabel(texts.t(u"affected_item"_s));
    _itemField->setItems(itemChoices);
    // Maps the empty string back to the invalid QVariant of the first choice, the reverse of what
    // the valueChosen handler does.
    _itemField->setValue(_selectedLine.isEmpty() ? QVariant() : QVariant(_selectedLine));

    _details->setLabel(texts.t(u"issue_description"_s));
    _details->setHint(texts.t(u"issue_description_hint"_s));

    // An active request without an orderItemId covers the whole order and blocks every choice.
    // Otherwise only the selected line is tested: if hasActiveRefundForItem() is true for line A
    // alone, choosing A blocks sending and choosing B does not. With "entire order" chosen there
    // is no line id, so that second test is skipped.
    bool wholeOrderActive = false;
    for (const RefundRequestModel &refund : order->refundRequests) {
        if (refund.isActive() && refund.orderItemId.isEmpty())
            wholeOrderActive = true;
    }
    const bool blocked
        = wholeOrderActive || (!_selectedLine.isEmpty() && order->hasActiveRefundForItem(_selectedLine));
    _blocked->parentWidget()->setVisible(blocked);
    _blocked->setText(texts.t(u"returns_empty_message"_s));
    _submitButton->setLabel(texts.t(u"submit_return_request"_s));
    _submitButton->setLoading(provider.isBusy());
    _submitButton->setEnabled(!blocked && !_submitting->isRunning());
    Q_UNUSED(language);
}

void ReturnRequestScreen::firstFrame()
{
    detach(_loadOrderIfNeeded());
}

// Serves both the first frame and the retry button, and does nothing when the provider already has
// the order. The old failure is cleared before the wait so that a retry shows the busy state
// instead of the last error.
QCoro::Task<> ReturnRequestScreen::_loadOrderIfNeeded()
{
    QPointer self(this);
    if (read<OrdersProvider>().orderById(_orderId))
        co_return;
    _loading = true;
    _loadStarted = true;
    _loadFailure.reset();
    markNeedsRebuild();
    // Only the failure is taken from the result; rebuild() gets the order itself from the provider
    // by id. The page may be destroyed during the wait, so self is checked before any member is
    // touched.
    const PageLoaded<OrderModel> loaded = co_await pageLoad(read<OrdersProvider>().loadOrder(_orderId));
    if (!self)
        co_return;
    _loading = false;
    _loadFailure = loaded.failure;
    markNeedsRebuild();
}

QCoro::Task<> ReturnRequestScreen::_submit()
{
    QPointer self(this);
    if (!read<OrdersProvider>().orderById(_orderId))
        co_return;
    // The form's values are copied into the closure when sending starts, so later edits cannot
    // alter this request. The details lose their outer whitespace, and an empty line id stands for
    // the entire order.
    const auto send
        = [this, details = _details->text().trimmed(), id = _orderId, line = _selectedLine,
           reason = _reason] { return read<OrdersProvider>().requestRefund(details, id, line, reason); };
    const std::optional<RefundRequestModel> refund = co_await _submitting->run(send);
    // Without a refund the page stays open with its input intact, and no success message appears.
    if (!self || !refund)
        co_return;
    // The status is shown as the raw value in capitals, not as a translated label: "pending" would
    // end the message with "PENDING."
    showMessage(AppLocalizations::of(this).t(u"return_request_submitted"_s) + u" "_s
                    + refund->status.toUpper() + u"."_s,
                { .success = true });
    // Hands true to whoever opened the page, as the sign that a request was made.
    navigator().pop(true);
}
