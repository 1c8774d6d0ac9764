/*
 * Builds every part of a campaign card up front, then lets setCampaign() fill the parts and hide
 * the optional ones that have no value. The constructor stacks head, picture, divider, facts,
 * notes, notice and review button in one column, and the order of the build calls is the order on
 * screen. Two private chip widgets carry the status and the facts. The review button is connected
 * once and looks up its callback at each click, so a card can be given another campaign without
 * being wired again.
 */
#include "uis/widgets/admin/admin_campaign_card.h"

#include "classes/enums/status_vocabulary.h"
#include "toolkit/boxes.h"
#include "toolkit/flow_layout.h"
#include "toolkit/network_image.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// An icon and a small label in one tone.
class AdminCampaignCard::InfoChip : public QWidget
{
public:
    // The icon and the tone are fixed here and only the text changes later. The label's name
    // derives from the chip's: "adminCampaignCardFee" holds "adminCampaignCardFeeText".
    InfoChip(const QString &name, const QString &icon, Tone tone, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        QHBoxLayout *row = boxes::row(this, appspacing::xs);
        row->addWidget(new ToneIcon(icon, tone, 14, this));
        _label = themedlabel::create(TextRole::bodySmall, name + u"Text"_s, this, tone);
        // Without wrapping the text stays on one line, so the chip is placed as a unit by the flow
        // layout around it.
        _label->setWordWrap(false);
        row->addWidget(_label);
    }
    void setText(const QString &text) { _label->setText(text); }

private:
    QLabel *_label = nullptr;
};

// The approval status as a compact chip: its wire word upper-cased, never translated.
class AdminCampaignCard::StatusChip : public QWidget
{
public:
    // Starts in the look of an undecided campaign, amber with the hourglass, but without text;
    // setStatus() has to run before the chip says anything.
    explicit StatusChip(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"adminCampaignCardStatus"_s);
        auto *inner = new QWidget;
        QHBoxLayout *row = boxes::row(inner, appspacing::xs);
        _icon = new ToneIcon(u"hourglass_empty"_s, Tone::warning, 14, inner);
        _label = themedlabel::create(TextRole::labelSmall, u"adminCampaignCardStatusText"_s, inner,
                                     Tone::warning);
        _label->setFont(themedlabel::weighted(_label->font(), QFont::Bold));
        row->addWidget(_icon);
        row->addWidget(_label);
        _card = new AppCard(inner,
                            { .padding = QMargins(8, 4, 8, 4),
                              .radius = 12,
                              .fill = Tone::warning,
                              .fillOpacity = 0.12,
                              .border = Tone::warning,
                              .borderOpacity = 0.4 },
                            this);
        boxes::column(this)->addWidget(_card);
    }
    // The approval status by its translated name (capitals where the script has them); an
    // unknown status shows as the server sends it.
    void setStatus(const QString &status, const AppLocalizations &texts)
    {
        // Amber with the hourglass is the fallback, so a pending status and one this code does not
        // know look the same and differ only in their text. Only approved and rejected replace it.
        Tone tone = Tone::warning;
        QString icon = u"hourglass_empty"_s;
        if (reviewstatus::isApproved(status)) {
            tone = Tone::success;
            icon = u"check_circle"_s;
        } else if (reviewstatus::isRejected(status)) {
            tone = Tone::danger;
            icon = u"cancel"_s;
        }
        _icon->setName(icon);
        _icon->setTone(tone);
        themedlabel::setTone(_label, tone);
        // The fill and the border take their opacity together with the tone, so the constructor's
        // 0.12 and 0.4 are repeated here; change them in both places, or the chip shifts in
        // strength at the first setStatus().
        _card->setFill(tone, 0.12);
        _card->setBorder(tone, 0.4);
        const bool known = reviewstatus::isKnown(status);
        // A known status doubles as the key of its translation. An unknown one skips the lookup,
        // and both are then upper-cased.
        _label->setText((known ? texts.t(status) : status).toUpper());
    }

private:
    AppCard *_card = nullptr;
    ToneIcon *_icon = nullptr;
    QLabel *_label = nullptr;
};

// Takes no parent, so the caller places the card in a layout. Nothing is shown as text until
// setCampaign() has been called.
AdminCampaignCard::AdminCampaignCard()
{
    setObjectName(u"adminCampaignCard"_s);
    auto *content = new QWidget;
    QVBoxLayout *column = boxes::column(content, appspacing::sm);
    _buildHead(column, content);
    _image = new NetworkImage(content);
    _image->setObjectName(u"adminCampaignCardImage"_s);
    _image->setFixedHeight(120);
    _image->setCornerRadius(12);
    // A picture that cannot be loaded leaves a smaller box with the broken-image mark.
    QObject::connect(_image, &NetworkImage::stateChanged, _image, [this](NetworkImage::State state) {
        // Each state other than `failed` sets 120 again, so a card whose last picture failed
        // returns from 80 to full height once the next picture reports a new state.
        _image->setFixedHeight(state == NetworkImage::State::failed ? 80 : 120);
    });
    column->addWidget(_image);
    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    // A plain child widget paints no background of its own; filling it with the palette's Mid role
    // is what makes this one-pixel strip visible as a line.
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);
    _buildFacts(column, content);
    _notes = themedlabel::create(TextRole::bodySmall, u"adminCampaignCardNotes"_s, content, Tone::muted);
    // The label's font can only be read, so a copy is made italic and set back. The other traits
    // of the text style stay as they were.
    QFont italic = _notes->font();
    italic.setItalic(true);
    _notes->setFont(italic);
    _notes->setWordWrap(true);
    column->addWidget(_notes);
    _buildNotice(column, content);
    _review = new QPushButton(content);
    _review->setObjectName(u"adminCampaignCardReview"_s);
    _review->setProperty("buttonStyle", u"tonal"_s);
    column->addWidget(_review, 0, Qt::AlignTrailing);
    // `_onReview` is read at the click, not captured here, so the button follows the latest
    // setCampaign(). Before the first call, or with an empty callback in the context, a click does
    // nothing.
    QObject::connect(_review, &QPushButton::clicked, _review, [this] {
        if (_onReview)
            _onReview();
    });
    boxes::column(this)->addWidget(new AppCard(content, this));
}

// The names take all spare width through the stretch of 1, while the chip keeps its own width and
// stays at the top when the names wrap or grow. Title and body go straight into the card's column
// below them, at full width.
void AdminCampaignCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    auto *top = new QHBoxLayout;
    QVBoxLayout *who = boxes::column(2);
    _merchant = themedlabel::create(TextRole::titleMedium, u"adminCampaignCardMerchant"_s, content,
                                    Tone::text, QFont::Bold);
    _owner = themedlabel::create(TextRole::bodySmall, u"adminCampaignCardOwner"_s, content, Tone::muted);
    who->addWidget(_merchant);
    who->addWidget(_owner);
    top->addLayout(who, 1);
    _status = new StatusChip(content);
    top->addWidget(_status, 0, Qt::AlignTop);
    column->addLayout(top);
    _title = themedlabel::create(TextRole::titleSmall, u"adminCampaignCardTitle"_s, content, Tone::text);
    _body = themedlabel::create(TextRole::bodyMedium, u"adminCampaignCardBody"_s, content, Tone::text);
    _title->setWordWrap(true);
    _body->setWordWrap(true);
    column->addWidget(_title);
    column->addWidget(_body);
}

// All five chips are made in the order they appear and stay in the flow layout; setCampaign() only
// shows or hides them. Only the live chip is green, the others are muted.
void AdminCampaignCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    auto *facts = new QWidget(content);
    auto *flow = new FlowLayout(facts, appspacing::lg, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    _duration = new InfoChip(u"adminCampaignCardDuration"_s, u"schedule"_s, Tone::muted, facts);
    _fee = new InfoChip(u"adminCampaignCardFee"_s, u"payments"_s, Tone::muted, facts);
    _starts = new InfoChip(u"adminCampaignCardStarts"_s, u"calendar_today"_s, Tone::muted, facts);
    _ends = new InfoChip(u"adminCampaignCardEnds"_s, u"event"_s, Tone::muted, facts);
    _live = new InfoChip(u"adminCampaignCardLive"_s, u"circle"_s, Tone::success, facts);
    for (InfoChip *chip : { _duration, _fee, _starts, _ends, _live })
        flow->addWidget(chip);
    column->addWidget(facts);
}

// Text and card are kept as separate members because setCampaign() changes them separately: the
// card's visibility hides icon, text and frame together.
void AdminCampaignCard::_buildNotice(QBoxLayout *column, QWidget *content)
{
    auto *noticeContent = new QWidget;
    QHBoxLayout *noticeRow = boxes::row(noticeContent, appspacing::sm);
    noticeRow->addWidget(new ToneIcon(u"info_outline"_s, Tone::warning, 18, noticeContent));
    _noticeText = themedlabel::create(TextRole::bodySmall, u"adminCampaignCardNoticeText"_s, noticeContent,
                                      Tone::warning);
    _noticeText->setWordWrap(true);
    noticeRow->addWidget(_noticeText, 1);
    _notice = new AppCard(noticeContent,
                          { .padding = QMargins(10, 8, 10, 8),
                            .radius = 12,
                            .fill = Tone::warning,
                            .fillOpacity = 0.1,
                            .border = Tone::warning,
                            .borderOpacity = 0.3 },
                          content);
    _notice->setObjectName(u"adminCampaignCardNotice"_s);
    column->addWidget(_notice);
}

// Sets the text and visibility of the optional parts on each call, so nothing of the previous
// campaign stays in view. The callback is copied from `context`, while `texts` is only referred to
// during the call.
void AdminCampaignCard::setCampaign(const AdminAdCampaignModel &campaign, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _onReview = context.onReview;
    _merchant->setText(campaign.merchantName);
    _owner->setText(campaign.merchantOwnerName);
    _status->setStatus(campaign.approvalStatus, texts);
    _title->setVisible(!campaign.title.isEmpty());
    _title->setText(campaign.title);
    _body->setVisible(!campaign.body.isEmpty());
    _body->setText(campaign.body);
    _image->setVisible(!campaign.image.isEmpty());
    // With no picture the widget is hidden and its old URL left in place; an empty URL is never
    // requested.
    if (!campaign.image.isEmpty())
        _image->setUrl(campaign.image);
    _duration->setVisible(!campaign.duration.isEmpty());
    _duration->setText(texts.campaignDurationLabel(campaign.duration));
    // A fee of 0 hides the chip, so a campaign without a fee shows no amount at all instead of a
    // zero.
    _fee->setVisible(campaign.feeMinor > 0);
    _fee->setText(MoneyFormatter::formatIqd(campaign.feeMinor, context.language));
    _starts->setVisible(campaign.startsAt.has_value());
    // The dates are optional and may be dereferenced only when set. Without one the chip keeps its
    // old text, which cannot be seen because the line above hides it.
    if (campaign.startsAt)
        _starts->setText(DateFormat::dateOnly(*campaign.startsAt));
    _ends->setVisible(campaign.endsAt.has_value());
    if (campaign.endsAt)
        _ends->setText(DateFormat::dateOnly(*campaign.endsAt));
    // Approval alone is not enough: an approved campaign with `isActive` false shows the green
    // status chip but no live chip.
    _live->setVisible(campaign.isApproved() && campaign.isActive);
    _live->setText(texts.t(u"campaign_live"_s));
    _notes->setVisible(!campaign.reviewNotes.isEmpty());
    _notes->setText(bidicontrols::labelled(texts.t(u"review_notes"_s), campaign.reviewNotes));
    _notice->setVisible(campaign.isPending());
    _noticeText->setText(texts.t(u"admin_campaign_needs_review"_s));
    _review->setText(texts.t(u"review"_s));
    // Searches all levels below the card, so the labels inside the chips and the notice are
    // aligned too. It uses the direction in force at this call; nothing in this class realigns the
    // labels when the direction changes later, so setCampaign() has to run again then.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}
