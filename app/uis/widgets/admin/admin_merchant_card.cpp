/*
 * Lays out a store's details, permission chips and two buttons once, then fills them from a
 * merchant model in setMerchant. Chips and buttons are connected during construction but look up
 * the stored callbacks when tapped, so each fill redirects them without reconnecting; the
 * surrounding card's tap handler is replaced directly instead. The chips are matched to their
 * permissions by position, which ties _buildCapabilities to setMerchant.
 */
#include "uis/widgets/admin/admin_merchant_card.h"

#include "toolkit/boxes.h"
#include "toolkit/flow_layout.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/merchant_status_badge.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates a label that wraps, by default small and muted, so long store names, owners or notes
// grow downwards instead of widening the card.
QLabel *merchantLine(QWidget *parent, const QString &name, TextRole role = TextRole::bodySmall,
                     Tone tone = Tone::muted)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The order of the calls is the order on screen, since each builder appends to the same column.
// The notes line sits between the chips and the buttons for that reason.
AdminMerchantCard::AdminMerchantCard()
{
    setObjectName(u"adminMerchantCard"_s);
    auto *content = new QWidget;
    QVBoxLayout *column = boxes::column(content, appspacing::sm);

    auto *top = new QHBoxLayout;
    _name = merchantLine(content, u"adminMerchantCardName"_s, TextRole::titleMedium, Tone::text);
    _name->setFont(themedlabel::weighted(_name->font(), QFont::Bold));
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

    _buildFacts(column, content);
    _buildCapabilities(column, content);
    _notes = merchantLine(content, u"adminMerchantCardNotes"_s, TextRole::bodySmall, Tone::text);
    column->addWidget(_notes);
    _buildActions(column, content);

    // Kept as a member because setMerchant has to give it a new tap handler on each fill.
    _card = new AppCard(content, this);
    boxes::column(this)->addWidget(_card);
}

void AdminMerchantCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    auto *facts = new QWidget(content);
    auto *factsFlow = new FlowLayout(facts, appspacing::lg, appspacing::xs);
    factsFlow->setContentsMargins(0, 0, 0, 0);
    _kyc = merchantLine(facts, u"adminMerchantCardKyc"_s, TextRole::bodySmall, Tone::text);
    _payout = merchantLine(facts, u"adminMerchantCardPayout"_s, TextRole::bodySmall, Tone::text);
    _balance = merchantLine(facts, u"adminMerchantCardBalance"_s, TextRole::bodySmall, Tone::text);
    // merchantLine turned wrapping on; it is turned off again here so that each fact stays on one
    // line and the flow moves a whole label to the next row when space runs out.
    for (QLabel *label : { _kyc, _payout, _balance }) {
        label->setWordWrap(false);
        factsFlow->addWidget(label);
    }
    column->addWidget(facts);
}

void AdminMerchantCard::_buildCapabilities(QBoxLayout *column, QWidget *content)
{
    auto *chips = new QWidget(content);
    auto *chipsFlow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    chipsFlow->setContentsMargins(0, 0, 0, 0);
    // The order here must match the capabilities array in setMerchant, which addresses the chips
    // by index. Moving an entry in only one of the two places would put one permission's text and
    // colour on a chip named for another.
    for (const QString &part : { u"AddProduct"_s, u"Chat"_s, u"SellOnDebt"_s }) {
        auto *chip = new Pill({}, chips);
        chip->setObjectName(u"adminMerchantCardCan"_s + part);
        chip->setBold(true);
        chip->setPadding(QMargins(10, 4, 10, 4));
        // A tap opens the review and does not switch the permission itself. The handler reads
        // _onReview when tapped, because no callback is stored yet while the card is being built.
        chip->setOnTap([this] {
            if (_onReview)
                _onReview();
        });
        chipsFlow->addWidget(chip);
        _capabilities.append(chip);
    }
    column->addWidget(chips);
}

void AdminMerchantCard::_buildActions(QBoxLayout *column, QWidget *content)
{
    QHBoxLayout *actions = boxes::row(appspacing::sm);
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
    // Calling an empty std::function throws, hence the test in each handler before the call.
    QObject::connect(_review, &QPushButton::clicked, _review, [this] {
        if (_onReview)
            _onReview();
    });
    QObject::connect(_approve, &QPushButton::clicked, _approve, [this] {
        if (_onApprove)
            _onApprove();
    });
}

// The stored callbacks are replaced together with the texts, so buttons and chips act for the
// store now on show.
void AdminMerchantCard::setMerchant(const AdminMerchantModel &merchant, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _card->setOnTap(context.onOpen);
    _onReview = context.onReview;
    _onApprove = context.onApprove;
    _name->setText(merchant.displayName());
    _status->setStatus(merchant.status, texts);
    _owner->setText(bidicontrols::labelled(texts.t(u"admin_owner"_s), merchant.ownerName));
    _support->setText(texts.t(u"support_phone"_s) + u": "_s
                      + themedlabel::isolatedLtr(merchant.supportPhone));
    _phone->setText(texts.t(u"phone_number"_s) + u": "_s
                    + themedlabel::isolatedLtr(merchant.ownerPhoneNumber));
    // An empty review status is shown as "not submitted"; any other value goes through the same
    // status labels that stores use.
    _kyc->setText(texts.t(u"kyc_label"_s) + u": "_s
                  + (merchant.kycReviewStatus.isEmpty()
                         ? texts.t(u"kyc_not_submitted"_s)
                         : texts.merchantStatusLabel(merchant.kycReviewStatus)));
    _payout->setText(texts.t(u"payout_method"_s) + u": "_s
                     + (merchant.payoutMethod.isEmpty() ? texts.t(u"payout_not_configured"_s)
                                                        : texts.payoutMethodLabel(merchant.payoutMethod)));
    _balance->setText(
        bidicontrols::labelled(texts.t(u"available_balance"_s),
                               MoneyFormatter::formatIqd(merchant.walletAvailableMinor, context.language)));
    const std::array<std::pair<QString, bool>, 3> capabilities { {
        { u"can_add_product"_s, merchant.canAddProduct },
        { u"can_chat_with_customer"_s, merchant.canChatWithCustomer },
        { u"can_sell_on_debt"_s, merchant.canSellOnDebt },
    } };
    // Index 1, for example, pairs the chip named "CanChat" with can_chat_with_customer. The bound
    // of 3 has to follow both the array and the list in _buildCapabilities if a permission is
    // added.
    for (int i = 0; i < 3; ++i) {
        const auto &[key, on] = capabilities.at(size_t(i));
        _capabilities.at(i)->setText(texts.t(key));
        _capabilities.at(i)->setTone(on ? Tone::success : Tone::muted);
        // Records the granted state as a plain bool beside the colour. It does not disable the
        // chip, which keeps its tap handler either way.
        _capabilities.at(i)->setProperty("enabledFlag", on);
    }
    // The test is on the raw notes, so a store without notes loses the whole line, title included.
    _notes->setVisible(!merchant.kycReviewNotes.isEmpty());
    _notes->setText(
        bidicontrols::labelled(texts.t(u"review_notes"_s), servertext::full(merchant.kycReviewNotes)));
    _review->setText(texts.t(u"review_kyc"_s));
    _approve->setText(texts.t(u"admin_approve"_s));
    // Visibility follows the store's status and enabling follows the running request, so an
    // unapproved store keeps its button in view, disabled, while approving is true.
    _approve->setVisible(!merchant.isApproved());
    _approve->setEnabled(!context.approving);
    // The search is recursive and so reaches the labels nested in the facts row as well. The
    // layout direction is read anew on every fill.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}
