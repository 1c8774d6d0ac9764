/*
 * Shows the advertising prices and the store's campaigns as cards, and opens the sheet that
 * submits a new campaign. build() makes the widgets once, mostly without words; rebuild() fills
 * them from the merchant, locale and theme providers it watches. The cards are replaced as a whole
 * when the joined key of what they show differs from the last one. Loads run in the provider, so
 * their outcome reaches the page through rebuild() and not through the result of a task.
 * _sheetOpen keeps the create button from opening a second sheet while one is up.
 */
#include "uis/screens/merchant/merchant_ads_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/network_image.h"
#include "toolkit/page_load.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/screens/merchant/merchant_ad_campaign_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/merchant_card_list.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace adsscreen {

// The alignment is worked out once, at the time of the call. A label that lives through a change
// of language must be aligned again, as rebuild() does for the four price labels; the campaign
// cards are made anew instead.
QLabel *text(TextRole role, const QString &name, QWidget *parent, Tone tone,
             QFont::Weight weight = QFont::Normal)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    // Titles and texts start at the page's start edge, whatever their script.
    themedlabel::alignToStart(label, QGuiApplication::layoutDirection());
    // Normal stands for "leave the role's own weight", so passing it changes nothing. QFont is a
    // value, hence the changed copy is set back on the label.
    if (weight != QFont::Normal) {
        QFont font = label->font();
        font.setWeight(weight);
        label->setFont(font);
    }
    return label;
}

// Every value but "monthly" reads as weekly, an empty one too.
QString durationKey(const QString &duration)
{
    return duration == u"monthly" ? u"monthly_ad"_s : u"weekly_ad"_s;
}

// A price of the pricing card: the label over the amount in gold.
AppCard *priceBox(const QString &name, QLabel **label, QLabel **amount, QWidget *parent)
{
    // The amount takes the name as given and its caption the name with "Label" added:
    // "merchantAdsWeeklyPrice" finds the amount. Both labels go back empty through the pointers,
    // for rebuild() to write.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::xs);
    *label = text(TextRole::titleSmall, name + u"Label"_s, content, Tone::text);
    *amount = text(TextRole::titleLarge, name, content, Tone::accent, QFont::ExtraBold);
    column->addWidget(*label);
    column->addWidget(*amount);
    AppCard::Options look;
    look.radius = 20;
    return new AppCard(content, look, parent);
}

// The gold look shared by duration and fee. The status pill is made apart, since its tone depends
// on the campaign.
Pill *adPill(const QString &name, const QString &label, QWidget *parent)
{
    auto *pill = new Pill(label, parent);
    pill->setObjectName(name);
    pill->setTone(Tone::accent);
    pill->setBackgroundTone(Tone::warmTint);
    return pill;
}

// The card is a snapshot: nothing in it is updated later. A value newly shown here must also go
// into the key that rebuild() joins, or a change of it would not reach the screen.
QWidget *campaignCard(const MerchantAdCampaignSummary &campaign, const AppLocalizations &texts,
                      const QString &language)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    if (!campaign.image.isEmpty()) {
        auto *banner = new NetworkImage(content);
        banner->setObjectName(u"adBanner"_s);
        banner->setFit(NetworkImage::Fit::cover);
        // Width to height: a banner 320 wide stands 140 high.
        banner->setAspectRatio(16.0 / 7.0);
        banner->setCornerRadius(20);
        banner->setUrl(campaign.image);
        column->addWidget(banner);
    }
    auto *top = new QHBoxLayout;
    top->setSpacing(appspacing::sm);
    QLabel *title = text(TextRole::titleMedium, u"adTitle"_s, content, Tone::text, QFont::ExtraBold);
    title->setText(campaign.title);
    // The title takes the free width and may wrap; the pill keeps its own width and stays level
    // with the title's first line.
    top->addWidget(title, 1);
    // One key picks both the words and the tone, so the two cannot disagree. Active and approved
    // share the success tone of the last branch.
    const QString key = MerchantAdsScreen::statusKey(campaign);
    auto *status = new Pill(texts.t(key), content);
    status->setObjectName(u"adStatus"_s);
    if (key == u"status_rejected") {
        status->setTone(Tone::danger);
    } else if (key == u"ad_waiting_approval") {
        status->setTone(Tone::warning);
        status->setBackgroundTone(Tone::warningTint);
    } else {
        status->setTone(Tone::success);
        status->setBackgroundTone(Tone::successTint);
    }
    top->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(top);
    QLabel *body = text(TextRole::bodyMedium, u"adBody"_s, content, Tone::muted);
    body->setText(campaign.body);
    column->addWidget(body);
    auto *pills = new QWidget(content);
    auto *flow = new FlowLayout(pills, appspacing::md, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(adPill(u"adDuration"_s, texts.t(durationKey(campaign.duration)), pills));
    flow->addWidget(adPill(u"adFee"_s, MoneyFormatter::formatIqd(campaign.feeMinor, language), pills));
    column->addWidget(pills);
    auto *card = new AppCard(content);
    card->setObjectName(u"merchantAdCard"_s);
    return card;
}

} // namespace adsscreen
} // namespace

MerchantAdsScreen::MerchantAdsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantAds"_s);
}

// The first match wins, so the order counts: an approved campaign that is publicly visible reads
// as active, an approved one that is not visible as approved. Whatever passes none of the three
// tests counts as waiting.
QString MerchantAdsScreen::statusKey(const MerchantAdCampaignSummary &campaign)
{
    if (campaign.isPublicVisible())
        return u"status_active"_s;
    if (campaign.isRejected())
        return u"status_rejected"_s;
    if (campaign.isApproved())
        return u"status_approved"_s;
    return u"ad_waiting_approval"_s;
}

void MerchantAdsScreen::build()
{
    // The first callback hands back the task of _load(), so its caller can wait for it; the second
    // starts the same load and returns at once.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"merchantAds"_s,
          .page = u"merchantAdsPage"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg),
          .spacing = appspacing::lg,
          .appBar = true,
          .refreshKey = false },
        [this] { return _load(); }, [this] { detach(_load()); });
    _appBar = frame.appBar;
    _states = frame.states;
    _page = frame.page;
    QWidget *host = _page->content();
    QVBoxLayout *column = _page->column();

    auto *prices = new QWidget;
    auto *row = new QHBoxLayout(prices);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    // Equal stretches give both boxes the same share of the width. The calls also set the label
    // members that rebuild() writes to.
    row->addWidget(adsscreen::priceBox(u"merchantAdsWeeklyPrice"_s, &_weeklyLabel, &_weeklyPrice, prices), 1);
    row->addWidget(adsscreen::priceBox(u"merchantAdsMonthlyPrice"_s, &_monthlyLabel, &_monthlyPrice, prices),
                   1);
    AppCard::Options tint;
    tint.fill = Tone::warmTint;
    column->addWidget(new AppCard(prices, tint, host));

    // The title and message are given as keys, but the icon is drawn in the colour of this moment;
    // rebuild() sets it again for a changed theme.
    _empty = new EmptyState({}, {}, appicons::icon(u"campaign"_s, toneColor(Tone::accent)), nullptr, host);
    _empty->setObjectName(u"merchantAdsEmpty"_s);
    _empty->setTitleKey(u"merchant_ads_empty_title"_s);
    _empty->setMessageKey(u"merchant_ads_empty_body"_s);
    column->addWidget(_empty);
    // The cards have a layout of their own, so clearing it leaves the prices and the empty view
    // alone.
    _cards = new QVBoxLayout;
    _cards->setSpacing(appspacing::lg);
    column->addLayout(_cards);
    column->addStretch(1);

    // Added to the frame's layout and not to the page's column, so the button is no part of the
    // scrolled content.
    _create = merchantcards::addBottomAction(frame.layout, this, u"merchantAdsCreate"_s);
    connect(_create, &QPushButton::clicked, this, [this] { detach(_showCreateCampaignSheet()); });
}

void MerchantAdsScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // Watched for its effect alone: the icons below are drawn in theme colours and must be drawn
    // again when it changes.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // Set before the early return below, so the bar and the button have their words while the
    // first load runs or after it failed.
    _appBar->setTitle(texts.t(u"merchant_ads"_s));
    _create->setText(texts.t(u"create_ad"_s));
    _create->setIcon(appicons::icon(u"campaign"_s, buttonink::of(_create)));
    const QList<MerchantAdCampaignSummary> &campaigns = merchant.adCampaigns();
    // The prices and the request form stand also with no campaign listed.
    if (_states->follow({ .hasData = !campaigns.isEmpty(),
                          .busy = merchant.isBusy(),
                          .started = merchant.hasStarted(MerchantProvider::Loaded::adCampaigns),
                          .error = merchant.loadError(MerchantProvider::Loaded::adCampaigns),
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    _weeklyLabel->setText(texts.t(u"weekly_ad"_s));
    _weeklyPrice->setText(MoneyFormatter::formatIqd(weeklyPriceMinor, language));
    _monthlyLabel->setText(texts.t(u"monthly_ad"_s));
    _monthlyPrice->setText(MoneyFormatter::formatIqd(monthlyPriceMinor, language));
    // Their start edge follows a change of language too, not only the language they
    // were made in.
    for (QLabel *label : { _weeklyLabel, _weeklyPrice, _monthlyLabel, _monthlyPrice })
        themedlabel::alignToStart(label, QGuiApplication::layoutDirection());
    _empty->setIcon(appicons::icon(u"campaign"_s, toneColor(Tone::accent)));
    _empty->setVisible(campaigns.isEmpty());
    // An empty list is not refreshed by F5; a listed one is.
    _page->refreshAction()->setEnabled(!campaigns.isEmpty());

    // Unchanged content keeps its cards, so an unrelated notification does not make the banners
    // anew. The separator keeps neighbours apart: "ab", "c" and "a", "bc" give different keys.
    // With no campaign the key still holds language and mode, so it differs from the initial empty
    // _shownKey, and a list that became empty has its old cards removed.
    QStringList keyParts { language, QString::number(int(darkModeActive)) };
    for (const MerchantAdCampaignSummary &campaign : campaigns)
        keyParts << campaign.title << campaign.body << campaign.duration << campaign.image
                 << QString::number(campaign.feeMinor) << statusKey(campaign);
    const QString key = keyParts.join(u'\x1f');
    if (key == _shownKey)
        return;
    _shownKey = key;
    // Without this the new cards would be added below the old ones.
    merchantcards::discardCards(_cards);
    for (const MerchantAdCampaignSummary &campaign : campaigns)
        _cards->addWidget(adsscreen::campaignCard(campaign, texts, language));
}

void MerchantAdsScreen::firstFrame()
{
    // Nothing waits for this first load, so the provider's task is started directly; rebuild()
    // shows what comes of it.
    detach(read<MerchantProvider>().loadAdCampaigns());
}

QCoro::Task<> MerchantAdsScreen::_load()
{
    // Nothing of the screen is touched after the wait: it may be gone by then. A failure
    // stays in the provider; the list stays as it was.
    co_await holderLoad(read<MerchantProvider>().loadAdCampaigns());
}

QCoro::Task<> MerchantAdsScreen::_showCreateCampaignSheet()
{
    // Taken before the wait. If the screen is destroyed while the sheet is up, the pointer turns
    // null and the flag of the dead object is left alone.
    QPointer self(this);
    if (_sheetOpen)
        co_return;
    // Set before the coroutine first suspends, so no second click can slip in between the check
    // and the flag.
    _sheetOpen = true;
    // The sheet's answer is dropped here: a new campaign shows once the provider's list holds it.
    co_await presentFullHeight(this, new MerchantAdCampaignSheet, u"merchantAdBottomSheet"_s);
    if (self)
        _sheetOpen = false;
}
