#include "uis/screens/admin/admin_merchants_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/admin/admin_merchant_sheet.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/filtered_list_header.h"
#include "uis/widgets/admin/merchant_status_badge.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::array<FilteredListHeader::Filter, 4> merchantFilters { {
    { u"pending", u"queue" },
    { u"approved", u"approved" },
    { u"flagged", u"flagged" },
    { u"all", u"all" },
} };

struct MerchantCardContext
{
    AppLocalizations texts;
    QString language;
    bool approving = false;
    std::function<void()> onOpen;
    std::function<void()> onReview;
    std::function<void()> onApprove;
};

QLabel *merchantLine(QWidget *parent, const QString &name, TextRole role = TextRole::bodySmall,
                     Tone tone = Tone::muted)
{
    QLabel *label = ThemedLabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    return label;
}

// One store: its name and status, owner and phones, identity review, payout and balance,
// the three permissions, the review notes and the two decisions.
class MerchantCard : public QWidget
{
public:
    MerchantCard()
    {
        setObjectName(u"adminMerchantCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);

        auto *top = new QHBoxLayout;
        _name = merchantLine(content, u"adminMerchantCardName"_s, TextRole::titleMedium, Tone::text);
        QFont bold = _name->font();
        bold.setWeight(QFont::Bold);
        _name->setFont(bold);
        _status = new MerchantStatusBadge(content);
        _status->setObjectName(u"adminMerchantCardStatus"_s);
        top->addWidget(_name, 1);
        top->addWidget(_status, 0, Qt::AlignTop);
        column->addLayout(top);

        _owner = merchantLine(content, u"adminMerchantCardOwner"_s);
        _support = merchantLine(content, u"adminMerchantCardSupport"_s);
        _phone = merchantLine(content, u"adminMerchantCardPhone"_s);
        column->addWidget(_owner);
        column->addWidget(_support);
        column->addWidget(_phone);

        auto *facts = new QWidget(content);
        auto *factsFlow = new FlowLayout(facts, AppSpacing::lg, AppSpacing::xs);
        factsFlow->setContentsMargins(0, 0, 0, 0);
        _kyc = merchantLine(facts, u"adminMerchantCardKyc"_s, TextRole::bodySmall, Tone::text);
        _payout = merchantLine(facts, u"adminMerchantCardPayout"_s, TextRole::bodySmall, Tone::text);
        _balance = merchantLine(facts, u"adminMerchantCardBalance"_s, TextRole::bodySmall, Tone::text);
        for (QLabel *label : { _kyc, _payout, _balance }) {
            label->setWordWrap(false);
            factsFlow->addWidget(label);
        }
        column->addWidget(facts);

        _buildCapabilities(column, content);

        _notes = merchantLine(content, u"adminMerchantCardNotes"_s, TextRole::bodySmall, Tone::text);
        column->addWidget(_notes);

        auto *actions = new QHBoxLayout;
        actions->setSpacing(AppSpacing::sm);
        _review = new QPushButton(content);
        _review->setObjectName(u"adminMerchantCardReview"_s);
        _review->setProperty("buttonStyle", u"outlined"_s);
        _approve = new QPushButton(content);
        _approve->setObjectName(u"adminMerchantCardApprove"_s);
        _approve->setProperty("buttonStyle", u"tonal"_s);
        actions->addWidget(_review);
        actions->addWidget(_approve);
        actions->addStretch(1);
        column->addLayout(actions);
        QObject::connect(_review, &QPushButton::clicked, _review, [this] {
            if (_onReview)
                _onReview();
        });
        QObject::connect(_approve, &QPushButton::clicked, _approve, [this] {
            if (_onApprove)
                _onApprove();
        });

        _card = new AppCard(content, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_card);
    }

    void setMerchant(const AdminMerchantModel &merchant, const MerchantCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _card->setOnTap(context.onOpen);
        _onReview = context.onReview;
        _onApprove = context.onApprove;
        _name->setText(merchant.displayName());
        _status->setStatus(merchant.status, texts);
        _owner->setText(BidiControls::labelled(texts.t(u"admin_owner"_s), merchant.ownerName));
        _support->setText(texts.t(u"support_phone"_s) + u": "_s
                          + ThemedLabel::isolatedLtr(merchant.supportPhone));
        _phone->setText(texts.t(u"phone_number"_s) + u": "_s
                        + ThemedLabel::isolatedLtr(merchant.ownerPhoneNumber));
        _kyc->setText(texts.t(u"kyc_label"_s) + u": "_s
                      + (merchant.kycReviewStatus.isEmpty()
                             ? texts.t(u"kyc_not_submitted"_s)
                             : texts.merchantStatusLabel(merchant.kycReviewStatus)));
        _payout->setText(texts.t(u"payout_method"_s) + u": "_s
                         + (merchant.payoutMethod.isEmpty()
                                ? texts.t(u"payout_not_configured"_s)
                                : texts.payoutMethodLabel(merchant.payoutMethod)));
        _balance->setText(BidiControls::labelled(
            texts.t(u"available_balance"_s),
            MoneyFormatter::formatIqd(merchant.walletAvailableMinor, context.language)));
        const std::array<std::pair<QString, bool>, 3> capabilities { {
            { u"can_add_product"_s, merchant.canAddProduct },
            { u"can_chat_with_customer"_s, merchant.canChatWithCustomer },
            { u"can_sell_on_debt"_s, merchant.canSellOnDebt },
        } };
        for (int i = 0; i < 3; ++i) {
            const auto &[key, on] = capabilities.at(size_t(i));
            _capabilities.at(i)->setText(texts.t(key));
            _capabilities.at(i)->setTone(on ? Tone::success : Tone::muted);
            _capabilities.at(i)->setProperty("enabledFlag", on);
        }
        _notes->setVisible(!merchant.kycReviewNotes.isEmpty());
        _notes->setText(
            BidiControls::labelled(texts.t(u"review_notes"_s), servertext::full(merchant.kycReviewNotes)));
        _review->setText(texts.t(u"review_kyc"_s));
        _approve->setText(texts.t(u"admin_approve"_s));
        _approve->setVisible(!merchant.isApproved());
        _approve->setEnabled(!context.approving);
        for (QLabel *label : findChildren<QLabel *>())
            ThemedLabel::alignToStart(label, layoutDirection());
    }

private:
    void _buildCapabilities(QVBoxLayout *column, QWidget *content)
    {
        auto *chips = new QWidget(content);
        auto *chipsFlow = new FlowLayout(chips, AppSpacing::sm, AppSpacing::sm);
        chipsFlow->setContentsMargins(0, 0, 0, 0);
        for (const QString &part : { u"AddProduct"_s, u"Chat"_s, u"SellOnDebt"_s }) {
            auto *chip = new Pill({}, chips);
            chip->setObjectName(u"adminMerchantCardCan"_s + part);
            chip->setBold(true);
            chip->setPadding(QMargins(10, 4, 10, 4));
            chip->setOnTap([this] {
                if (_onReview)
                    _onReview();
            });
            chipsFlow->addWidget(chip);
            _capabilities.append(chip);
        }
        column->addWidget(chips);
    }

    AppCard *_card = nullptr;
    QLabel *_name = nullptr;
    MerchantStatusBadge *_status = nullptr;
    QLabel *_owner = nullptr;
    QLabel *_support = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_kyc = nullptr;
    QLabel *_payout = nullptr;
    QLabel *_balance = nullptr;
    QList<Pill *> _capabilities;
    QLabel *_notes = nullptr;
    QPushButton *_review = nullptr;
    QPushButton *_approve = nullptr;
    std::function<void()> _onReview;
    std::function<void()> _onApprove;
};

} // namespace

AdminMerchantsScreen::AdminMerchantsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminMerchants"_s);
}

bool AdminMerchantsScreen::passes(const AdminMerchantModel &merchant, const QString &filter)
{
    if (filter == u"all")
        return true;
    if (filter == u"approved")
        return merchant.isApproved();
    if (filter == u"flagged")
        return merchant.isFlagged();
    return merchant.isAwaitingReview();
}

void AdminMerchantsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminMerchants"_s);
    _states->setObjectName(u"adminMerchantsStates"_s);
    layout->addWidget(_states);

    _list = new RecordList;
    _list->setObjectName(u"adminMerchantsList"_s);
    _list->setSpacing(AppSpacing::md);
    _list->setContentMargins(QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg));
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadMerchants(); });

    _header = new FilteredListHeader({ .prefix = u"adminMerchants"_s,
                                       .emptyIcon = u"storefront"_s,
                                       .emptyTitleKey = u"no_merchants_in_queue"_s,
                                       .emptyMessageKey = u"moderation_filter_message"_s });
    connect(_header, &FilteredListHeader::filterChosen, this, [this](const QString &value) {
        _filter = value;
        markNeedsRebuild();
    });
    _list->setHeader(_header);

    _states->setContent(_list);
    _states->setOnRetry([this] { detach(read<AdminProvider>().loadMerchants()); });
    _states->addAction(_list->refreshAction());
}

void AdminMerchantsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminMerchantModel> &merchants = admin.merchants();
    if (_states->follow({ .hasData = !merchants.isEmpty(),
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(AdminProvider::Held::merchants),
                          .error = admin.loadError(AdminProvider::Held::merchants),
                          .empty = { .icon = u"storefront"_s,
                                     .titleKey = u"empty_state"_s,
                                     .messageKey = u"admin_no_merchants"_s } })
        != PageStates::State::content)
        return;

    qsizetype queued = 0;
    QList<AdminMerchantModel> shown;
    for (const AdminMerchantModel &merchant : merchants) {
        if (passes(merchant, u"pending"_s))
            ++queued;
        if (passes(merchant, _filter))
            shown.append(merchant);
    }
    _header->setTexts(texts.t(u"merchant_moderation_queue"_s),
                      countText(texts, u"merchants_require_review_count"_s, queued));
    _header->setFilters(merchantFilters, texts, _filter);
    _header->setNothingShown(shown.isEmpty());

    QPointer<AdminMerchantsScreen> self(this);
    const QSet<QString> approving = _approving;
    _list->setRecords<MerchantCard>(
        shown, [self, texts, language, approving](MerchantCard &card, const AdminMerchantModel &merchant) {
            MerchantCardContext context { texts, language, approving.contains(merchant.id), {}, {}, {} };
            context.onOpen = [self, id = merchant.id] {
                if (self)
                    openRouteOrUnavailable(self->navigator(), routenames::adminMerchantDetail, id,
                                           u"merchant"_s);
            };
            context.onReview = [self, id = merchant.id] {
                if (self)
                    detach(self->_review(id));
            };
            context.onApprove = [self, id = merchant.id, kyc = merchant.quickApprovalKycStatus()] {
                if (self)
                    detach(self->_approve(id, kyc));
            };
            card.setMerchant(merchant, context);
        });
}

void AdminMerchantsScreen::firstFrame()
{
    detach(read<AdminProvider>().loadMerchants());
}

QCoro::Task<> AdminMerchantsScreen::_approve(QString merchantId, QString kycReviewStatus)
{
    QPointer self(this);
    if (_approving.contains(merchantId))
        co_return;
    _approving.insert(merchantId);
    markNeedsRebuild();
    QCoro::Task<> change = read<AdminProvider>().updateMerchant(merchantId, u"approved"_s, kycReviewStatus);
    co_await GuardedAction::once(this, std::move(change));
    if (!self)
        co_return;
    _approving.remove(merchantId);
    markNeedsRebuild();
}

QCoro::Task<> AdminMerchantsScreen::_review(QString merchantId)
{
    const std::optional<AdminMerchantModel> merchant
        = listpatch::findById(read<AdminProvider>().merchants(), merchantId);
    if (!merchant)
        co_return;
    auto *sheet = new AdminMerchantSheet(*merchant, AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminMerchantBottomSheet"_s);
}
