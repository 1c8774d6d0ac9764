/*
 * Shows the store's home page in one of two forms: a card that leads to registration, or the
 * dashboard with balances, order counts, open tasks, review notes, tools and messages. build()
 * makes both through the _build helpers, which keep the widgets as members; rebuild() chooses
 * between them from the onboarding status and fills the dashboard through the _fill helpers. Its
 * early returns come in a needed order: first the load state, then the registration, since the
 * later steps read the store's record. firstFrame() starts the loads, and their results come back
 * through the watched providers.
 */
#include "uis/screens/merchant/merchant_dashboard_screen.h"

#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/flow_layout.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tools, two per row; the price-quote tile carries a fixed Arabic label.
struct Tool
{
    const char16_t *labelKey; // empty: the fixed label
    const char16_t *icon;
    // A reference, so the table must be given route strings that live as long as it does, not
    // temporaries.
    const QString &route;
};

// Shown in every display language, wherever a tool's key is empty.
const QString quoteRequestsLabel = u"طلبات عروض الأسعار"_s;

// A tool's position gives its place in the grid, its object name and its label in _toolLabels, so
// moving an entry renames tiles. The array's size must follow when a tool is added. build() and
// rebuild() read this same list, which keeps their indexes in step.
const std::array<Tool, 5> &tools()
{
    static const std::array<Tool, 5> list { {
        { u"merchant_drivers", u"local_shipping", routenames::merchantDrivers },
        { u"merchant_categories", u"category", routenames::merchantCategories },
        { u"merchant_ads", u"campaign", routenames::merchantAds },
        { u"configure_payout_settings", u"account_balance", routenames::merchantPayoutSettings },
        { u"", u"request_quote", routenames::merchantOrderRequests },
    } };
    return list;
}

// Wrapping lets a long translation grow downwards instead of pushing the page wider.
QLabel *wrapped(TextRole role, const QString &name, QWidget *parent, Tone tone)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    return label;
}

// Changes the label in place and hands it back, so it can enclose a call of wrapped().
QLabel *bold(QLabel *label)
{
    label->setFont(themedlabel::weighted(label->font(), QFont::Bold));
    return label;
}

Pill *statusPill(const QString &name, QWidget *parent)
{
    // Made without words; _fillStore() writes them.
    auto *pill = new Pill({}, parent);
    pill->setObjectName(name);
    // Readable in both looks: the theme's text on a 20 % tint of it.
    pill->setTone(Tone::text);
    pill->setBackgroundOpacity(0.2);
    return pill;
}

// A tool of the store: a gold icon over a bold label, the whole card a button.
AppCard *toolTile(const QString &icon, QLabel **label, std::function<void()> onTap, QWidget *parent)
{
    // The label goes back through the pointer without text, because its words change with the
    // language; rebuild() writes them.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    column->addWidget(new ToneIcon(icon, Tone::accent, 28, content), 0, Qt::AlignHCenter);
    *label = bold(wrapped(TextRole::bodyMedium, {}, content, Tone::text));
    (*label)->setAlignment(Qt::AlignCenter);
    column->addWidget(*label);
    auto *card = new AppCard(content, parent);
    card->setOnTap(std::move(onTap));
    return card;
}

} // namespace

MerchantDashboardScreen::MerchantDashboardScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantDashboard"_s);
}

void MerchantDashboardScreen::build()
{
    // The second callback starts the page's own refresh() instead of calling _load(). It reads
    // _page when it runs, so it does not matter that the member is set only below.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"merchantDashboard"_s,
          .page = u"merchantDashboardPage"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg),
          .spacing = appspacing::lg },
        [this] { return _load(); }, [this] { detach(_page->refresh()); });
    _states = frame.states;
    _page = frame.page;
    QVBoxLayout *column = _page->column();
    QWidget *host = _page->content();

    // The register card and the content share one column, and rebuild() makes exactly one of them
    // visible once the status is known.
    column->addWidget(_buildRegisterCard(host));

    // One parent for all sections of a registered store, so a single call hides or shows them
    // together.
    _content = new QWidget(host);
    _content->setObjectName(u"merchantDashboardContent"_s);
    auto *sections = new QVBoxLayout(_content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(appspacing::lg);
    column->addWidget(_content);
    // Takes up the spare height, so the sections stay at the top of a tall window.
    column->addStretch(1);

    // The order of these calls is the order on the page. The helpers make their widgets under
    // _content, so it must exist before them.
    sections->addWidget(_buildStoreHeader());
    _buildFigures(sections);
    sections->addWidget(_buildTasks());
    sections->addWidget(_buildReview());
    _buildTools(sections);
    sections->addWidget(_buildMessages());
}

void MerchantDashboardScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // The page is also reported as busy as long as no error is known. A status that arrived
    // without the store's lists is thus taken as a load still under way, until the lists come or
    // the load fails.
    const std::optional<MerchantOnboardingStatus> &status = merchant.onboardingStatus();
    // The figures stand only once the store's lists were stored: a status read alone (the
    // lists' load failed, or the products' page read it) would show zeroes for a failure.
    if (_states->follow(
            { .hasData = status.has_value() && merchant.hasDashboard(),
              .busy = merchant.isBusy() || !merchant.loadError(MerchantProvider::Loaded::dashboard),
              .started = merchant.hasStarted(MerchantProvider::Loaded::dashboard),
              .error = merchant.loadError(MerchantProvider::Loaded::dashboard) })
        != PageStates::State::content)
        return;

    // Both the flag and the record are asked for, because _fillStore() reads the record without a
    // further check. The status itself may be read here since its presence was part of hasData
    // above.
    const bool registered = status->merchantExists && status->merchant.has_value();
    _registerCard->setVisible(!registered);
    _content->setVisible(registered);
    _registerTitle->setText(texts.t(u"register_your_store"_s));
    _registerText->setText(texts.t(u"merchant_profile_setup_message"_s));
    _createProfile->setText(texts.t(u"create_merchant_profile"_s));
    _createProfile->setIcon(appicons::icon(u"storefront"_s, buttonink::of(_createProfile)));
    // Without a store there is no record to read, so the sections keep what they held under the
    // hidden content.
    if (!registered)
        return;

    _fillStore(*status, texts);
    _fillFigures(merchant, texts, language);
    _fillTasks(*status, texts);

    _toolsTitle->setText(texts.t(u"merchant_tools"_s));
    // _buildTools() appended the labels in the order of tools(), so the same index means the same
    // tool in both.
    for (int i = 0; i < _toolLabels.size(); ++i) {
        const char16_t *key = tools().at(size_t(i)).labelKey;
        // An empty key is still a valid pointer, to a lone terminating zero. Its first character
        // is what tells that the fixed label is wanted.
        _toolLabels.at(i)->setText(key[0] ? texts.t(QString::fromUtf16(key)) : quoteRequestsLabel);
    }

    _messages->setTitle(texts.t(u"messages"_s));
    _messages->setSubtitle(texts.t(u"chat_inbox_subtitle"_s));
    // The count is passed on only when the provider reports unread chats; otherwise it is 0.
    _chatIcon->setCount(chat.hasUnreadChats() ? chat.unreadMessagesCount() : 0);
}

void MerchantDashboardScreen::firstFrame()
{
    // A tab shown again soon after shows what is held; a pull to refresh loads.
    detach(read<MerchantProvider>().loadDashboard(LoadPolicy::unlessFresh));
    // The unread count on the messages row comes from the chat provider, so the rooms are loaded
    // here too. With no user there is no role to pass, and the call is left out. The argument is
    // true for an admin only.
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    if (user)
        detach(read<ChatProvider>().loadRooms(user->role == AppRole::admin));
    // Asks for a rebuild even if the loads above bring no news, as when the dashboard held is
    // still fresh.
    markNeedsRebuild();
}

QCoro::Task<> MerchantDashboardScreen::_load()
{
    // Nothing of the screen is touched after the wait: it may be gone by then.
    co_await read<MerchantProvider>().loadDashboard();
}

// The title key serves the fallback page only; a route the navigator knows is pushed by name and
// the key is not used. The price-quote tool passes an empty key.
void MerchantDashboardScreen::_open(const QString &route, const QString &titleKey)
{
    // A tool whose screen is not part of this version shows the "unavailable" page.
    if (navigator().routes().contains(route))
        navigator().pushNamed(route);
    else
        navigator().push(new UnavailableScreen(titleKey));
}

QWidget *MerchantDashboardScreen::_buildRegisterCard(QWidget *host)
{
    // The store that is not registered yet.
    auto *content = new QWidget;
    // The texts of this card are written by rebuild(), before it returns early for a user without
    // a store.
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(appspacing::md);
    _registerTitle
        = bold(wrapped(TextRole::titleLarge, u"merchantDashboardRegisterTitle"_s, content, Tone::text));
    _registerText = wrapped(TextRole::bodyMedium, u"merchantDashboardRegisterText"_s, content, Tone::muted);
    _createProfile = new QPushButton(content);
    _createProfile->setObjectName(u"merchantDashboardCreateProfile"_s);
    connect(_createProfile, &QPushButton::clicked, this,
            [this] { _open(routenames::merchantRegistration, u"register_your_store"_s); });
    inner->addWidget(_registerTitle);
    inner->addWidget(_registerText);
    // Keeps the button at its own width instead of stretching it across the card. The leading edge
    // is the right one in a right-to-left layout.
    inner->addWidget(_createProfile, 0, Qt::AlignLeading);
    auto *card = new AppCard(content, host);
    card->setObjectName(u"merchantDashboardRegister"_s);
    // The member is the card and not its content, so hiding it takes the frame away too.
    _registerCard = card;
    return card;
}

QWidget *MerchantDashboardScreen::_buildStoreHeader()
{
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(appspacing::sm);
    _storeName = bold(wrapped(TextRole::titleLarge, u"merchantDashboardStoreName"_s, content, Tone::text));
    _storeStatus = wrapped(TextRole::bodyMedium, u"merchantDashboardStatus"_s, content, Tone::accent);
    // The pills get a widget of their own for the flow layout, which can move a pill to the next
    // line when translations are long.
    auto *pills = new QWidget(content);
    pills->setObjectName(u"merchantDashboardPills"_s);
    auto *flow = new FlowLayout(pills, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    _kycPill = statusPill(u"merchantDashboardKycPill"_s, pills);
    _payoutPill = statusPill(u"merchantDashboardPayoutPill"_s, pills);
    _debtPill = statusPill(u"merchantDashboardDebtPill"_s, pills);
    // All three are added once; _fillStore() later hides the debt pill where it does not apply.
    flow->addWidget(_kycPill);
    flow->addWidget(_payoutPill);
    flow->addWidget(_debtPill);
    inner->addWidget(_storeName);
    inner->addWidget(_storeStatus);
    inner->addWidget(pills);
    return new AppCard(content, _content);
}

void MerchantDashboardScreen::_buildFigures(QVBoxLayout *sections)
{
    // Balances, then the order counts.
    auto *balances = new QHBoxLayout;
    balances->setSpacing(appspacing::md);
    // The tiles start with an icon and a tone only. Their labels and values come from
    // _fillFigures(), which runs again on each rebuild of a registered store.
    _available = new StatTile(u"account_balance_wallet"_s, Tone::accent, _content);
    _available->setObjectName(u"merchantDashboardAvailable"_s);
    _pending = new StatTile(u"pending_actions"_s, Tone::accentStrong, _content);
    _pending->setObjectName(u"merchantDashboardPending"_s);
    balances->addWidget(_available);
    balances->addWidget(_pending);
    sections->addLayout(balances);

    // Three tiles for the three sums of _fillFigures(): new, with delivery, delivered.
    auto *counts = new QHBoxLayout;
    counts->setSpacing(appspacing::md);
    _waiting = new StatTile(u"hourglass_top"_s, Tone::warning, _content);
    _waiting->setObjectName(u"merchantDashboardWaiting"_s);
    _delivering = new StatTile(u"local_shipping"_s, Tone::accentStrong, _content);
    _delivering->setObjectName(u"merchantDashboardDelivering"_s);
    _finished = new StatTile(u"task_alt"_s, Tone::success, _content);
    _finished->setObjectName(u"merchantDashboardFinished"_s);
    counts->addWidget(_waiting);
    counts->addWidget(_delivering);
    counts->addWidget(_finished);
    sections->addLayout(counts);
}

QWidget *MerchantDashboardScreen::_buildTasks()
{
    // The onboarding tasks still open.
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(appspacing::sm);
    _tasksTitle = bold(wrapped(TextRole::titleMedium, u"merchantDashboardTasksTitle"_s, content, Tone::text));
    // Both task rows are made here, whatever is still open; _fillTasks() hides the one that is
    // done.
    _kycTask = new TapRow(content);
    _kycTask->setObjectName(u"merchantDashboardKycTask"_s);
    _kycTask->setLeadingIcon(u"verified_user"_s, Tone::warning);
    connect(_kycTask, &TapRow::clicked, this, [this] { _open(routenames::merchantKyc, u"submit_kyc"_s); });
    _payoutTask = new TapRow(content);
    _payoutTask->setObjectName(u"merchantDashboardPayoutTask"_s);
    _payoutTask->setLeadingIcon(u"account_balance"_s, Tone::warning);
    // The same route and title key as the payout entry in tools(), so the task and the tool open
    // the same page.
    connect(_payoutTask, &TapRow::clicked, this,
            [this] { _open(routenames::merchantPayoutSettings, u"configure_payout_settings"_s); });
    inner->addWidget(_tasksTitle);
    inner->addWidget(_kycTask);
    inner->addWidget(_payoutTask);
    // Holds the whole card: once both tasks are done, hiding it removes the title and the frame
    // with them.
    _tasks = new AppCard(content, _content);
    _tasks->setObjectName(u"merchantDashboardTasks"_s);
    return _tasks;
}

QWidget *MerchantDashboardScreen::_buildReview()
{
    // The reviewer's notes on the identity documents.
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(appspacing::sm);
    _reviewTitle
        = bold(wrapped(TextRole::titleMedium, u"merchantDashboardReviewTitle"_s, content, Tone::text));
    _reviewNotes = wrapped(TextRole::bodyMedium, u"merchantDashboardReviewNotes"_s, content, Tone::muted);
    inner->addWidget(_reviewTitle);
    inner->addWidget(_reviewNotes);
    // Kept as a card for the same reason: with no notes, the title must not stand alone.
    _review = new AppCard(content, _content);
    _review->setObjectName(u"merchantDashboardReview"_s);
    return _review;
}

void MerchantDashboardScreen::_buildTools(QVBoxLayout *sections)
{
    // The store's tools, two per row.
    _toolsTitle
        = bold(wrapped(TextRole::titleMedium, u"merchantDashboardToolsTitle"_s, _content, Tone::text));
    sections->addWidget(_toolsTitle);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(appspacing::md);
    grid->setVerticalSpacing(appspacing::md);
    // Equal stretches hold both columns to the same width, so the fifth tile, alone in its row, is
    // no wider than the others.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int index = 0;
    for (const Tool &tool : tools()) {
        QLabel *label = nullptr;
        // The key and the route are copied into the tile's handler, which runs long after this
        // loop. The label's words are left to rebuild(), so that they follow the language.
        const QString titleKey = tool.labelKey[0] ? QString::fromUtf16(tool.labelKey) : QString();
        const QString route = tool.route;
        AppCard *tile = toolTile(
            QString::fromUtf16(tool.icon), &label, [this, route, titleKey] { _open(route, titleKey); },
            _content);
        // Named by position, from "merchantDashboardTool0" to "merchantDashboardTool4".
        tile->setObjectName(u"merchantDashboardTool%1"_s.arg(index));
        // Must stay in the order of tools(), because rebuild() finds a label's key by its index.
        _toolLabels.append(label);
        // Row and column from the position: index 3 goes to row 1, column 1, and index 4 to row 2,
        // column 0.
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    sections->addLayout(grid);
}

QWidget *MerchantDashboardScreen::_buildMessages()
{
    // The row and the icon are made without a parent; adding them to the layout below makes the
    // content widget their parent.
    _messages = new TapRow;
    _messages->setObjectName(u"merchantDashboardMessages"_s);
    _chatIcon = new BadgedIcon(u"chat_bubble_outline"_s, Tone::accent, 28);
    _chatIcon->setObjectName(u"merchantDashboardChatIcon"_s);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    row->addWidget(_chatIcon);
    row->addWidget(_messages, 1);
    // Pushed directly, without the check and the fallback of _open(), so the navigator must know
    // this route.
    connect(_messages, &TapRow::clicked, this, [this] { navigator().pushNamed(routenames::chat); });
    return new AppCard(content, _content);
}

void MerchantDashboardScreen::_fillStore(const MerchantOnboardingStatus &status,
                                         const AppLocalizations &texts)
{
    // Needs a status that holds a store record; rebuild() returns before this call when there is
    // none.
    const MerchantSummary &store = *status.merchant;
    _storeName->setText(store.storeNameAr);
    // A store with no status recorded is labelled as pending.
    _storeStatus->setText(texts.merchantStatusLabel(status.merchantStatus.value_or(u"pending"_s)));
    _kycPill->setText(texts.t(status.kycSubmitted ? u"kyc_submitted"_s : u"kyc_needed"_s));
    _payoutPill->setText(texts.t(status.payoutConfigured ? u"payout_ready"_s : u"payout_setup_needed"_s));
    _debtPill->setText(texts.t(u"sell_on_debt_available"_s));
    // A store that cannot sell on debt shows no pill at all, rather than one that says no.
    _debtPill->setVisible(store.canSellOnDebt);
}

void MerchantDashboardScreen::_fillFigures(const MerchantProvider &merchant, const AppLocalizations &texts,
                                           const QString &language)
{
    // The wallet is read anew on each call; the tiles keep only the formatted text.
    const MerchantWalletSummary &wallet = merchant.wallet();
    _available->setLabel(texts.t(u"available_balance"_s));
    _available->setValue(MoneyFormatter::formatIqd(wallet.availableBalanceMinor, language));
    _pending->setLabel(texts.t(u"pending_balance"_s));
    _pending->setValue(MoneyFormatter::formatIqd(wallet.pendingBalanceMinor, language));

    // Every order of the store, by status, whether its page was read or not.
    qint64 waiting = 0;
    qint64 delivering = 0;
    qint64 finished = 0;
    const QHash<QString, qint64> &counts = merchant.orderStatusCounts();
    // Several statuses can feed one tile: two delivery statuses with 3 and 4 orders show as 7.
    // Each status is added once at most, under the first test it passes. One that passes none is
    // left out, so the three tiles need not add up to the number of orders.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (orderstatus::isNew(it.key()))
            waiting += it.value();
        else if (orderstatus::isWithDelivery(it.key()))
            delivering += it.value();
        else if (orderstatus::isDelivered(it.key()))
            finished += it.value();
    }
    _waiting->setLabel(texts.t(u"new_orders"_s));
    // The counts are written as plain digits without grouping: 1200 shows as "1200". Only the
    // amounts above go through the formatter with the language.
    _waiting->setValue(QString::number(waiting));
    _delivering->setLabel(texts.t(u"delivering_orders"_s));
    _delivering->setValue(QString::number(delivering));
    _finished->setLabel(texts.t(u"driver_completed"_s));
    _finished->setValue(QString::number(finished));
}

void MerchantDashboardScreen::_fillTasks(const MerchantOnboardingStatus &status,
                                         const AppLocalizations &texts)
{
    // The card stands while at least one task is open. With the documents sent and the payout not
    // set up, it shows the payout row alone; with both done it is hidden.
    _tasks->setVisible(!status.kycSubmitted || !status.payoutConfigured);
    _tasksTitle->setText(texts.t(u"operational_tasks"_s));
    _kycTask->setVisible(!status.kycSubmitted);
    _kycTask->setTitle(texts.t(u"submit_kyc"_s));
    _kycTask->setSubtitle(texts.t(u"kyc_required_activation"_s));
    _payoutTask->setVisible(!status.payoutConfigured);
    _payoutTask->setTitle(texts.t(u"configure_payout_settings"_s));
    _payoutTask->setSubtitle(texts.t(u"payout_required_before_disbursement"_s));

    // The identity record may be absent. An empty string then stands for "no notes", so a missing
    // record and a record without notes both hide the card.
    const QString notes = status.kyc ? status.kyc->reviewNotes : QString();
    _review->setVisible(!notes.isEmpty());
    _reviewTitle->setText(texts.t(u"review_kyc"_s));
    // The notes are shown as they are stored, without translation; only the title above them
    // follows the language.
    _reviewNotes->setText(notes);
}
