/*
 * Shows the store's balances and payout history and lets it ask for a payout. build() lays out
 * empty widgets once, and rebuild() fills them from MerchantProvider, stopping early while
 * PageStates shows anything but the content. A payout starts in _requestPayout(), which checks the
 * onboarding status, opens PayoutSheet and waits for its result; the sheet sends the request
 * itself through the same provider. Dinar balances fill the header and tiles, while other
 * currencies get a card of their own and are never added to them. _reloadFailure carries a failed
 * refresh from the payout flow to the next rebuild().
 */
#include "uis/screens/merchant/merchant_wallet_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/segmented_control.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/gold_gradient_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace walletscreen {

// The bold weight is derived from the font the role has just given the label, so it has to be
// applied after the label is created.
QLabel *walletLabel(TextRole role, const QString &name, QWidget *parent, Tone tone, bool bold = false)
{
    QLabel *text = themedlabel::create(role, name, parent, tone);
    text->setWordWrap(true);
    if (bold)
        text->setFont(themedlabel::weighted(text->font(), QFont::Bold));
    return text;
}

// The page's end edge, whatever the script of the text.
Qt::Alignment endEdge()
{
    // Qt normally swaps left and right alignment in a right-to-left widget. AlignAbsolute turns
    // that off, so the side is chosen here by hand: left for a right-to-left application, right
    // otherwise.
    return Qt::AlignAbsolute | (QGuiApplication::isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight);
}

// A figure inside the gold header: the value in bold over its label, on a translucent tile.
AppCard *heroStat(const QString &name, QLabel **value, QLabel **caption, QWidget *parent)
{
    // The two labels are handed back through the pointer arguments, because the header is built
    // once but its figures are written on each rebuild().
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::xs);
    *value = walletLabel(TextRole::titleMedium, name, content, GoldGradientCard::inkTone(), true);
    *caption = walletLabel(TextRole::bodySmall, name + u"Label"_s, content, GoldGradientCard::inkTone());
    column->addWidget(*value);
    column->addWidget(*caption);
    // The fill uses the same ink tone as the text, at 0.14 opacity, so the gold shows through and
    // the text on top stays readable.
    AppCard::Options look;
    look.fill = GoldGradientCard::inkTone();
    look.fillOpacity = 0.14;
    look.borderOpacity = 0;
    look.radius = 18;
    look.padding = QMargins(14, 12, 14, 12);
    return new AppCard(content, look, parent);
}

// One payout of the history.
AppCard *payoutRow(const PayoutItemModel &payout, const AppLocalizations &texts, const QString &language)
{
    // This one flag picks the icon and both tones. Any status that does not count as paid gets the
    // waiting look, and only the status text tells such payouts apart.
    const bool paid = payout.isPaid();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    auto *icon = new ToneIcon(paid ? u"check_circle"_s : u"schedule"_s, paid ? Tone::success : Tone::warning,
                              28, content);
    icon->setObjectName(u"payoutIcon"_s);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(appspacing::xs);
    QLabel *amount = walletLabel(TextRole::titleMedium, u"payoutAmount"_s, content, Tone::text, true);
    // Formatted in the payout's own currency, unlike the dinar tiles, because the history can mix
    // currencies.
    amount->setText(MoneyFormatter::format(payout.amountMinor, payout.currency, language));
    QLabel *status
        = walletLabel(TextRole::bodySmall, u"payoutStatus"_s, content, paid ? Tone::success : Tone::warning);
    status->setText(texts.payoutStatusLabel(payout.status));
    themedlabel::alignToStart(amount, QGuiApplication::layoutDirection());
    themedlabel::alignToStart(status, QGuiApplication::layoutDirection());
    middle->addWidget(amount);
    middle->addWidget(status);
    row->addLayout(middle, 1);

    // A payout without a creation date gets no end column, which leaves the whole remaining width
    // to the amount and status.
    if (payout.createdAt) {
        auto *end = new QVBoxLayout;
        end->setSpacing(appspacing::xs);
        QLabel *date = walletLabel(TextRole::bodySmall, u"payoutDate"_s, content, Tone::muted);
        date->setText(DateFormat::dateOnly(*payout.createdAt));
        date->setAlignment(endEdge());
        end->addWidget(date);
        if (!payout.bankReference.isEmpty()) {
            QLabel *reference = walletLabel(TextRole::bodySmall, u"payoutReference"_s, content, Tone::muted);
            reference->setText(bidicontrols::labelled(texts.t(u"reference"_s), payout.bankReference));
            reference->setAlignment(endEdge());
            end->addWidget(reference);
        }
        row->addLayout(end);
    }
    auto *card = new AppCard(content);
    card->setObjectName(u"merchantWalletPayout"_s);
    return card;
}

// The payout sheet: the amount and the request button, and, for a store that holds money
// in more than one currency, which one it asks for (a payout is made in the currency the
// money was earned in). A whole number above 0 is sent; anything else sends nothing and
// leaves the sheet as it is. Success closes the sheet with true; a refusal shows the
// server's message and keeps the amount.
class PayoutSheet : public Screen
{
public:
    // `currencies`: those the store may ask a payout in, dinars first.
    explicit PayoutSheet(QStringList currencies)
        : _currencies(std::move(currencies))
    {
        setObjectName(u"merchantPayoutSheet"_s);
    }

protected:
    void build() override
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(appspacing::lg, 0, appspacing::lg, appspacing::lg);
        column->setSpacing(appspacing::md);
        _currency = new SegmentedControl(this);
        _currency->setObjectName(u"merchantPayoutSheetCurrency"_s);
        // With a single currency there is nothing to choose, so the control is hidden. It still
        // holds the value that chosenCurrency() reads.
        _currency->setVisible(_currencies.size() > 1);
        // The amount's label names the currency, so a new choice has to run rebuild() again.
        connect(_currency, &SegmentedControl::selectionChanged, this, [this] { markNeedsRebuild(); });
        column->addWidget(_currency);
        _amount = new AppTextField({ .keyboardType = AppTextField::KeyboardType::number }, this);
        _amount->setObjectName(u"merchantPayoutSheetAmount"_s);
        column->addWidget(_amount);
        _send = new PrimaryButton(
            {}, [this] { detach(_submit()); }, this);
        _send->setObjectName(u"merchantPayoutSheetSend"_s);
        column->addWidget(_send);
        // The guard is the one record of whether a request is running: _submit() asks it before
        // sending, and rebuild() turns it into the button's loading look. Its change signal is
        // what brings that look up to date.
        _sending = new GuardedAction(this, _send);
        connect(_sending, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    }

    void rebuild() override
    {
        watch<LocaleProvider>();
        const AppLocalizations texts = AppLocalizations::of(this);
        QList<SegmentedControl::Segment> segments;
        // Only the shown text of dollars differs; the segment's value stays the plain code "USD",
        // which is what the request sends.
        for (const QString &currency : _currencies)
            segments.append({ currency, currency == u"USD"_s ? u"USD ($)"_s : currency });
        // The choice is read before the segments are replaced and put back afterwards, so a
        // language change does not depend on what the replacement does to the selection. On the
        // first pass nothing is chosen yet, and the first currency in the list is taken.
        const std::optional<QString> chosen = _currency->value();
        _currency->setSegments(segments);
        _currency->setValue(chosen.value_or(_currencies.value(0, u"IQD"_s)));
        // Comes after setValue(), because chosenCurrency() reads the control.
        _amount->setLabel(texts.t(chosenCurrency() == u"USD"_s ? u"amount_usd"_s : u"amount_iqd"_s));
        _send->setLabel(texts.t(u"request_payout"_s));
        _send->setLoading(_sending->isRunning());
    }

private:
    QCoro::Task<> _submit()
    {
        // The sheet can be dismissed while the request is under way, and the coroutine would then
        // resume with a destroyed object. The pointer becomes null in that case and is tested
        // before any member is used.
        QPointer self(this);
        // With a minimum of 1, an entry of 0 yields no value, and the method ends below without
        // contacting the server.
        const WholeNumber amount = parseWholeNumber(_amount->text(), { .min = 1 });
        if (!amount || _sending->isRunning())
            co_return;
        // The amount and currency are copied at the moment of the press, so edits made while the
        // request runs do not change what is sent. Keeping the callable in a local also keeps
        // those copies alive in the coroutine until the wait is over.
        const auto request = [this, value = *amount.value, currency = chosenCurrency()] {
            return read<MerchantProvider>().requestPayout(value, currency);
        };
        const bool sent = co_await _sending->run(request);
        if (!self || !sent)
            co_return;
        // Ends the wait in _requestPayout(), which receives this true as the sheet's result. After
        // a refusal the method has already returned, so the sheet stays open for another try.
        ModalOverlay::of(this)->complete(true);
    }

    // The label and the request both go through here, so the currency the user reads next to the
    // amount is the one sent.
    QString chosenCurrency() const { return _currency->value().value_or(_currencies.value(0, u"IQD"_s)); }

    QStringList _currencies;
    SegmentedControl *_currency = nullptr;
    AppTextField *_amount = nullptr;
    PrimaryButton *_send = nullptr;
    GuardedAction *_sending = nullptr;
};

} // namespace walletscreen
} // namespace

MerchantWalletScreen::MerchantWalletScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantWallet"_s);
}

void MerchantWalletScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"merchantWallet"_s);
    // A retry passes no freshness policy, unlike firstFrame(), so pressing it asks for a load
    // outright.
    _states->setOnRetry([this] { detach(read<MerchantProvider>().loadDashboard()); });
    layout->addWidget(_states);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"merchantWalletPage"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
    column->setSpacing(appspacing::lg);
    scroll->setWidget(page);
    _states->setContent(scroll);

    column->addWidget(_buildHeader(page));

    // The three balances.
    _available = new StatTile(u"account_balance_wallet"_s, Tone::accent, page);
    _available->setObjectName(u"merchantWalletAvailable"_s);
    _pending = new StatTile(u"pending_actions"_s, Tone::accentStrong, page);
    _pending->setObjectName(u"merchantWalletPending"_s);
    _paidOut = new StatTile(u"payments"_s, Tone::success, page);
    _paidOut->setObjectName(u"merchantWalletPaidOut"_s);
    // What the store owes the platform on the cash it took, until the platform settles it.
    _owed = new StatTile(u"money_off"_s, Tone::danger, page);
    _owed->setObjectName(u"merchantWalletOwed"_s);
    column->addWidget(_available);
    column->addWidget(_pending);
    column->addWidget(_paidOut);
    column->addWidget(_owed);
    _owedHint
        = walletscreen::walletLabel(TextRole::bodySmall, u"merchantWalletOwedHint"_s, page, Tone::muted);
    column->addWidget(_owedHint);
    column->addWidget(_buildOtherCurrencies(page));

    column->addWidget(_buildSettingsCard(page));

    // The request, and a failed reload after one.
    _request = new PrimaryButton(
        {}, [this] { detach(_requestPayout()); }, page);
    _request->setObjectName(u"merchantWalletRequest"_s);
    column->addWidget(_request);
    _reloadError = new ErrorBox(page);
    _reloadError->setObjectName(u"merchantWalletReloadError"_s);
    column->addWidget(_reloadError);

    // The history.
    _historyTitle = walletscreen::walletLabel(TextRole::titleMedium, u"merchantWalletHistoryTitle"_s, page,
                                              Tone::text, true);
    column->addWidget(_historyTitle);
    _noPayouts
        = walletscreen::walletLabel(TextRole::bodyMedium, u"merchantWalletNoPayouts"_s, page, Tone::muted);
    _noPayouts->setAlignment(Qt::AlignCenter);
    column->addWidget(_noPayouts);
    // Left empty here; rebuild() adds the rows and replaces them when its key changes.
    _history = new QVBoxLayout;
    _history->setSpacing(appspacing::md);
    column->addLayout(_history);
    // The stretch takes the spare height of a tall window, which keeps the cards at the top
    // instead of spreading them out.
    column->addStretch(1);
}

void MerchantWalletScreen::rebuild()
{
    // The three providers are watched before the early return below. Otherwise a page still
    // loading would not be told about the arrival of its data or a change of language or theme.
    const MerchantProvider &merchant = watch<MerchantProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const MerchantWalletSummary &wallet = merchant.wallet();
    const QList<PayoutItemModel> &payouts = merchant.payouts();
    // The figures stand, also when they are all zero, once the wallet was stored; before,
    // a zero would be a failure shown as a balance.
    if (_states->follow({ .hasData = merchant.hasDashboard(),
                          .busy = merchant.isBusy(),
                          .started = merchant.hasStarted(MerchantProvider::Loaded::dashboard),
                          .error = merchant.loadError(MerchantProvider::Loaded::dashboard) })
        != PageStates::State::content)
        return;

    // From here on the wallet is known to be loaded. While it is not, the widgets keep their
    // former texts, which PageStates does not show as content.
    _title->setText(texts.t(u"wallet"_s));
    _subtitle->setText(texts.t(u"merchant_wallet_subtitle"_s));
    _availableNow->setText(MoneyFormatter::formatIqd(wallet.availableBalanceMinor, language));
    _availableNowLabel->setText(texts.t(u"available_now"_s));
    // Counts the payouts in the list whatever their status, paid ones included.
    _payoutCount->setText(QString::number(payouts.size()));
    _payoutCountLabel->setText(texts.t(u"payout_requests"_s));
    // Figures start at the page's start edge, as their labels do.
    for (QLabel *figure : { _availableNow, _availableNowLabel, _payoutCount, _payoutCountLabel })
        themedlabel::alignToStart(figure, layoutDirection());

    _available->setLabel(texts.t(u"available_balance"_s));
    _available->setValue(MoneyFormatter::formatIqd(wallet.availableBalanceMinor, language));
    _pending->setLabel(texts.t(u"pending_balance"_s));
    _pending->setValue(MoneyFormatter::formatIqd(wallet.pendingBalanceMinor, language));
    _paidOut->setLabel(texts.t(u"total_paid_out"_s));
    _paidOut->setValue(MoneyFormatter::formatIqd(wallet.totalPaidOutMinor, language));
    _owed->setLabel(texts.t(u"owed_to_platform"_s));
    _owed->setValue(MoneyFormatter::formatIqd(wallet.owedToPlatformMinor, language));
    _owedHint->setText(texts.t(u"owed_to_platform_hint"_s));
    themedlabel::alignToStart(_owedHint, layoutDirection());
    _showOtherCurrencies(wallet, texts, language);

    // A status that has not been loaded counts as neither configured nor approved, so the settings
    // card shows in that case too.
    const std::optional<MerchantOnboardingStatus> &status = merchant.onboardingStatus();
    const bool configured = status && status->payoutConfigured;
    const bool approved = status && status->isMerchantApproved();
    // The card disappears only when both conditions hold. A configured store still waiting for
    // approval keeps it, with a different text.
    _settingsCard->setVisible(!configured || !approved);
    _settingsTitle->setText(texts.t(u"payout_settings"_s));
    // Configured implies that the status exists, so it can be dereferenced in this branch. The
    // card then names the approval state, falling back to "pending" when the server gave none; an
    // unconfigured store is told what it must set up first.
    _settingsText->setText(configured
                               ? texts.merchantStatusLabel(status->merchantStatus.value_or(u"pending"_s))
                               : texts.t(u"payout_required_before_disbursement"_s));
    _configure->setText(texts.t(u"configure_payout_settings"_s));
    _configure->setIcon(appicons::icon(u"account_balance"_s, buttonink::of(_configure)));

    _request->setLabel(texts.t(u"request_payout"_s));
    // The failure is remembered by _requestPayout() and shown after a translated introduction.
    // With none stored, the empty text clears what an earlier pass left.
    _reloadError->setText(_reloadFailure ? texts.t(u"wallet_reload_failed"_s) + u' ' + *_reloadFailure
                                         : QString());

    _historyTitle->setText(texts.t(u"payout_history"_s));
    _noPayouts->setText(texts.t(u"no_payouts_requested_yet"_s));
    _noPayouts->setVisible(payouts.isEmpty());
    // Provider changes such as the busy flag also lead here, and remaking the whole history each
    // time would be wasteful. The key sums up what the rows were made from, and equal keys leave
    // them alone. Language and theme belong to it because the rows receive their texts and tones
    // only when they are made.
    QStringList keyParts { language, QString::number(int(darkModeActive)) };
    for (const PayoutItemModel &payout : payouts)
        keyParts << QString::number(payout.amountMinor) << payout.status << payout.bankReference
                 << (payout.createdAt ? payout.createdAt->toString(Qt::ISODate) : QString());
    // The separator keeps neighbouring fields apart: without it, 12 followed by 3 and 1 followed
    // by 23 would both read 123.
    const QString key = keyParts.join(u'\x1f');
    if (key != _historyKey) {
        _historyKey = key;
        // takeAt() hands over the layout item but leaves its widget alive on the page, so both are
        // deleted. Deleting the item alone would leave the old rows visible beneath the new ones.
        while (QLayoutItem *item = _history->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const PayoutItemModel &payout : payouts)
            _history->addWidget(walletscreen::payoutRow(payout, texts, language));
    }
}

// The shell keeps this page between visits and repeats this load each time the tab is shown again,
// so quick switching between tabs would otherwise send a request every time.
void MerchantWalletScreen::firstFrame()
{
    // The lists another tab loaded moments ago are not asked for again; a retry loads.
    detach(read<MerchantProvider>().loadDashboard(LoadPolicy::unlessFresh));
}

// Checks the conditions in the order the store has to meet them: payout settings first, then
// approval. Only when both hold does the sheet open, and the code after the wait runs once it has
// closed.
QCoro::Task<> MerchantWalletScreen::_requestPayout()
{
    QPointer self(this);
    // The flag stays set from just before the sheet opens until it closes, so a second press in
    // between cannot stack another sheet.
    if (_sheetOpen)
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    MerchantProvider &merchant = read<MerchantProvider>();
    const std::optional<MerchantOnboardingStatus> &status = merchant.onboardingStatus();
    // A missing status is treated like missing settings: the store gets the message and is taken
    // to the settings page.
    if (!status || !status->payoutConfigured) {
        showMessage(texts.t(u"payout_required_before_disbursement"_s));
        navigator().pushNamed(routenames::merchantPayoutSettings);
        co_return;
    }
    if (!status->isMerchantApproved()) {
        showMessage(texts.merchantStatusLabel(u"pending"_s));
        co_return;
    }
    _sheetOpen = true;
    BottomSheet::Options options;
    options.objectName = u"merchantPayoutBottomSheet"_s;
    // Dinars, and each other currency the store has money in to ask for.
    QStringList currencies { u"IQD"_s };
    // With 5000 available in USD the list becomes IQD, USD and the sheet shows its currency
    // control. With 0 available USD is left out, and the single IQD entry keeps the control
    // hidden. Dinars are listed whatever their balance.
    for (const MerchantWalletSummary &other : merchant.wallet().otherCurrencies)
        if (other.availableBalanceMinor > 0)
            currencies.append(other.currency);
    const std::optional<bool> sent
        = co_await BottomSheet::present<bool>(this, new walletscreen::PayoutSheet(currencies), options);
    // The screen may have been destroyed while the sheet was open, so this test comes before
    // _sheetOpen is touched.
    if (!self)
        co_return;
    // Cleared before the result is examined, so the button works again after a dismissal as well
    // as after a payout.
    _sheetOpen = false;
    // The result is empty when the sheet closed without completing, and that ends here just as
    // false does.
    if (!sent || !*sent)
        co_return;
    // The payout stands; a wallet that could not be read again is said apart.
    const std::optional<QString> &reloadFailure = read<MerchantProvider>().errorMessage();
    // Stored as a copy, so the message outlasts later changes of the provider's error. An empty
    // value is stored as well, which removes the notice of an earlier payout.
    _reloadFailure = reloadFailure;
    showMessage(AppLocalizations::of(this).t(u"payout_request_sent"_s), { .success = true });
    // _reloadFailure belongs to this screen and not to a watched provider, so the rebuild has to
    // be asked for.
    markNeedsRebuild();
}

GoldGradientCard *MerchantWalletScreen::_buildHeader(QWidget *page)
{
    // The gold header.
    auto *header = new GoldGradientCard(page);
    header->setObjectName(u"merchantWalletHeader"_s);
    _title = walletscreen::walletLabel(TextRole::headlineSmall, u"merchantWalletTitle"_s, header,
                                       GoldGradientCard::inkTone(), true);
    _subtitle = walletscreen::walletLabel(TextRole::bodyMedium, u"merchantWalletSubtitle"_s, header,
                                          GoldGradientCard::inkTone());
    header->addWidget(_title);
    header->addWidget(_subtitle);
    auto *heroes = new QWidget(header);
    auto *heroRow = new QHBoxLayout(heroes);
    heroRow->setContentsMargins(0, appspacing::md, 0, 0);
    heroRow->setSpacing(appspacing::md);
    // Both tiles get a stretch of 1 and so share the row's width evenly, however long their
    // figures are.
    heroRow->addWidget(
        walletscreen::heroStat(u"merchantWalletAvailableNow"_s, &_availableNow, &_availableNowLabel, heroes),
        1);
    heroRow->addWidget(
        walletscreen::heroStat(u"merchantWalletPayoutCount"_s, &_payoutCount, &_payoutCountLabel, heroes), 1);
    header->addWidget(heroes);
    return header;
}

// The store's money in other currencies, each kept apart from the dinars.
AppCard *MerchantWalletScreen::_buildOtherCurrencies(QWidget *page)
{
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(appspacing::sm);
    _otherTitle = walletscreen::walletLabel(TextRole::titleMedium, u"merchantWalletOtherTitle"_s, content,
                                            Tone::text, true);
    _otherLines
        = walletscreen::walletLabel(TextRole::bodyMedium, u"merchantWalletOtherLines"_s, content, Tone::text);
    inner->addWidget(_otherTitle);
    inner->addWidget(_otherLines);
    // Only built here: _showOtherCurrencies() sets the texts and decides on each rebuild() whether
    // the card is visible.
    _otherCard = new AppCard(content, page);
    _otherCard->setObjectName(u"merchantWalletOtherCurrencies"_s);
    return _otherCard;
}

void MerchantWalletScreen::_showOtherCurrencies(const MerchantWalletSummary &wallet,
                                                const AppLocalizations &texts, const QString &language)
{
    // Depends on whether there are entries and not on their amounts, so a currency whose balances
    // are all zero still shows the card.
    _otherCard->setVisible(!wallet.otherCurrencies.isEmpty());
    _otherTitle->setText(texts.t(u"other_currency_balances"_s));
    QStringList lines;
    // Each currency adds four lines to the one label, so two currencies give eight. Every line
    // repeats its own label and is formatted in that currency, which keeps the amounts from being
    // read as dinars or as one sum.
    for (const MerchantWalletSummary &other : wallet.otherCurrencies) {
        const auto line = [&](const QString &key, qint64 minor) {
            return texts.t(key) + u": "_s + MoneyFormatter::format(minor, other.currency, language);
        };
        lines << line(u"available_balance"_s, other.availableBalanceMinor)
              << line(u"pending_balance"_s, other.pendingBalanceMinor)
              << line(u"total_paid_out"_s, other.totalPaidOutMinor)
              << line(u"owed_to_platform"_s, other.owedToPlatformMinor);
    }
    _otherLines->setText(lines.join(u'\n'));
    themedlabel::alignToStart(_otherTitle, layoutDirection());
    themedlabel::alignToStart(_otherLines, layoutDirection());
}

AppCard *MerchantWalletScreen::_buildSettingsCard(QWidget *page)
{
    // What is missing before a payout can be made.
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(appspacing::sm);
    _settingsTitle = walletscreen::walletLabel(TextRole::titleMedium, u"merchantWalletSettingsTitle"_s,
                                               content, Tone::text, true);
    _settingsText = walletscreen::walletLabel(TextRole::bodyMedium, u"merchantWalletSettingsText"_s, content,
                                              Tone::muted);
    _configure = new QPushButton(content);
    _configure->setObjectName(u"merchantWalletConfigure"_s);
    connect(_configure, &QPushButton::clicked, this,
            [this] { navigator().pushNamed(routenames::merchantPayoutSettings); });
    inner->addWidget(_settingsTitle);
    inner->addWidget(_settingsText);
    // The alignment keeps the button at its natural width on the start side; without it the column
    // would stretch it across the card.
    inner->addWidget(_configure, 0, Qt::AlignLeading);
    _settingsCard = new AppCard(content, page);
    _settingsCard->setObjectName(u"merchantWalletSettingsCard"_s);
    return _settingsCard;
}
