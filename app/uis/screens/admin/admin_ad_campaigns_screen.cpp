#include "uis/screens/admin/admin_ad_campaigns_screen.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/network_image.h"
#include "toolkit/record_list.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_ad_campaign_sheet.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// An icon and a small label in one tone.
class InfoChip : public QWidget
{
public:
    InfoChip(const QString &name, const QString &icon, Tone tone, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::xs);
        row->addWidget(new ToneIcon(icon, tone, 14, this));
        _label = ThemedLabel::create(TextRole::bodySmall, name + u"Text"_s, this, tone);
        _label->setWordWrap(false);
        row->addWidget(_label);
    }
    void setText(const QString &text) { _label->setText(text); }

private:
    QLabel *_label = nullptr;
};

// The approval status as a compact chip: its wire word upper-cased, never translated.
class CampaignStatusChip : public QWidget
{
public:
    explicit CampaignStatusChip(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"adminCampaignCardStatus"_s);
        auto *inner = new QWidget;
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::xs);
        _icon = new ToneIcon(u"hourglass_empty"_s, Tone::warning, 14, inner);
        _label = ThemedLabel::create(TextRole::labelSmall, u"adminCampaignCardStatusText"_s, inner,
                                     Tone::warning);
        QFont bold = _label->font();
        bold.setWeight(QFont::Bold);
        _label->setFont(bold);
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
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_card);
    }
    // The approval status by its translated name (capitals where the script has them); an
    // unknown status shows as the server sends it.
    void setStatus(const QString &status, const AppLocalizations &texts)
    {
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
        ThemedLabel::setTone(_label, tone);
        _card->setFill(tone, 0.12);
        _card->setBorder(tone, 0.4);
        const bool known = reviewstatus::isKnown(status);
        _label->setText((known ? texts.t(status) : status).toUpper());
    }
    QString text() const { return _label->text(); }

private:
    AppCard *_card = nullptr;
    ToneIcon *_icon = nullptr;
    QLabel *_label = nullptr;
};

struct CampaignCardContext
{
    AppLocalizations texts;
    QString language;
    std::function<void()> onReview;
};

// One campaign: the store and its owner with the approval chip, the texts, the picture,
// the facts, the review notes, the needs-review notice and the review button.
class CampaignCard : public QWidget
{
public:
    CampaignCard()
    {
        setObjectName(u"adminCampaignCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);
        auto *top = new QHBoxLayout;
        auto *who = new QVBoxLayout;
        who->setSpacing(2);
        _merchant = ThemedLabel::create(TextRole::titleMedium, u"adminCampaignCardMerchant"_s, content,
                                        Tone::text, QFont::Bold);
        _owner = ThemedLabel::create(TextRole::bodySmall, u"adminCampaignCardOwner"_s, content, Tone::muted);
        who->addWidget(_merchant);
        who->addWidget(_owner);
        top->addLayout(who, 1);
        _status = new CampaignStatusChip(content);
        top->addWidget(_status, 0, Qt::AlignTop);
        column->addLayout(top);
        _title = ThemedLabel::create(TextRole::titleSmall, u"adminCampaignCardTitle"_s, content, Tone::text);
        _body = ThemedLabel::create(TextRole::bodyMedium, u"adminCampaignCardBody"_s, content, Tone::text);
        _title->setWordWrap(true);
        _body->setWordWrap(true);
        column->addWidget(_title);
        column->addWidget(_body);
        _image = new NetworkImage(content);
        _image->setObjectName(u"adminCampaignCardImage"_s);
        _image->setFixedHeight(120);
        _image->setCornerRadius(12);
        // A picture that cannot be loaded leaves a smaller box with the broken-image mark.
        QObject::connect(_image, &NetworkImage::stateChanged, _image, [this](NetworkImage::State state) {
            _image->setFixedHeight(state == NetworkImage::State::failed ? 80 : 120);
        });
        column->addWidget(_image);
        auto *divider = new QWidget(content);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        divider->setBackgroundRole(QPalette::Mid);
        column->addWidget(divider);
        auto *facts = new QWidget(content);
        auto *flow = new FlowLayout(facts, AppSpacing::lg, AppSpacing::sm);
        flow->setContentsMargins(0, 0, 0, 0);
        _duration = new InfoChip(u"adminCampaignCardDuration"_s, u"schedule"_s, Tone::muted, facts);
        _fee = new InfoChip(u"adminCampaignCardFee"_s, u"payments"_s, Tone::muted, facts);
        _starts = new InfoChip(u"adminCampaignCardStarts"_s, u"calendar_today"_s, Tone::muted, facts);
        _ends = new InfoChip(u"adminCampaignCardEnds"_s, u"event"_s, Tone::muted, facts);
        _live = new InfoChip(u"adminCampaignCardLive"_s, u"circle"_s, Tone::success, facts);
        for (InfoChip *chip : { _duration, _fee, _starts, _ends, _live })
            flow->addWidget(chip);
        column->addWidget(facts);
        _notes = ThemedLabel::create(TextRole::bodySmall, u"adminCampaignCardNotes"_s, content, Tone::muted);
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
        QObject::connect(_review, &QPushButton::clicked, _review, [this] {
            if (_onReview)
                _onReview();
        });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    void setCampaign(const AdminAdCampaignModel &campaign, const CampaignCardContext &context)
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
        if (!campaign.image.isEmpty())
            _image->setUrl(campaign.image);
        _duration->setVisible(!campaign.duration.isEmpty());
        _duration->setText(texts.campaignDurationLabel(campaign.duration));
        _fee->setVisible(campaign.feeMinor > 0);
        _fee->setText(MoneyFormatter::formatIqd(campaign.feeMinor, context.language));
        _starts->setVisible(campaign.startsAt.has_value());
        if (campaign.startsAt)
            _starts->setText(DateFormat::dateOnly(*campaign.startsAt));
        _ends->setVisible(campaign.endsAt.has_value());
        if (campaign.endsAt)
            _ends->setText(DateFormat::dateOnly(*campaign.endsAt));
        _live->setVisible(campaign.isApproved() && campaign.isActive);
        _live->setText(texts.t(u"campaign_live"_s));
        _notes->setVisible(!campaign.reviewNotes.isEmpty());
        _notes->setText(BidiControls::labelled(texts.t(u"review_notes"_s), campaign.reviewNotes));
        _notice->setVisible(campaign.isPending());
        _noticeText->setText(texts.t(u"admin_campaign_needs_review"_s));
        _review->setText(texts.t(u"review"_s));
        for (QLabel *label : findChildren<QLabel *>())
            ThemedLabel::alignToStart(label, layoutDirection());
    }

private:
    void _buildNotice(QVBoxLayout *column, QWidget *content)
    {
        auto *noticeContent = new QWidget;
        auto *noticeRow = new QHBoxLayout(noticeContent);
        noticeRow->setContentsMargins(0, 0, 0, 0);
        noticeRow->setSpacing(AppSpacing::sm);
        noticeRow->addWidget(new ToneIcon(u"info_outline"_s, Tone::warning, 18, noticeContent));
        _noticeText = ThemedLabel::create(TextRole::bodySmall, u"adminCampaignCardNoticeText"_s,
                                          noticeContent, Tone::warning);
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

    QLabel *_merchant = nullptr;
    QLabel *_owner = nullptr;
    CampaignStatusChip *_status = nullptr;
    QLabel *_title = nullptr;
    QLabel *_body = nullptr;
    NetworkImage *_image = nullptr;
    InfoChip *_duration = nullptr;
    InfoChip *_fee = nullptr;
    InfoChip *_starts = nullptr;
    InfoChip *_ends = nullptr;
    InfoChip *_live = nullptr;
    QLabel *_notes = nullptr;
    AppCard *_notice = nullptr;
    QLabel *_noticeText = nullptr;
    QPushButton *_review = nullptr;
    std::function<void()> _onReview;
};

} // namespace

// Filters of the one list of campaigns, in passes()'s order.
AdminAdCampaignsScreen::AdminAdCampaignsScreen(QWidget *parent)
    : TabbedConsole(
        { .name = u"adminCampaigns"_s, .scrollable = true },
        { { .label = u"all" }, { .label = u"pending" }, { .label = u"approved" }, { .label = u"rejected" } },
        parent)
{ }

bool AdminAdCampaignsScreen::passes(const AdminAdCampaignModel &campaign, int tab)
{
    switch (tab) {
    case 1:
        return campaign.isPending();
    case 2:
        return campaign.isApproved();
    case 3:
        return campaign.isRejected();
    default:
        return true;
    }
}

void AdminAdCampaignsScreen::build()
{
    buildConsole([this] {
        _list = new RecordList;
        _list->setObjectName(u"adminCampaignsList"_s);
        _list->setSpacing(AppSpacing::md);
        _list->setContentMargins(QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg));
        _list->setRefreshHandler([this] { return read<AdminProvider>().loadAdCampaigns(); });
        auto *header = new QWidget;
        auto *headerColumn = new QVBoxLayout(header);
        headerColumn->setContentsMargins(0, 0, 0, 0);
        _tabEmpty
            = ThemedLabel::create(TextRole::bodyMedium, u"adminCampaignsTabEmpty"_s, header, Tone::muted);
        _tabEmpty->setAlignment(Qt::AlignCenter);
        _tabEmpty->setContentsMargins(0, AppSpacing::xxl, 0, AppSpacing::xxl);
        headerColumn->addWidget(_tabEmpty);
        _list->setHeader(header);
        return _list;
    });
    states()->setOnRetry([this] { detach(read<AdminProvider>().loadAdCampaigns()); });
    states()->addAction(_list->refreshAction());
}

void AdminAdCampaignsScreen::tabChanged()
{
    _list->scrollToTop();
}

void AdminAdCampaignsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminAdCampaignModel> &campaigns = admin.adCampaigns();
    const HeldState &held = admin.held(AdminProvider::Held::adCampaigns);
    // The tabs stand with nothing listed: each says so itself.
    if (!followSection({ .hasData = !campaigns.isEmpty(),
                         .busy = admin.isLoading(),
                         .started = held.hasStarted(),
                         .error = held.loadError(),
                         .standsEmpty = true }))
        return;
    const qsizetype pending = std::count_if(campaigns.cbegin(), campaigns.cend(),
                                            [](const AdminAdCampaignModel &each) { return passes(each, 1); });
    tabBar()->setBadge(1, pending > 0 ? TabBar::badgeText(int(pending)) : QString());

    QList<AdminAdCampaignModel> shown;
    for (const AdminAdCampaignModel &campaign : campaigns) {
        if (passes(campaign, currentTab()))
            shown.append(campaign);
    }
    _tabEmpty->setVisible(shown.isEmpty());
    _tabEmpty->setText(texts.t(u"empty_state"_s));
    QPointer<AdminAdCampaignsScreen> self(this);
    _list->setRecords<CampaignCard>(
        shown, [self, texts, language](CampaignCard &card, const AdminAdCampaignModel &campaign) {
            CampaignCardContext context { texts, language, [self, id = campaign.id] {
                                             if (self)
                                                 detach(self->_review(id));
                                         } };
            card.setCampaign(campaign, context);
        });
}

void AdminAdCampaignsScreen::firstFrame()
{
    detach(read<AdminProvider>().loadAdCampaigns());
}

QCoro::Task<> AdminAdCampaignsScreen::_review(QString campaignId)
{
    const std::optional<AdminAdCampaignModel> campaign
        = listpatch::findById(read<AdminProvider>().adCampaigns(), campaignId);
    if (!campaign)
        co_return;
    auto *sheet = new AdminAdCampaignSheet(*campaign, AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminCampaignBottomSheet"_s);
}
