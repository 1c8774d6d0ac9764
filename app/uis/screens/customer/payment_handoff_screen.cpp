/*
 * Takes an order's payment to the browser and follows it until it ends. _initiate() asks the
 * payments provider for a payment address, opens it outside the application and starts polling;
 * the provider's status then decides in rebuild() which of four views shows: secure, success,
 * failed or ended. While the status is pending, the secure view's card changes with _launched,
 * _initiating and the provider's busy and error state. build() must come first, as it resets the
 * provider's status and creates each widget rebuild() uses.
 */
#include "uis/screens/customer/payment_handoff_screen.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/locale_provider.h"
#include "providers/payments_provider.h"
#include "providers/theme_provider.h"
#include "services/platform/url_launcher.h"
#include "toolkit/app_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_spinner.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

QLabel *centredLabel(TextRole role, const QString &name, QWidget *parent, Tone tone)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *textButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"text"_s);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A page of centred content with room around it.
QWidget *centredPage(const QString &name, QVBoxLayout **column)
{
    // The column comes back with a stretch at the top only. The caller has to add a matching one
    // after its last widget; without it the content would sit at the bottom of the page instead of
    // in the middle.
    auto *page = new QWidget;
    page->setObjectName(name);
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    (*column)->setSpacing(appspacing::lg);
    (*column)->addStretch(1);
    return page;
}

} // namespace

PaymentHandoffScreen::PaymentHandoffScreen(QString orderId, QString gateway, QWidget *parent)
    : Screen(parent)
    , _orderId(std::move(orderId))
    , _gateway(std::move(gateway))
{
    setObjectName(u"paymentHandoffScreen"_s);
}

// _payments is set in build(), so the check covers a page destroyed before it was ever built.
PaymentHandoffScreen::~PaymentHandoffScreen()
{
    // The polling belongs to this page: it ends when the page closes.
    if (_payments)
        _payments->stopPolling();
}

void PaymentHandoffScreen::build()
{
    // An earlier hand-off's outcome is not this page's.
    _payments = &read<PaymentsProvider>();
    // Has to happen before the first rebuild(): a succeeded status left in the provider would show
    // the success view before this order's payment had even started.
    _payments->resetStatus();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Two bars, because the way back differs: this one has its leading place filled with an empty
    // widget, the other keeps the default. rebuild() shows one of them at most; the failed and
    // ended views share the second, and success has neither.
    _secureBar = new AppBar({}, this);
    _secureBar->setObjectName(u"paymentHandoffSecureBar"_s);
    _secureBar->setLeading(new QWidget); // no way back while the payment is open
    layout->addWidget(_secureBar);
    _failedBar = new AppBar({}, this);
    _failedBar->setObjectName(u"paymentHandoffFailedBar"_s);
    layout->addWidget(_failedBar);
    auto *stackHost = new QWidget(this);
    // The first widget added to a stacked layout becomes the current one, so the secure view is
    // what shows until rebuild() chooses.
    _views = new QStackedLayout(stackHost);
    layout->addWidget(stackHost, 1);

    _buildSecurePage();
    _views->addWidget(_secure);

    QVBoxLayout *successColumn = nullptr;
    _success = centredPage(u"paymentHandoffSuccess"_s, &successColumn);
    successColumn->addWidget(new ToneIcon(u"check_circle"_s, Tone::success, 80, _success), 0,
                             Qt::AlignHCenter);
    _successTitle
        = centredLabel(TextRole::headlineSmall, u"paymentHandoffSuccessTitle"_s, _success, Tone::text);
    successColumn->addWidget(_successTitle);
    _viewOrder = new PrimaryButton(
        {}, [this] { _openOrder(); }, _success);
    _viewOrder->setObjectName(u"paymentHandoffViewOrder"_s);
    successColumn->addWidget(_viewOrder);
    successColumn->addStretch(1);
    _views->addWidget(_success);

    QVBoxLayout *failedColumn = nullptr;
    // The retry page returns its column still open at the bottom, so the closing stretch is added
    // here. The ended page below uses the same gap to put one more button in before its stretch.
    _failed
        = _buildRetryPage({ .name = u"paymentHandoffFailed"_s, .icon = u"error"_s, .tone = Tone::danger },
                          &failedColumn, _failedTitle, _failedText, _tryAgain, u"paymentHandoffTryAgain"_s);
    failedColumn->addStretch(1);
    _views->addWidget(_failed);

    // A final status this page does not know: the payment ended, neither paid nor failed.
    QVBoxLayout *endedColumn = nullptr;
    _ended = _buildRetryPage(
        { .name = u"paymentHandoffEnded"_s, .icon = u"info_outline"_s, .tone = Tone::warning }, &endedColumn,
        _endedTitle, _endedText, _endedRetry, u"paymentHandoffEndedRetry"_s);
    _backToOrder = textButton(u"paymentHandoffBackToOrder"_s, _ended);
    connect(_backToOrder, &QPushButton::clicked, this, [this] { _openOrder(); });
    endedColumn->addWidget(_backToOrder, 0, Qt::AlignHCenter);
    endedColumn->addStretch(1);
    _views->addWidget(_ended);
}

// The secure page: a card whose content follows the state, and the way out once the
// payment is open.
void PaymentHandoffScreen::_buildSecurePage()
{
    // Puts four blocks in one card: awaiting, loading, error and idle. All are created here and
    // stay in the layout; rebuild() shows one of them at most, and hidden ones take no room.
    QVBoxLayout *secureColumn = nullptr;
    _secure = centredPage(u"paymentHandoffSecure"_s, &secureColumn);
    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(0, 0, 0, 0);

    _awaiting = new QWidget(cardContent);
    _awaiting->setObjectName(u"paymentHandoffAwaiting"_s);
    auto *awaiting = new QVBoxLayout(_awaiting);
    awaiting->setSpacing(appspacing::lg);
    awaiting->addWidget(new ProgressSpinner(40, _awaiting), 0, Qt::AlignHCenter);
    _awaitingTitle
        = centredLabel(TextRole::titleLarge, u"paymentHandoffAwaitingTitle"_s, _awaiting, Tone::text);
    _awaitingText
        = centredLabel(TextRole::bodyMedium, u"paymentHandoffAwaitingText"_s, _awaiting, Tone::muted);
    awaiting->addWidget(_awaitingTitle);
    awaiting->addWidget(_awaitingText);
    cardColumn->addWidget(_awaiting);

    _loading = new LoadingBlock(120, cardContent);
    _loading->setObjectName(u"paymentHandoffLoading"_s);
    cardColumn->addWidget(_loading);

    _error = new QWidget(cardContent);
    _error->setObjectName(u"paymentHandoffError"_s);
    auto *error = new QVBoxLayout(_error);
    error->setSpacing(appspacing::md);
    error->addWidget(new ToneIcon(u"warning"_s, Tone::danger, 48, _error), 0, Qt::AlignHCenter);
    _errorTitle = centredLabel(TextRole::titleMedium, u"paymentHandoffErrorTitle"_s, _error, Tone::text);
    _errorText = centredLabel(TextRole::bodyMedium, u"paymentHandoffErrorText"_s, _error, Tone::muted);
    error->addWidget(_errorTitle);
    error->addWidget(_errorText);
    // Unlike the buttons on the failed and ended pages, this one need not clear _launched, because
    // the error block shows only while that flag is false.
    _retry = new PrimaryButton(
        {}, [this] { detach(_initiate()); }, _error);
    _retry->setObjectName(u"paymentHandoffRetry"_s);
    error->addWidget(_retry);
    cardColumn->addWidget(_error);
    cardColumn->addWidget(_buildIdle(cardContent));

    secureColumn->addWidget(new AppCard(cardContent, _secure));
    _cancel = textButton(u"paymentHandoffCancel"_s, _secure);
    // Ends the polling before leaving, so a status arriving late cannot change a page the customer
    // has given up. No cancel request is made here: the payment opened in the browser is left as
    // it is.
    connect(_cancel, &QPushButton::clicked, this, [this] {
        read<PaymentsProvider>().stopPolling();
        _openOrder();
    });
    secureColumn->addWidget(_cancel, 0, Qt::AlignHCenter);
    secureColumn->addStretch(1);
}

// No address to open (refused, or none given): say so, and offer a retry and the order.
QWidget *PaymentHandoffScreen::_buildIdle(QWidget *cardContent)
{
    // Kept in _idle for rebuild() to show and hide, and also returned so that the caller can place
    // it in the card.
    _idle = new QWidget(cardContent);
    _idle->setObjectName(u"paymentHandoffIdle"_s);
    auto *idle = new QVBoxLayout(_idle);
    idle->setSpacing(appspacing::md);
    idle->addWidget(new ToneIcon(u"info_outline"_s, Tone::muted, 40, _idle), 0, Qt::AlignHCenter);
    _idleText = centredLabel(TextRole::bodyMedium, u"paymentHandoffIdleText"_s, _idle, Tone::muted);
    idle->addWidget(_idleText);
    _idleRetry = new PrimaryButton(
        {}, [this] { detach(_initiate()); }, _idle);
    _idleRetry->setObjectName(u"paymentHandoffIdleRetry"_s);
    idle->addWidget(_idleRetry);
    _idleBack = textButton(u"paymentHandoffIdleBack"_s, _idle);
    connect(_idleBack, &QPushButton::clicked, this, [this] { _openOrder(); });
    idle->addWidget(_idleBack, 0, Qt::AlignHCenter);
    return _idle;
}

// A payment that did not go through: its mark, a title, a line of text and a button
// that starts the payment again.
QWidget *PaymentHandoffScreen::_buildRetryPage(const RetryLook &look, QVBoxLayout **column, QLabel *&title,
                                               QLabel *&text, PrimaryButton *&retry, const QString &retryName)
{
    // The texts take their object names from the page's: "paymentHandoffFailed" gives
    // "paymentHandoffFailedTitle" and "paymentHandoffFailedText". The button's name comes
    // separately, as it does not follow that pattern.
    QWidget *view = centredPage(look.name, column);
    (*column)->addWidget(new ToneIcon(look.icon, look.tone, 80, view), 0, Qt::AlignHCenter);
    title = centredLabel(TextRole::headlineSmall, look.name + u"Title"_s, view, Tone::text);
    text = centredLabel(TextRole::bodyMedium, look.name + u"Text"_s, view, Tone::muted);
    (*column)->addWidget(title);
    (*column)->addWidget(text);
    retry = new PrimaryButton(
        {},
        [this] {
            // A payment was already opened once to get here. If the flag stayed set and the status
            // went back to pending, the secure view would claim to be awaiting a payment whose new
            // address is still being fetched.
            _launched = false;
            detach(_initiate());
        },
        view);
    retry->setObjectName(retryName);
    (*column)->addWidget(retry);
    return view;
}

// Writes every text first, hidden views included, and then picks the view in a fixed sequence:
// succeeded, failed, any other status that is not pending, and last the pending case with its
// card. The third test catches whatever the first two let through, so it has to stay behind them.
void PaymentHandoffScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const PaymentsProvider &payments = watch<PaymentsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString &status = payments.status();

    _secureBar->setTitle(texts.t(u"payment_secure_title"_s));
    _failedBar->setTitle(texts.t(u"payment_failed_title"_s));
    _successTitle->setText(texts.t(u"payment_successful"_s));
    _viewOrder->setLabel(texts.t(u"view_order"_s));
    _failedTitle->setText(texts.t(u"payment_failed_title"_s));
    _failedText->setText(texts.t(u"payment_failed_message"_s));
    _tryAgain->setLabel(texts.t(u"try_again"_s));
    _awaitingTitle->setText(texts.t(u"payment_awaiting_title"_s));
    _awaitingText->setText(texts.t(u"payment_awaiting_message"_s));
    _errorTitle->setText(texts.t(u"payment_initiation_failed"_s));
    _retry->setLabel(texts.t(u"retry"_s));
    _idleText->setText(texts.t(u"payment_link_unavailable"_s));
    _idleRetry->setLabel(texts.t(u"retry"_s));
    _idleBack->setText(texts.t(u"back_to_order"_s));
    _cancel->setText(texts.t(u"payment_cancel_return"_s));
    _endedTitle->setText(texts.t(u"payment_ended_title"_s));
    // The status is put into the message on each pass, but it can be seen only in the ended view,
    // where the status is a final one.
    _endedText->setText(
        texts.t(u"payment_ended_message"_s).replace(u"@status"_s, texts.paymentStatusLabel(status)));
    _endedRetry->setLabel(texts.t(u"retry"_s));
    _backToOrder->setText(texts.t(u"back_to_order"_s));

    // _initiating covers the whole attempt, including the time the launcher takes after the
    // provider has answered; isBusy() adds the provider's own work. Together they keep the retry
    // button loading from the press until the attempt is over.
    const bool retrying = _initiating || payments.isBusy();
    if (paymentstatus::isSucceeded(status)) {
        _secureBar->hide();
        _failedBar->hide();
        _views->setCurrentWidget(_success);
        return;
    }
    if (paymentstatus::isFailed(status)) {
        _secureBar->hide();
        _failedBar->show();
        _views->setCurrentWidget(_failed);
        _tryAgain->setLoading(retrying);
        return;
    }
    if (!paymentstatus::isPending(status)) {
        // The title follows the view: the payment ended, it did not fail.
        _failedBar->setTitle(texts.t(u"payment_ended_title"_s));
        // The title just set lasts for this pass only: the next rebuild() begins by writing the
        // failed title again, so a later failed status gets the right one.
        _secureBar->hide();
        _failedBar->show();
        _views->setCurrentWidget(_ended);
        _endedRetry->setLoading(retrying);
        return;
    }
    _failedBar->hide();
    _secureBar->show();
    _views->setCurrentWidget(_secure);
    const bool busy = payments.isBusy();
    // An error counts only when the provider is idle, so a message left from the last attempt does
    // not stand beside the loading block during a retry.
    const bool failed = !busy && payments.errorMessage().has_value();
    _awaiting->setVisible(_launched);
    _loading->setVisible(!_launched && busy);
    _error->setVisible(!_launched && failed);
    if (failed)
        _errorText->setText(*payments.errorMessage());
    // Shown when nothing else explains the pause. With the provider finished, no error and the
    // launcher still being asked, _initiating is true and the card stays blank for that moment,
    // instead of flashing a message that the link is unavailable.
    _idle->setVisible(!_launched && !busy && !failed && !_initiating);
    // Offered once the link has opened; before that the idle block has its own way back to the
    // order.
    _cancel->setVisible(_launched);
}

void PaymentHandoffScreen::firstFrame()
{
    detach(_initiate());
}

// One attempt in three steps: get the address from the provider, check and open it, then start
// polling. Each way out while the page is alive clears _initiating and asks for a rebuild, or the
// buttons would load for ever and later attempts would be refused. After each wait self is checked
// first, since the page may have closed meanwhile.
QCoro::Task<> PaymentHandoffScreen::_initiate()
{
    QPointer self(this);
    // The first frame and several buttons can start an attempt. A second one during the first
    // would ask the provider for another payment, so it ends here.
    if (_initiating)
        co_return;
    _initiating = true;
    markNeedsRebuild();
    PaymentsProvider &payments = read<PaymentsProvider>();
    const UrlLauncher *launcher = &read<UrlLauncher>();
    const std::optional<PaymentInitiationResult> result
        = co_await payments.initiatePayment(_orderId, _gateway);
    if (!self)
        co_return;
    const QUrl address(result ? result->paymentUrl : QString(), QUrl::StrictMode);
    // Only a web address is handed to another application.
    const bool web = address.isValid() && (address.scheme() == u"http"_s || address.scheme() == u"https"_s)
        && !address.host().isEmpty();
    if (!result || !web) {
        _initiating = false;
        // A retry from an ended payment keeps its view: the failure shows in the bar.
        if (!paymentstatus::isPending(payments.status()) && payments.errorMessage())
            showMessage(*payments.errorMessage(), { .error = true });
        markNeedsRebuild();
        co_return;
    }
    bool opened = false;
    try {
        // Asks first whether the address can be opened; a no leaves opened false and ends in the
        // same message as a launch that was refused.
        if (co_await launcher->canLaunch(address)) {
            if (!self)
                co_return;
            opened = co_await launcher->launch(address);
        }
    } catch (const std::exception &) {
        // A launcher that fails is told as one that refuses: the link did not open.
        opened = false;
    }
    // Matters most here: polling started after the page had closed would have no destructor left
    // to stop it.
    if (!self)
        co_return;
    _initiating = false;
    if (!opened) {
        // _launched stays false on this path, so while the status is pending the card falls back
        // to its error or idle block, both of which offer another try.
        showMessage(AppLocalizations::of(this).t(u"payment_link_failed"_s), { .error = true });
        markNeedsRebuild();
        co_return;
    }
    // Set only after the launcher reported success, since this flag brings up the awaiting block
    // and the cancel button. From here on the page waits: the polled status reaches rebuild()
    // through the provider and moves the page to its final view.
    _launched = true;
    payments.startPollingStatus(_orderId);
    markNeedsRebuild();
}

// The cancel button stops the polling before it comes here; the other buttons leave that to the
// destructor.
void PaymentHandoffScreen::_openOrder()
{
    navigator().pushNamedAboveFirst(routenames::orderDetail, _orderId);
}
