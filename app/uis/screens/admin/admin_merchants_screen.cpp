/*
 * Shows the administrator's merchants and carries the quick approval of one. build() makes the
 * widgets, firstFrame() starts the load, and rebuild() reads the provider's list, filters it and
 * fills the header and the cards. Input comes back by the same road: a chosen filter changes
 * _filter, an approval changes _approving, and both then ask for a rebuild instead of touching the
 * cards. Handlers use read(), while rebuild() uses watch() so that it follows the providers.
 */
#include "uis/screens/admin/admin_merchants_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_merchant_sheet.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_merchant_card.h"
#include "uis/widgets/admin/filtered_list_header.h"
#include "uis/widgets/admin/merchant_status_badge.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first string of each pair is a value that passes() compares. One added here without a branch
// there would list the merchants awaiting review, since that is where passes() ends.
const std::array<FilteredListHeader::Filter, 4> merchantFilters { {
    { u"pending", u"queue" },
    { u"approved", u"approved" },
    { u"flagged", u"flagged" },
    { u"all", u"all" },
} };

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
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // The task is returned, not detached as in the retry below, so the list is given the load it
    // asked for.
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadMerchants(); });

    _header = new FilteredListHeader({ .prefix = u"adminMerchants"_s,
                                       .emptyIcon = u"storefront"_s,
                                       .emptyTitleKey = u"no_merchants_in_queue"_s,
                                       .emptyMessageKey = u"moderation_filter_message"_s });
    // Choosing a filter starts no load: rebuild() applies it to the merchants already held.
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
    // The result is not used; the call is there so that a change of look runs rebuild() too.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminMerchantModel> &merchants = admin.merchants();
    // hasData looks at the whole list, not the filtered one, so a filter that matches nothing
    // still counts as content and is reported through setNothingShown() below. In the other states
    // the header and the cards are left as they were.
    if (_states->follow({ .hasData = !merchants.isEmpty(),
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(AdminProvider::Held::merchants),
                          .error = admin.loadError(AdminProvider::Held::merchants),
                          .empty = { .icon = u"storefront"_s,
                                     .titleKey = u"empty_state"_s,
                                     .messageKey = u"admin_no_merchants"_s } })
        != PageStates::State::content)
        return;

    // The queue is counted over the whole list, whatever filter is chosen. With two merchants
    // awaiting review and three approved, the filter "approved" gives queued = 2 and three cards.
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
    // A copy taken now: the cards do not see later changes of _approving, which is why _approve()
    // asks for a rebuild after each one.
    const QSet<QString> approving = _approving;
    _list->setRecords<AdminMerchantCard>(
        shown,
        [self, texts, language, approving](AdminMerchantCard &card, const AdminMerchantModel &merchant) {
            AdminMerchantCard::Context context {
                texts, language, approving.contains(merchant.id), {}, {}, {}
            };
            // The callbacks outlive this call, so they copy the id instead of holding the
            // `merchant` reference, and check `self` in case the screen has gone.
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

// The arguments are taken by value because the coroutine needs them after its wait, when the
// caller's strings may no longer exist.
QCoro::Task<> AdminMerchantsScreen::_approve(QString merchantId, QString kycReviewStatus)
{
    QPointer self(this);
    // A second press for the same merchant ends here. Other merchants are not held up, as the set
    // keeps one entry for each running approval.
    if (_approving.contains(merchantId))
        co_return;
    _approving.insert(merchantId);
    markNeedsRebuild();
    QCoro::Task<> change = read<AdminProvider>().updateMerchant(merchantId, u"approved"_s, kycReviewStatus);
    co_await GuardedAction::once(this, std::move(change));
    // The screen may have been deleted during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // What once() gave back is not looked at, so a refused approval frees the button as well.
    _approving.remove(merchantId);
    markNeedsRebuild();
}

QCoro::Task<> AdminMerchantsScreen::_review(QString merchantId)
{
    // Looked up by id at the moment of the tap, because the list may have changed since the card
    // was filled; a merchant no longer listed opens nothing. The result is a copy, so a later
    // reload does not disturb it.
    const std::optional<AdminMerchantModel> merchant
        = listpatch::findById(read<AdminProvider>().merchants(), merchantId);
    if (!merchant)
        co_return;
    auto *sheet = new AdminMerchantSheet(*merchant, AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminMerchantBottomSheet"_s);
}
