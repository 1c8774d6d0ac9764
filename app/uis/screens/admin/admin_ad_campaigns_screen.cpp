/*
 * Shows the ad campaigns held by AdminProvider as one list of cards, narrowed by the selected tab.
 * build() makes the list and its "nothing here" note once, firstFrame() starts the load, and
 * rebuild() then refills the cards from what the provider holds. The tabs are views of the same
 * data, so switching tab loads nothing here. A card's review handler carries the campaign's id
 * alone, and _review() looks the campaign up again before it opens the sheet.
 */
#include "uis/screens/admin/admin_ad_campaigns_screen.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/record_list.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_ad_campaign_sheet.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_campaign_card.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// Filters of the one list of campaigns, in passes()'s order.
AdminAdCampaignsScreen::AdminAdCampaignsScreen(QWidget *parent)
    : TabbedConsole(
        { .name = u"adminCampaigns"_s, .scrollable = true },
        { { .label = u"all" }, { .label = u"pending" }, { .label = u"approved" }, { .label = u"rejected" } },
        parent)
{ }

// The numbers are positions in the constructor's tab table, so reordering the tabs means changing
// these cases too. rebuild() also calls this with a fixed 1 for the pending badge.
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
        // Tab 0 and an index outside 1 to 3 both let the campaign through.
        return true;
    }
}

void AdminAdCampaignsScreen::build()
{
    // The maker sets _list and _tabEmpty as it runs. The lines after this call already use _list,
    // so they have to stay behind it.
    buildConsole([this] {
        _list = new RecordList;
        _list->setObjectName(u"adminCampaignsList"_s);
        _list->setSpacing(appspacing::md);
        _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
        // The task is returned rather than detached, so the list can tell when the reload is over.
        _list->setRefreshHandler([this] { return read<AdminProvider>().loadAdCampaigns(); });
        auto *header = new QWidget;
        auto *headerColumn = new QVBoxLayout(header);
        headerColumn->setContentsMargins(0, 0, 0, 0);
        // The note sits in the list's header, so a tab with no match keeps the list itself in
        // place and the note scrolls with it.
        _tabEmpty
            = themedlabel::create(TextRole::bodyMedium, u"adminCampaignsTabEmpty"_s, header, Tone::muted);
        _tabEmpty->setAlignment(Qt::AlignCenter);
        _tabEmpty->setContentsMargins(0, appspacing::xxl, 0, appspacing::xxl);
        headerColumn->addWidget(_tabEmpty);
        _list->setHeader(header);
        return _list;
    });
    states()->setOnRetry([this] { detach(read<AdminProvider>().loadAdCampaigns()); });
    states()->addAction(_list->refreshAction());
}

// The tabs share one list, so without this a new tab would open at the scroll position of the last
// one.
void AdminAdCampaignsScreen::tabChanged()
{
    _list->scrollToTop();
}

void AdminAdCampaignsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // Called for its effect alone: the result is unused, but it ties this screen to the theme as
    // the locale is tied above.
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
    // Counts over the whole list and not the filtered one, so the badge stays the same whichever
    // tab is open. With 5 campaigns of which 2 are pending it is made from 2, and with none
    // pending its text is empty.
    const qsizetype pending = std::count_if(campaigns.cbegin(), campaigns.cend(),
                                            [](const AdminAdCampaignModel &each) { return passes(each, 1); });
    tabBar()->setBadge(1, pending > 0 ? TabBar::badgeText(int(pending)) : QString());

    // The filtered copy keeps the provider's order.
    QList<AdminAdCampaignModel> shown;
    for (const AdminAdCampaignModel &campaign : campaigns) {
        if (passes(campaign, currentTab()))
            shown.append(campaign);
    }
    // Reached with no campaigns at all as well as with a tab that matches none, and the note is
    // shown in both cases.
    _tabEmpty->setVisible(shown.isEmpty());
    _tabEmpty->setText(texts.t(u"empty_state"_s));
    // The card handlers can outlive a single rebuild, so they hold a guarded pointer that turns
    // null once the screen is destroyed.
    QPointer<AdminAdCampaignsScreen> self(this);
    _list->setRecords<AdminCampaignCard>(
        shown, [self, texts, language](AdminCampaignCard &card, const AdminAdCampaignModel &campaign) {
            // The id is copied into the handler because the campaign reference is good only during
            // this call.
            AdminCampaignCard::Context context { texts, language, [self, id = campaign.id] {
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

// The id is taken by value: a coroutine keeps its own copy of such a parameter, whereas a
// reference could dangle once it is suspended.
QCoro::Task<> AdminAdCampaignsScreen::_review(QString campaignId)
{
    // The lookup happens at the press, so the sheet opens on the campaign as the provider holds it
    // now. If a reload has removed it, nothing opens.
    const std::optional<AdminAdCampaignModel> campaign
        = listpatch::findById(read<AdminProvider>().adCampaigns(), campaignId);
    if (!campaign)
        co_return;
    auto *sheet = new AdminAdCampaignSheet(*campaign, AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminCampaignBottomSheet"_s);
}
