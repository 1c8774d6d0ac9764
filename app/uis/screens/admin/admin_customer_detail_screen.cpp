/*
 * Loads one customer's details and activity and draws them as a scrolling page. _load() sets
 * _detail, _activity, _errorKey, _loading and _generation and asks for a rebuild when it starts
 * and when it ends; rebuild() turns that state into texts and visibility. The widgets made in
 * build() are kept and updated, while the rows of the four lists are thrown away and made again by
 * _fillLists(), and only when the load count, the language or the theme differs from the last
 * fill. The first frame, the refresh and the retry all go through _load().
 */
#include "uis/screens/admin/admin_customer_detail_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_exception.h"
#include "toolkit/app_bar.h"
#include "toolkit/network_image.h"
#include "toolkit/page_load.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_detail_header.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/config/app_config.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QCoroFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Start of the object names on this page. boldTitle() and rows() add it themselves, so they take
// only the ending, such as "Debts"; a full name passed to them would carry it twice.
const QString customerPrefix = u"adminCustomerDetail"_s;

QLabel *boldTitle(QWidget *parent, const QString &name)
{
    QLabel *title
        = themedlabel::create(TextRole::titleMedium, customerPrefix + name, parent, Tone::text, QFont::Bold);
    return title;
}

// Empties a container, which must have a layout, as those made by rows() do. takeAt() gives the
// item to the caller, so it is deleted here; that does not delete the widget, which is released
// separately. With deleteLater() the old rows remain children of the container until control
// returns to the event loop.
void clear(QWidget *container)
{
    QLayout *layout = container->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

// A container whose rows are made again on each fill.
QWidget *rows(QWidget *parent, const QString &name, int spacing)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(customerPrefix + name);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return widget;
}

// Takes the first eight characters in capitals: "3f2a91bc-77d0" becomes "3F2A91BC", and a shorter
// id is kept whole. It is for display only, since two ids may begin alike.
QString shortId(const QString &id)
{
    return id.left(8).toUpper();
}

} // namespace

AdminCustomerDetailScreen::AdminCustomerDetailScreen(QString customerId, QWidget *parent)
    : Screen(parent)
    , _id(std::move(customerId))
{
    setObjectName(customerPrefix);
}

// Creates the widgets without their texts, which rebuild() sets. The order in which they are added
// to the page is their order on screen, so the header and the figures have to come first.
void AdminCustomerDetailScreen::build()
{
    // Of the two callbacks at the end, the first returns the task of the load so that its caller
    // can wait for it, and the second starts a load and lets it run on its own.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = customerPrefix,
          .page = customerPrefix + u"Page"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl),
          .spacing = appspacing::lg,
          .appBar = true,
          .appBarName = customerPrefix + u"AppBar"_s,
          .statesName = customerPrefix + u"States"_s },
        [this] { return _load(); }, [this] { detach(_load()); });
    _appBar = frame.appBar;
    _states = frame.states;
    _page = frame.page;
    QVBoxLayout *page = _page->column();
    QWidget *host = _page->content();

    _buildHeader(page, host);
    _buildFigures(page, host);
    // 3.-5. Debts, addresses, orders: filled per load.
    _debtsTitle = boldTitle(host, u"DebtsTitle"_s);
    page->addWidget(_debtsTitle);
    // Made without a parent because the AppCard takes it in. The order list further down gets host
    // as its parent instead, since each order brings a card of its own.
    _debts = rows(nullptr, u"Debts"_s, appspacing::md);
    auto *debtsCard = new AppCard(_debts, host);
    page->addWidget(debtsCard);
    _addressesTitle = boldTitle(host, u"AddressesTitle"_s);
    page->addWidget(_addressesTitle);
    _addresses = rows(nullptr, u"Addresses"_s, appspacing::md);
    auto *addressesCard = new AppCard(_addresses, host);
    page->addWidget(addressesCard);
    _ordersTitle = boldTitle(host, u"OrdersTitle"_s);
    page->addWidget(_ordersTitle);
    _orderList = rows(host, u"OrderList"_s, appspacing::md);
    page->addWidget(_orderList);
    // 6. Activity.
    _activityTitle = boldTitle(host, u"ActivityTitle"_s);
    page->addWidget(_activityTitle);
    // The card holds both the line for no activity and the rows, and rebuild() shows one of the
    // two. This section therefore stays on the page when it is empty, unlike the debts, addresses
    // and orders.
    auto *activityContent = new QWidget;
    auto *activityColumn = new QVBoxLayout(activityContent);
    activityColumn->setContentsMargins(0, 0, 0, 0);
    _noActivity = themedlabel::create(TextRole::bodyMedium, customerPrefix + u"NoActivity"_s, activityContent,
                                      Tone::muted);
    activityColumn->addWidget(_noActivity);
    _activityRows = rows(activityContent, u"Activity"_s, 0);
    activityColumn->addWidget(_activityRows);
    _activityCard = new AppCard(activityContent, host);
    page->addWidget(_activityCard);
    // Takes up the spare height, so that a short page keeps its sections together at the top.
    page->addStretch(1);
    debtsCard->setObjectName(customerPrefix + u"DebtsCard"_s);
    addressesCard->setObjectName(customerPrefix + u"AddressesCard"_s);
    _debtsCard = debtsCard;
    _addressesCard = addressesCard;
}

// The picture (or the person mark), name, phone, e-mail and state.
void AdminCustomerDetailScreen::_buildHeader(QVBoxLayout *page, QWidget *host)
{
    // The person mark and the picture share one grid cell. The picture is created second and lies
    // on top, so hiding it uncovers the mark.
    auto *avatarBox = new QWidget;
    auto *avatarGrid = new QGridLayout(avatarBox);
    avatarGrid->setContentsMargins(0, 0, 0, 0);
    // An icon of 30 with a padding of 15 on each side measures 60, and the radius of 30 is half of
    // that, which makes the fill a circle.
    auto *avatarFill = new AppCard(new ToneIcon(u"person"_s, Tone::accent, 30),
                                   { .padding = QMargins(15, 15, 15, 15),
                                     .radius = 30,
                                     .fill = Tone::warmTint,
                                     .border = Tone::warmTint },
                                   avatarBox);
    avatarGrid->addWidget(avatarFill, 0, 0);
    _avatar = new NetworkImage(avatarBox);
    _avatar->setObjectName(customerPrefix + u"Avatar"_s);
    _avatar->setRound(true);
    // A picture that cannot be loaded leaves the fill with the person mark.
    _avatar->setFailureView(new QWidget);
    // An empty widget lets the person mark show through while the picture is still loading.
    _avatar->setPlaceholder(new QWidget);
    avatarGrid->addWidget(_avatar, 0, 0);
    _state = new Pill;
    _state->setObjectName(customerPrefix + u"State"_s);
    _state->setBold(true);
    const AdminDetailHeader header = adminDetailHeader(host, customerPrefix, avatarBox,
                                                       { { u"Phone"_s, TextRole::bodyMedium, Tone::text },
                                                         { u"Email"_s, TextRole::bodySmall, Tone::muted } },
                                                       _state);
    _name = header.name;
    // The lines are read by position, in the order they were listed in the call above: 0 is the
    // phone and 1 the e-mail. A line inserted there shifts these indexes.
    _phone = header.lines.at(0);
    _email = header.lines.at(1);
    page->addWidget(header.card);
}

// The orders, the money spent and the reviews.
void AdminCustomerDetailScreen::_buildFigures(QVBoxLayout *page, QWidget *host)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(appspacing::md);
    _orders = new StatTile(u"shopping_bag"_s, Tone::accent, host);
    _orders->setObjectName(customerPrefix + u"Orders"_s);
    _spent = new StatTile(u"payments"_s, Tone::accent, host);
    _spent->setObjectName(customerPrefix + u"Spent"_s);
    _reviews = new StatTile(u"star"_s, Tone::accent, host);
    _reviews->setObjectName(customerPrefix + u"Reviews"_s);
    // The same stretch for each tile lets them share the width of the row evenly.
    for (StatTile *tile : { _orders, _spent, _reviews }) {
        tile->setTint(0);
        row->addWidget(tile, 1);
    }
    page->addLayout(row);
}

// Also runs while a load is under way, when _detail may still hold the result of the previous one.
// It first settles whether there is content to show, then updates the fixed widgets, and comes to
// the list rows last.
void AdminCustomerDetailScreen::rebuild()
{
    const bool dark = watch<ThemeProvider>().isDark();
    const QString language = watch<LocaleProvider>().locale();
    const AppLocalizations texts = AppLocalizations::of(this);

    // A customer the server does not have is not found; any other failure can be retried,
    // and one over a shown customer keeps it.
    const bool notFound = _errorKey && *_errorKey == u"customer_not_found";
    // A customer that was not found is passed on without an error, so it lands in the empty state
    // under its own title, while a lost connection arrives as an error with its translated text.
    // The page counts as started during a load and after it, when _generation is above 0.
    if (_states->follow({ .hasData = _detail.has_value(),
                          .busy = _loading,
                          .started = _loading || _generation > 0,
                          .error = _errorKey && !notFound ? std::optional(texts.t(*_errorKey)) : std::nullopt,
                          .empty = { .icon = u"error_outline"_s,
                                     .title = texts.t(notFound ? u"customer_not_found"_s : u"empty_state"_s),
                                     .actionKey = u"retry"_s,
                                     .onAction = [this] { detach(_load()); } } })
        != PageStates::State::content) {
        // The app bar needs a title in these states too, and there is no name to put in it. The
        // return must stay ahead of the code below, which dereferences _detail.
        _appBar->setTitle(texts.t(u"customer_details"_s));
        return;
    }
    const AdminCustomerDetailModel &detail = *_detail;
    _appBar->setTitle(detail.fullName.isEmpty() ? texts.t(u"customer_details"_s) : detail.fullName);
    _name->setText(detail.fullName.isEmpty() ? texts.t(u"customer_generic"_s) : detail.fullName);
    _phone->setVisible(!detail.phoneNumber.isEmpty());
    // Isolated so that the digits and a leading plus sign keep their order on a right-to-left
    // page.
    _phone->setText(themedlabel::isolatedLtr(detail.phoneNumber));
    _email->setVisible(!detail.email.isEmpty());
    _email->setText(themedlabel::isolatedLtr(detail.email));
    // A customer without a picture gives an empty address. That hides _avatar, and setUrl() is not
    // called with it.
    const QString avatar = detail.avatar ? AppConfig::resolveMediaUrl(*detail.avatar) : QString();
    _avatar->setVisible(!avatar.isEmpty());
    if (!avatar.isEmpty())
        _avatar->setUrl(avatar);
    _state->setText(texts.t(detail.isActive ? u"admin_active"_s : u"admin_inactive"_s));
    _state->setTone(detail.isActive ? Tone::success : Tone::danger);

    _orders->setLabel(texts.t(u"total_orders"_s));
    _orders->setValue(QString::number(detail.totalOrders));
    _spent->setLabel(texts.t(u"total_spent"_s));
    _spent->setValue(MoneyFormatter::formatIqd(detail.totalSpentMinor, language));
    _reviews->setLabel(texts.t(u"reviews"_s));
    _reviews->setValue(QString::number(detail.reviewsCount));

    _debtsTitle->setText(texts.t(u"debts"_s));
    _addressesTitle->setText(texts.t(u"addresses"_s));
    _ordersTitle->setText(texts.t(u"orders"_s));
    _activityTitle->setText(texts.t(u"activity_log"_s));
    _noActivity->setText(texts.t(u"no_activity"_s));
    // A section without entries loses its title together with its card or list, so no heading
    // stands over nothing.
    const bool hasDebts = !detail.debts.isEmpty();
    const bool hasAddresses = !detail.addresses.isEmpty();
    const bool hasOrders = !detail.orders.isEmpty();
    _debtsTitle->setVisible(hasDebts);
    _debtsCard->setVisible(hasDebts);
    _addressesTitle->setVisible(hasAddresses);
    _addressesCard->setVisible(hasAddresses);
    _ordersTitle->setVisible(hasOrders);
    _orderList->setVisible(hasOrders);
    _noActivity->setVisible(_activity.isEmpty());
    _activityRows->setVisible(!_activity.isEmpty());

    // Identifies what the rows were made for: the second load in English with the light theme
    // gives "2|en|0". The rows take their texts when they are made, so a new language needs new
    // ones. The rebuild at the start of a reload finds the same key and leaves the rows alone,
    // because _generation rises only at the end.
    const QString filledFor = u"%1|%2|%3"_s.arg(_generation).arg(language).arg(dark);
    if (filledFor != _filledFor) {
        _filledFor = filledFor;
        _fillLists(language);
    }
    // Comes after _fillLists(), so that the labels in newly made rows are aligned as well.
    for (QLabel *label : _page->findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

namespace {

// Like the three builders after it, this returns a widget without a parent. Adding it to a
// container's layout in _fillLists() gives it one, and with that an owner.
QWidget *debtRow(const AdminCustomerDebtModel &debt, const QString &language)
{
    auto *row = new QWidget;
    row->setObjectName(customerPrefix + u"Debt"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *store
        = themedlabel::create(TextRole::bodyMedium, customerPrefix + u"DebtStore"_s, row, Tone::text);
    store->setText(debt.merchantName);
    QLabel *amount
        = themedlabel::create(TextRole::bodyMedium, customerPrefix + u"DebtAmount"_s, row, Tone::danger);
    // font() hands out a reference to the label's own font that cannot be changed in place, so a
    // copy is made bold and set back.
    QFont bold = amount->font();
    bold.setWeight(QFont::Bold);
    amount->setFont(bold);
    amount->setText(MoneyFormatter::format(debt.amountMinor, u"IQD"_s, language));
    line->addWidget(store, 1);
    line->addWidget(amount);
    return row;
}

QWidget *addressRow(const AdminCustomerAddressModel &address)
{
    auto *row = new QWidget;
    row->setObjectName(customerPrefix + u"Address"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(appspacing::sm);
    // The icon alone tells the default address from the others: a house in place of a location
    // mark.
    auto *icon = new ToneIcon(address.isDefault ? u"home"_s : u"location_on"_s, Tone::accent, 18, row);
    icon->setObjectName(customerPrefix + u"AddressIcon"_s);
    line->addWidget(icon);
    QLabel *text
        = themedlabel::create(TextRole::bodyMedium, customerPrefix + u"AddressText"_s, row, Tone::text);
    text->setWordWrap(true);
    servertext::setLine(text, bidicontrols::joined({ address.label, address.city }, u" — "_s));
    line->addWidget(text, 1);
    return row;
}

QWidget *orderCard(const AdminCustomerDetailOrderModel &order, const QString &language)
{
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *number = themedlabel::create(TextRole::titleSmall, customerPrefix + u"OrderNumber"_s, content,
                                         Tone::text, QFont::Bold);
    // An order with the id "3f2a91bc-77d0" shows as "#3F2A91BC", and the isolation keeps the # in
    // front on a right-to-left page.
    number->setText(themedlabel::isolatedLtr(u"#"_s + shortId(order.id)));
    QLabel *store
        = themedlabel::create(TextRole::bodySmall, customerPrefix + u"OrderStore"_s, content, Tone::muted);
    store->setText(order.merchantName);
    QLabel *total
        = themedlabel::create(TextRole::bodyMedium, customerPrefix + u"OrderTotal"_s, content, Tone::accent);
    total->setText(MoneyFormatter::formatIqd(order.grandTotalMinor, language));
    column->addWidget(number);
    column->addWidget(store);
    column->addWidget(total);
    line->addLayout(column, 1);
    auto *chip = new OrderStatusChip(order.status, content);
    line->addWidget(chip, 0, Qt::AlignTop);
    auto *card = new AppCard(content);
    card->setObjectName(customerPrefix + u"Order"_s);
    return card;
}

QWidget *activityRow(const ActivityLogModel &entry, const AppLocalizations &texts)
{
    auto *row = new QWidget;
    row->setObjectName(customerPrefix + u"ActivityEntry"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, appspacing::sm, 0, appspacing::sm);
    line->setSpacing(appspacing::md);
    // The icon of 18 with 9 of padding on each side fills the fixed size of 36, and the radius of
    // 18 is half of it, so the shape is a circle.
    auto *circle = new AppCard(
        new ToneIcon(u"history"_s, Tone::accent, 18),
        { .padding = QMargins(9, 9, 9, 9), .radius = 18, .fill = Tone::warmTint, .border = Tone::warmTint },
        row);
    circle->setFixedSize(36, 36);
    line->addWidget(circle, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *what
        = themedlabel::create(TextRole::bodyMedium, customerPrefix + u"ActivityText"_s, row, Tone::text);
    what->setWordWrap(true);
    // The description sent by the server comes first; an entry without one shows the translated
    // label of its action.
    servertext::setFull(
        what, entry.description.isEmpty() ? texts.activityActionLabel(entry.action) : entry.description);
    QLabel *when
        = themedlabel::create(TextRole::bodySmall, customerPrefix + u"ActivityTime"_s, row, Tone::muted);
    // A missing time is put into words, while a missing actor hides its label, so the row then
    // ends with the time.
    when->setText(entry.createdAt
                      ? DateFormat::format(*entry.createdAt, DateFormat::Pattern::monthDayYearTime)
                      : texts.t(u"not_available"_s));
    QLabel *actor
        = themedlabel::create(TextRole::labelSmall, customerPrefix + u"ActivityActor"_s, row, Tone::muted);
    actor->setVisible(!entry.actorName.isEmpty());
    actor->setText(entry.actorName);
    column->addWidget(what);
    column->addWidget(when);
    column->addWidget(actor);
    line->addLayout(column, 1);
    return row;
}

} // namespace

// Needs _detail to hold a value; rebuild() calls it only past its check for content. All four
// containers are emptied before anything is added, otherwise a second fill would show each row
// twice.
void AdminCustomerDetailScreen::_fillLists(const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const AdminCustomerDetailModel &detail = *_detail;
    for (QWidget *container : { _debts, _addresses, _orderList, _activityRows })
        clear(container);

    for (const AdminCustomerDebtModel &debt : detail.debts)
        _debts->layout()->addWidget(debtRow(debt, language));
    for (const AdminCustomerAddressModel &address : detail.addresses)
        _addresses->layout()->addWidget(addressRow(address));
    for (const AdminCustomerDetailOrderModel &order : detail.orders)
        _orderList->layout()->addWidget(orderCard(order, language));
    // A divider goes in front of each entry except the first, so three entries get two dividers
    // and none stands at either end. The dividers sit in the same layout as the rows, so clear()
    // removes them too.
    bool first = true;
    for (const ActivityLogModel &entry : _activity) {
        if (!first) {
            auto *divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            divider->setBackgroundRole(QPalette::Mid);
            _activityRows->layout()->addWidget(divider);
        }
        first = false;
        _activityRows->layout()->addWidget(activityRow(entry, texts));
    }
}

void AdminCustomerDetailScreen::firstFrame()
{
    detach(_load());
}

// Gathers both answers before it changes what is shown. No member is used between the two awaits,
// so the single test of self after them covers a screen destroyed during either. Only the details
// decide whether the load failed.
QCoro::Task<> AdminCustomerDetailScreen::_load()
{
    QPointer self(this);
    _loading = true;
    // Drops the error of the previous try but leaves _detail in place, so a reload still has data
    // to show while it runs.
    _errorKey.reset();
    markNeedsRebuild();
    AdminProvider &admin = read<AdminProvider>();
    // Both asked for at once; the activity never fails (its failure gives no entries).
    QCoro::Task<QList<ActivityLogModel>> activityTask = admin.getCustomerActivity(_id);
    PageLoaded<AdminCustomerDetailModel> loaded = co_await pageLoad(admin.getCustomerDetail(_id));
    // The activity is extra: without it the page lists no entries.
    PageLoaded<QList<ActivityLogModel>> activityLoaded = co_await pageLoad(std::move(activityTask));
    if (!self)
        co_return;
    std::optional<AdminCustomerDetailModel> &detail = loaded.value;
    // Activity that could not be had becomes an empty list, which rebuild() shows as no activity,
    // not as an error.
    QList<ActivityLogModel> activity = activityLoaded.value.value_or(QList<ActivityLogModel>());
    // The message follows what failed, not the words of the server's text.
    std::optional<QString> errorKey;
    // The order matters: the last branch takes whatever failure is left, so the two particular
    // cases have to be tested before it.
    if (loaded.failure && loaded.failure->isNotFound())
        errorKey = u"customer_not_found"_s;
    else if (loaded.failure && loaded.failure->networkError)
        errorKey = u"network_error_check_connection"_s;
    else if (loaded.failure)
        errorKey = u"failed_to_load_customer_details"_s;
    if (errorKey) {
        _errorKey = errorKey;
        // A customer that is gone clears the page even if it was showing. After any other failure
        // the details and activity already loaded are kept, so a connection lost during a refresh
        // leaves them beside the key in _errorKey.
        if (*errorKey == u"customer_not_found" || !_detail) {
            _detail.reset();
            _activity.clear();
        }
    } else {
        _detail = std::move(detail);
        _activity = std::move(activity);
    }
    // Counts failed loads as well, so the page is known to have started, and the next rebuild with
    // content makes its rows again.
    ++_generation;
    _loading = false;
    markNeedsRebuild();
}
