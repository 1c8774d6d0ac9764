/*
 * Shows one merchant to an administrator, with buttons to ban, unban or delete it. build() makes
 * the widgets once, mostly without texts, and files them by short name in _parts; rebuild() looks
 * them up there and fills them from _merchant. _load() fetches the provider's merchant list,
 * copies out the entry with this screen's id and leaves its outcome in _merchant, _errorKey and
 * _loading, which rebuild() turns into the loading, error, not found or content state. _act() asks
 * first, runs the request, then leaves the page after a deletion or loads again after a ban or
 * unban.
 */
#include "uis/screens/admin/admin_merchant_detail_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/platform/url_launcher.h"
#include "toolkit/app_bar.h"
#include "toolkit/dialog.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_detail_header.h"
#include "uis/widgets/admin/merchant_status_badge.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/document_link.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Starts the object names, while the keys of _parts go without it: the label filed as "Owner" is
// named "adminMerchantDetailOwner".
const QString prefix = u"adminMerchantDetail"_s;

// A titled card of the page; gives its column.
QVBoxLayout *section(QVBoxLayout *page, QWidget *host, const QString &name, QHash<QString, QWidget *> &parts)
{
    // Made without a parent and handed to the card below, which is placed in the page.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    QLabel *title = themedlabel::create(TextRole::titleMedium, prefix + name + u"Title"_s, content,
                                        Tone::text, QFont::Bold);
    column->addWidget(title);
    // Filed without a text; the fill methods set it in the current language. Keys have to be
    // unique, since a second insert under the same key replaces the first. Section names end in
    // "Section", so "OwnerSectionTitle" does not clash with the row's "Owner" and "OwnerLabel".
    parts.insert(name + u"Title"_s, title);
    auto *card = new AppCard(content, host);
    card->setObjectName(prefix + name + u"Card"_s);
    page->addWidget(card);
    return column;
}

// A gold icon, then a small muted label over the value.
QWidget *infoRow(QVBoxLayout *column, const QString &name, const QString &icon,
                 QHash<QString, QWidget *> &parts)
{
    // Needs no parent here: adding it to the column, the layout of a widget, gives it one.
    auto *row = new QWidget;
    row->setObjectName(prefix + name + u"Row"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(appspacing::md);
    line->addWidget(new ToneIcon(icon, Tone::accent, 20, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *label = themedlabel::create(TextRole::bodySmall, prefix + name + u"Label"_s, row, Tone::muted);
    QLabel *value = themedlabel::create(TextRole::bodyMedium, prefix + name, row, Tone::text);
    // The label's own font is copied and only its weight changed, so the size and family of the
    // text role stay.
    QFont semi = value->font();
    semi.setWeight(QFont::DemiBold);
    value->setFont(semi);
    value->setWordWrap(true);
    // Lets a phone number or name be marked and copied with the mouse.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(label);
    texts->addWidget(value);
    line->addLayout(texts, 1);
    column->addWidget(row);
    parts.insert(name + u"Label"_s, label);
    // The value goes under the bare name and its caption under the name with "Label" added; the
    // fill methods rely on this pairing.
    parts.insert(name, value);
    // Returned for callers that hide the row as a whole; the value and caption are reached through
    // parts.
    return row;
}

} // namespace

AdminMerchantDetailScreen::AdminMerchantDetailScreen(QString merchantId, QWidget *parent)
    : Screen(parent)
    , _id(std::move(merchantId))
{
    // The screen carries the bare prefix that its parts' names begin with.
    setObjectName(prefix);
}

void AdminMerchantDetailScreen::build()
{
    // Both callbacks start the same load. The first returns the task, so its caller can wait for
    // the end; the second lets it run on its own.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = prefix,
          .page = prefix + u"Page"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl),
          .spacing = appspacing::lg,
          .appBar = true,
          .appBarName = prefix + u"AppBar"_s,
          .statesName = prefix + u"States"_s },
        [this] { return _load(); }, [this] { detach(_load()); });
    _appBar = frame.appBar;
    _states = frame.states;
    _page = frame.page;
    QVBoxLayout *page = _page->column();
    QWidget *host = _page->content();
    // The order of these calls is the order of the cards on the page. They have to run before the
    // first fill, because rebuild() expects the parts to be there.
    _buildHeader(page, host);
    {
        QVBoxLayout *column = section(page, host, u"OwnerSection"_s, _parts);
        infoRow(column, u"Owner"_s, u"person"_s, _parts);
        infoRow(column, u"Phone"_s, u"phone"_s, _parts);
        infoRow(column, u"Support"_s, u"support_agent"_s, _parts);
    }
    _buildKyc(page, host);
    {
        QVBoxLayout *column = section(page, host, u"PayoutSection"_s, _parts);
        infoRow(column, u"PayoutMethod"_s, u"account_balance"_s, _parts);
        infoRow(column, u"PayoutVerified"_s, u"verified"_s, _parts);
    }
    _buildBalances(page, host);
    _buildPermissions(page, host);
    {
        QVBoxLayout *column = section(page, host, u"CommissionSection"_s, _parts);
        infoRow(column, u"Commission"_s, u"percent"_s, _parts);
    }
    _buildActions(page, host);
    QLabel *created = themedlabel::create(TextRole::bodySmall, prefix + u"Created"_s, host, Tone::muted);
    page->addWidget(created);
    _parts.insert(u"Created"_s, created);
    // Takes up the spare height, so the cards of a short page stay together at the top.
    page->addStretch(1);
}

// The store's mark, name, slug and status.
void AdminMerchantDetailScreen::_buildHeader(QVBoxLayout *page, QWidget *host)
{
    auto *square = new AppCard(new ToneIcon(u"storefront"_s, Tone::accent, 32),
                               { .padding = QMargins(14, 14, 14, 14),
                                 .radius = 16,
                                 .fill = Tone::warmTint,
                                 .border = Tone::warmTint });
    // Made empty; rebuild() gives it the merchant's status and the texts.
    _status = new MerchantStatusBadge;
    _status->setObjectName(prefix + u"Status"_s);
    // The store's mark stays centred beside a name that wraps.
    const AdminDetailHeader header = adminDetailHeader(
        host, prefix, square, { { u"Slug"_s, TextRole::bodySmall, Tone::muted } }, _status, Qt::AlignVCenter);
    _parts.insert(u"Name"_s, header.name);
    // The slug is the one extra line asked for above, so it is found at index 0.
    _parts.insert(u"Slug"_s, header.lines.at(0));
    page->addWidget(header.card);
}

// The identity documents: legal name, review status and notes, and a link per document.
void AdminMerchantDetailScreen::_buildKyc(QVBoxLayout *page, QWidget *host)
{
    QVBoxLayout *column = section(page, host, u"KycSection"_s, _parts);
    // The row itself is filed too, so that a missing legal name hides the icon and caption along
    // with the value.
    _parts.insert(u"LegalNameRow"_s, infoRow(column, u"LegalName"_s, u"badge"_s, _parts));
    infoRow(column, u"Kyc"_s, u"verified_user"_s, _parts);
    auto *notesContent = new QWidget;
    auto *notesColumn = new QVBoxLayout(notesContent);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    QLabel *notesLabel = themedlabel::create(TextRole::labelLarge, prefix + u"NotesLabel"_s, notesContent,
                                             Tone::text, QFont::Bold);
    QLabel *notes = themedlabel::create(TextRole::bodyMedium, prefix + u"Notes"_s, notesContent, Tone::text);
    notes->setWordWrap(true);
    notesColumn->addWidget(notesLabel);
    notesColumn->addWidget(notes);
    // Heading and text share one box, filed as "NotesBox", so that empty notes hide both at once.
    auto *notesBox = new AppCard(notesContent,
                                 { .padding = QMargins(12, 12, 12, 12),
                                   .radius = 12,
                                   .fill = Tone::warmTint,
                                   .border = Tone::warmTint },
                                 host);
    column->addWidget(notesBox);
    _parts.insert(u"NotesBox"_s, notesBox);
    _parts.insert(u"NotesLabel"_s, notesLabel);
    _parts.insert(u"Notes"_s, notes);
    _buildDocumentLinks(column, host);
}

// A link per document, or a line saying it is missing.
void AdminMerchantDetailScreen::_buildDocumentLinks(QVBoxLayout *column, QWidget *host)
{
    // These three names tie the code together: the click handler below picks the address by them,
    // and _fillKyc() finds the widgets by them. A new document needs an entry in all three places.
    for (const QString &part : { u"front"_s, u"back"_s, u"license"_s }) {
        auto *link = new QPushButton(host);
        link->setObjectName(prefix + u"Doc_"_s + part);
        link->setProperty("buttonStyle", u"text"_s);
        QLabel *missing
            = themedlabel::create(TextRole::bodySmall, prefix + u"DocMissing_"_s + part, host, Tone::muted);
        column->addWidget(link, 0, Qt::AlignLeading);
        column->addWidget(missing);
        _parts.insert(u"Doc_"_s + part, link);
        _parts.insert(u"DocMissing_"_s + part, missing);
        // The address is taken from _merchant at the click, so the link opens what the last load
        // brought. _merchant can be empty by then, as a load that finds no merchant resets it.
        connect(link, &QPushButton::clicked, this, [this, part] {
            if (!_merchant)
                return;
            // A name that is neither front nor back falls through to the licence.
            const QString address = part == u"front" ? _merchant->kycDocumentFront
                : part == u"back"                    ? _merchant->kycDocumentBack
                                                     : _merchant->kycBusinessLicense;
            // The launcher is passed as a function that fetches it, not as an object, and the
            // opening runs on without being awaited.
            detach(documentlink::open(
                this, [this]() -> UrlLauncher & { return read<UrlLauncher>(); }, address));
        });
    }
}

void AdminMerchantDetailScreen::_buildBalances(QVBoxLayout *page, QWidget *host)
{
    // Equal stretches give both tiles the same share of the width. Their labels and amounts are
    // set in _fillPayout().
    auto *row = new QHBoxLayout;
    row->setSpacing(appspacing::md);
    _available = new StatTile(u"account_balance_wallet"_s, Tone::success, host);
    _available->setObjectName(prefix + u"Available"_s);
    _pending = new StatTile(u"pending_actions"_s, Tone::warning, host);
    _pending->setObjectName(prefix + u"Pending"_s);
    row->addWidget(_available, 1);
    row->addWidget(_pending, 1);
    page->addLayout(row);
}

// A line a permission, with a mark of whether the store has it.
void AdminMerchantDetailScreen::_buildPermissions(QVBoxLayout *page, QWidget *host)
{
    QVBoxLayout *column = section(page, host, u"PermissionsSection"_s, _parts);
    // Matched by position with the list in _fillPermissions(): 0 adding products, 1 chat, 2
    // selling on debt, 3 pickup, 4 delivery. Moving an entry here without moving it there puts an
    // icon beside the wrong permission.
    const std::array<QString, 5> icons { u"inventory_2"_s, u"chat"_s, u"credit_card"_s, u"local_shipping"_s,
                                         u"delivery_dining"_s };
    for (int i = 0; i < 5; ++i) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(appspacing::md);
        line->addWidget(new ToneIcon(icons.at(size_t(i)), Tone::accent, 20, row));
        QLabel *label
            = themedlabel::create(TextRole::bodyMedium, prefix + u"PermLabel_%1"_s.arg(i), row, Tone::text);
        line->addWidget(label, 1);
        // The icon and tone given here are only a start; each fill sets them by the permission's
        // value.
        auto *mark = new ToneIcon(u"check_circle"_s, Tone::success, 20, row);
        mark->setObjectName(prefix + u"Perm_%1"_s.arg(i));
        line->addWidget(mark);
        column->addWidget(row);
        _parts.insert(u"PermLabel_%1"_s.arg(i), label);
        _parts.insert(u"Perm_%1"_s.arg(i), mark);
    }
}

// Ban or unban, and delete.
void AdminMerchantDetailScreen::_buildActions(QVBoxLayout *page, QWidget *host)
{
    QVBoxLayout *column = section(page, host, u"ActionsSection"_s, _parts);
    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, appspacing::md, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    // Ban and unban are both made once, and _fillCommissionAndActions() shows the one that fits
    // the merchant's status.
    _ban = new QPushButton(buttons);
    _ban->setObjectName(prefix + u"Ban"_s);
    _ban->setProperty("buttonStyle", u"dangerOutlined"_s);
    _unban = new QPushButton(buttons);
    _unban->setObjectName(prefix + u"Unban"_s);
    _delete = new QPushButton(buttons);
    _delete->setObjectName(prefix + u"Delete"_s);
    _delete->setProperty("buttonStyle", u"dangerOutlined"_s);
    flow->addWidget(_ban);
    flow->addWidget(_unban);
    flow->addWidget(_delete);
    column->addWidget(buttons);
    // The three buttons share one coroutine, which asks for confirmation before it sends anything.
    connect(_ban, &QPushButton::clicked, this, [this] { detach(_act(Action::ban)); });
    connect(_unban, &QPushButton::clicked, this, [this] { detach(_act(Action::unban)); });
    connect(_delete, &QPushButton::clicked, this, [this] { detach(_act(Action::remove)); });
}

void AdminMerchantDetailScreen::rebuild()
{
    // Icons are coloured when they are filled in, so a change of theme has to run the fill again.
    watch<ThemeProvider>();
    const QString language = watch<LocaleProvider>().locale();
    const AppLocalizations texts = AppLocalizations::of(this);

    // A merchant the server does not have is not found; any other failure can be retried,
    // and one over a shown merchant keeps it. Every load ends with one or the other.
    const bool notFound = _errorKey && *_errorKey == u"merchant_not_found";
    // A merchant not found is passed as no data and no error, which leads to the empty block with
    // its own retry, while other failures go in as an error. Before the first load nothing is
    // loading and no error is held, so started is false.
    const PageStates::State state = _states->follow(
        { .hasData = _merchant.has_value(),
          .busy = _loading,
          .started = _loading || _errorKey.has_value(),
          .error = _errorKey && !notFound ? std::optional(texts.t(*_errorKey)) : std::nullopt,
          .empty = { .icon = u"error_outline"_s,
                     .title = texts.t(u"merchant_not_found"_s),
                     .actionKey = u"retry"_s,
                     .onAction = [this] { detach(_load()); } } });
    if (state != PageStates::State::content) {
        _appBar->setTitle(
            texts.t(state == PageStates::State::loading ? u"merchant_details"_s : u"merchant"_s));
        // Leaves before the fills, since they read _merchant, which may be empty in the other
        // states.
        return;
    }
    const AdminMerchantModel &merchant = *_merchant;
    const QString name = merchant.displayName();
    // A merchant without a name still gets a title, and the header below falls back to a wording
    // of its own.
    _appBar->setTitle(name.isEmpty() ? texts.t(u"merchant"_s) : name);
    _label(u"Name"_s)->setText(name.isEmpty() ? texts.t(u"merchant_generic"_s) : name);
    // Hidden when empty, as otherwise a lone "@" would show.
    _label(u"Slug"_s)->setVisible(!merchant.slug.isEmpty());
    _label(u"Slug"_s)->setText(u"@"_s + merchant.slug);
    _status->setStatus(merchant.status, texts);

    _fillOwner(merchant, texts);
    _fillKyc(merchant, texts);
    _fillPayout(merchant, texts, language);
    _fillPermissions(merchant, texts);
    _fillCommissionAndActions(merchant, texts);
    // The date is optional; without one the line is hidden and its old text left alone.
    _label(u"Created"_s)->setVisible(merchant.createdAt.has_value());
    if (merchant.createdAt)
        _label(u"Created"_s)
            ->setText(bidicontrols::labelled(
                texts.t(u"created_at"_s),
                DateFormat::format(*merchant.createdAt, DateFormat::Pattern::monthDayYear)));
    // Done at the end of each fill, because a new language can turn the layout direction around.
    for (QLabel *label : _page->findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

QLabel *AdminMerchantDetailScreen::_label(const QString &name) const
{
    // The cast is unchecked, so the name must belong to a label; boxes, buttons and marks are
    // taken from _parts directly. An unknown name gives null, which the callers would dereference.
    return static_cast<QLabel *>(_parts.value(name));
}

void AdminMerchantDetailScreen::_fillOwner(const AdminMerchantModel &merchant, const AppLocalizations &texts)
{
    _label(u"OwnerSectionTitle"_s)->setText(texts.t(u"admin_owner"_s));
    _label(u"OwnerLabel"_s)->setText(texts.t(u"admin_owner"_s));
    _label(u"Owner"_s)->setText(merchant.ownerName);
    _label(u"PhoneLabel"_s)->setText(texts.t(u"phone_number"_s));
    // Isolated as left-to-right, so the number keeps its order inside right-to-left text.
    _label(u"Phone"_s)->setText(themedlabel::isolatedLtr(merchant.ownerPhoneNumber));
    _label(u"SupportLabel"_s)->setText(texts.t(u"support_phone"_s));
    _label(u"Support"_s)->setText(themedlabel::isolatedLtr(merchant.supportPhone));
}

void AdminMerchantDetailScreen::_fillKyc(const AdminMerchantModel &merchant, const AppLocalizations &texts)
{
    _label(u"KycSectionTitle"_s)->setText(texts.t(u"kyc_documents"_s));
    // Hides the whole row and not just the value, so no caption stands over nothing.
    _parts.value(u"LegalNameRow"_s)->setVisible(!merchant.kycLegalName.isEmpty());
    _label(u"LegalNameLabel"_s)->setText(texts.t(u"legal_name"_s));
    _label(u"LegalName"_s)->setText(merchant.kycLegalName);
    _label(u"KycLabel"_s)->setText(texts.t(u"kyc_review_status"_s));
    // An empty review status means that nothing was submitted and gets its own wording; other
    // values go through the status labels.
    _label(u"Kyc"_s)->setText(merchant.kycReviewStatus.isEmpty()
                                  ? texts.t(u"kyc_not_submitted"_s)
                                  : texts.merchantStatusLabel(merchant.kycReviewStatus));
    // Set on each fill, including the neutral case, so a colour from an earlier review result does
    // not stay.
    themedlabel::setTone(_label(u"Kyc"_s),
                         merchant.isKycApproved()       ? Tone::success
                             : merchant.isKycRejected() ? Tone::danger
                                                        : Tone::text);
    _parts.value(u"NotesBox"_s)->setVisible(!merchant.kycReviewNotes.isEmpty());
    _label(u"NotesLabel"_s)->setText(texts.t(u"review_notes"_s));
    _label(u"Notes"_s)->setText(merchant.kycReviewNotes);
    // Each entry holds the part's name, text key, icon and address. The names must match those in
    // _buildDocumentLinks(), as the widgets are looked up by them.
    const std::array<std::tuple<QString, QString, QString, QString>, 3> docs { {
        { u"front"_s, u"id_front"_s, u"photo"_s, merchant.kycDocumentFront },
        { u"back"_s, u"id_back"_s, u"photo"_s, merchant.kycDocumentBack },
        { u"license"_s, u"license"_s, u"description"_s, merchant.kycBusinessLicense },
    } };
    for (const auto &[part, key, icon, address] : docs) {
        auto *link = static_cast<QPushButton *>(_parts.value(u"Doc_"_s + part));
        // The link and the line about a missing document follow opposite tests of the same
        // address, so one of the two shows for each document.
        link->setVisible(!address.isEmpty());
        link->setText(texts.t(key));
        link->setIcon(appicons::icon(icon, toneColor(Tone::accent)));
        _label(u"DocMissing_"_s + part)->setVisible(address.isEmpty());
        _label(u"DocMissing_"_s + part)->setText(texts.t(key) + u": "_s + texts.t(u"not_uploaded"_s));
    }
}

// The payout settings and the balances.
void AdminMerchantDetailScreen::_fillPayout(const AdminMerchantModel &merchant, const AppLocalizations &texts,
                                            const QString &language)
{
    _label(u"PayoutSectionTitle"_s)->setText(texts.t(u"admin_payout_settings"_s));
    _label(u"PayoutMethodLabel"_s)->setText(texts.t(u"payout_method"_s));
    // An empty method reads as not configured and is not looked up as a method label.
    _label(u"PayoutMethod"_s)
        ->setText(merchant.payoutMethod.isEmpty() ? texts.t(u"payout_not_configured"_s)
                                                  : texts.payoutMethodLabel(merchant.payoutMethod));
    _label(u"PayoutVerifiedLabel"_s)->setText(texts.t(u"admin_payout_verified"_s));
    _label(u"PayoutVerified"_s)
        ->setText(texts.t(merchant.payoutVerified ? u"verified"_s : u"not_verified"_s));
    themedlabel::setTone(_label(u"PayoutVerified"_s), merchant.payoutVerified ? Tone::success : Tone::danger);

    _available->setLabel(texts.t(u"available_balance"_s));
    // The amounts are in minor units, and the formatter gets the language to write them in.
    _available->setValue(MoneyFormatter::formatIqd(merchant.walletAvailableMinor, language));
    _pending->setLabel(texts.t(u"pending_balance"_s));
    _pending->setValue(MoneyFormatter::formatIqd(merchant.walletPendingMinor, language));
}

void AdminMerchantDetailScreen::_fillPermissions(const AdminMerchantModel &merchant,
                                                 const AppLocalizations &texts)
{
    _label(u"PermissionsSectionTitle"_s)->setText(texts.t(u"merchant_permissions"_s));
    // The order must be that of the icons in _buildPermissions(), because label and mark are found
    // by index alone: "Perm_2" belongs to selling on debt.
    const std::array<std::pair<QString, bool>, 5> permissions { {
        { u"can_add_product"_s, merchant.canAddProduct },
        { u"can_chat_with_customer"_s, merchant.canChatWithCustomer },
        { u"can_sell_on_debt"_s, merchant.canSellOnDebt },
        { u"pickup_enabled"_s, merchant.pickupEnabled },
        { u"delivery_enabled"_s, merchant.deliveryEnabled },
    } };
    for (int i = 0; i < 5; ++i) {
        const auto &[key, on] = permissions.at(size_t(i));
        _label(u"PermLabel_%1"_s.arg(i))->setText(texts.t(key));
        auto *mark = static_cast<ToneIcon *>(_parts.value(u"Perm_%1"_s.arg(i)));
        mark->setName(on ? u"check_circle"_s : u"cancel"_s);
        mark->setTone(on ? Tone::success : Tone::muted);
        // Keeps the bare value on the mark, beside the icon and tone that show it.
        mark->setProperty("on", on);
    }
}

void AdminMerchantDetailScreen::_fillCommissionAndActions(const AdminMerchantModel &merchant,
                                                          const AppLocalizations &texts)
{
    _label(u"CommissionSectionTitle"_s)->setText(texts.t(u"admin_commission"_s));
    _label(u"CommissionLabel"_s)->setText(texts.t(u"admin_commission_rate"_s));
    // Basis points as a percentage with one decimal, rounded half away from zero.
    const qint64 bps = merchant.commissionRateBps;
    // Works on the absolute value and adds the sign in front, as integer division cuts towards
    // zero and a negative remainder would spoil the decimal. 1234 gives 1239 / 10 = 123, shown as
    // "12.3%"; 1235 gives 124 and "12.4%"; -1235 gives "-12.4%".
    const qint64 tenths = (qAbs(bps) + 5) / 10;
    _label(u"Commission"_s)
        ->setText((bps < 0 ? u"-"_s : QString()) + QString::number(tenths / 10) + u"."_s
                  + QString::number(tenths % 10) + u"%"_s);

    _label(u"ActionsSectionTitle"_s)->setText(texts.t(u"actions"_s));
    const bool banned = merchant.isBanned();
    // The two tests are opposites, so one of the two buttons shows.
    _ban->setVisible(!banned);
    _unban->setVisible(banned);
    _ban->setText(texts.t(u"ban_merchant"_s));
    _unban->setText(texts.t(u"unban_merchant"_s));
    _delete->setText(texts.t(u"delete_merchant"_s));
    _ban->setIcon(appicons::icon(u"block"_s, toneColor(Tone::danger)));
    _unban->setIcon(appicons::icon(u"check_circle"_s, toneColor(Tone::page)));
    _delete->setIcon(appicons::icon(u"delete"_s, toneColor(Tone::danger)));
    // All three wait while an action runs. The rebuild asked for when _acting is cleared enables
    // them again.
    for (QPushButton *button : { _ban, _unban, _delete })
        button->setEnabled(!_acting);
}

// The first load starts here, once build() has made the parts that its rebuilds fill.
void AdminMerchantDetailScreen::firstFrame()
{
    detach(_load());
}

// Loads the whole merchant list and picks one entry, so a retry, a refresh and the reload after a
// ban take the same path.
QCoro::Task<> AdminMerchantDetailScreen::_load()
{
    QPointer self(this);
    _loading = true;
    // The old error is dropped before the await, so the page does not show it while the new load
    // runs. _merchant is kept, and a refresh leaves the shown merchant in place.
    _errorKey.reset();
    markNeedsRebuild();
    AdminProvider &admin = read<AdminProvider>();
    co_await admin.loadMerchants();
    // The screen may have gone away during the load; no member may be touched then.
    if (!self)
        co_return;
    if (admin.loadError(AdminProvider::Held::merchants)) {
        // The message follows what failed, not the words of the server's text.
        const std::optional<AdminProvider::FailureKind> &kind = admin.lastFailure();
        if (kind && kind->statusCode == 404)
            _errorKey = u"merchant_not_found"_s;
        else if (kind && kind->networkError)
            _errorKey = u"network_error_check_connection"_s;
        else
            _errorKey = u"failed_to_load_merchant_details"_s;
        // Only this failure drops the merchant. After a network or other failure the last one
        // loaded stays on the page.
        if (_errorKey == u"merchant_not_found")
            _merchant.reset();
    } else {
        // A load that succeeded decides alone: a merchant no longer in the list must not stay on
        // from the load before.
        _merchant.reset();
        for (const AdminMerchantModel &merchant : admin.merchants()) {
            if (merchant.id == _id) {
                // Copied into the screen, so the page does not depend on the provider's list
                // staying as it is.
                _merchant = merchant;
                break;
            }
        }
        if (!_merchant)
            _errorKey = u"merchant_not_found"_s;
    }
    // Reached after success and failure alike, and followed by a rebuild that shows the outcome.
    _loading = false;
    markNeedsRebuild();
}

QCoro::Task<> AdminMerchantDetailScreen::_act(Action action)
{
    QPointer self(this);
    // A second action is refused while one runs, and there is nothing to act on before a merchant
    // is loaded.
    if (_acting || !_merchant)
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    Dialog::ConfirmOptions question;
    // Each case sets the words of the question together with the message to show if that request
    // fails.
    QString failureKey;
    switch (action) {
    case Action::ban:
        question.title = texts.t(u"ban_merchant"_s);
        question.message = texts.t(u"confirm_ban_merchant_message"_s);
        question.yesText = texts.t(u"ban"_s);
        question.destructive = true;
        failureKey = u"failed_to_ban_merchant"_s;
        break;
    case Action::unban:
        question.title = texts.t(u"unban_merchant"_s);
        question.message = texts.t(u"confirm_unban_merchant_message"_s);
        // Unban is the one case not marked destructive, since it takes nothing away.
        question.yesText = texts.t(u"unban"_s);
        failureKey = u"failed_to_unban_merchant"_s;
        break;
    case Action::remove:
        question.title = texts.t(u"delete_merchant"_s);
        question.message = texts.t(u"confirm_delete_merchant_message"_s);
        question.yesText = texts.t(u"delete"_s);
        question.destructive = true;
        failureKey = u"failed_to_delete_merchant"_s;
        break;
    }
    question.noText = texts.t(u"cancel"_s);
    question.objectName = prefix + u"Confirm"_s;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    // Tested again because time has passed in the dialog: the screen may be gone, or another
    // action may have begun.
    if (!self || answer != Confirmation::yes || _acting)
        co_return;
    // Set before the request starts, so the rebuild disables the buttons and a further call
    // returns early.
    _acting = true;
    markNeedsRebuild();
    AdminProvider &admin = read<AdminProvider>();
    // A QCoro task begins when its function is called, so the request starts here and not at the
    // await below. The conditional calls just the one that was chosen.
    QCoro::Task<> change = action == Action::ban ? admin.banMerchant(_id)
        : action == Action::unban                ? admin.unbanMerchant(_id)
                                                 : admin.deleteMerchant(_id);
    // The message names the action that failed.
    const GuardedAction::Failure naming { .wording = [failed = texts.t(failureKey)](const QString &text) {
        // Puts the failed action before the reported text, in the form "action: reason". The
        // translated words are copied into the lambda.
        return failed + u": "_s + text;
    } };
    const bool done = co_await GuardedAction::once(this, std::move(change), naming);
    if (!self)
        co_return;
    // Cleared after success and failure alike; otherwise the buttons would stay disabled.
    _acting = false;
    markNeedsRebuild();
    // After a failure the page stays as it was, and the action can be tried again.
    if (!done)
        co_return;
    // A deleted merchant has nothing left to show, so the page closes. After a ban or unban the
    // list is loaded again, and the new status decides which button shows.
    if (action == Action::remove)
        navigator().pop();
    else
        co_await _load();
}
