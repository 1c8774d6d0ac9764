/*
 * Shows the coupons held by AdminProvider as cards and opens the coupon form from the add button,
 * the empty state or a card. The first frame, the refresh and the retry all start loadCoupons()
 * and leave the widgets alone, because rebuild() watches the provider and hands its state to
 * _states and its coupons to _list. Each card is filled by setCoupon() from a coupon and a
 * CouponCardContext, and its edit action comes back to _openSheet() with the coupon's id.
 */
#include "uis/screens/admin/admin_coupons_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_coupon_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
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

// What a card needs beyond the coupon: texts translates its labels, language goes to the money
// formatting, and onEdit is the action of its button.
struct CouponCardContext
{
    AppLocalizations texts;
    QString language;
    std::function<void()> onEdit;
};

// One coupon: code and whether it is in force now, discount, minimum order, time, edit.
class CouponCard : public QWidget
{
public:
    // The widgets are made without a coupon and wait for setCoupon(). content starts without a
    // parent and is handed to the AppCard at the end.
    CouponCard()
    {
        setObjectName(u"adminCouponCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        _code = themedlabel::create(TextRole::titleLarge, u"adminCouponCardCode"_s, content, Tone::text);
        _state = new Pill({}, content);
        _state->setObjectName(u"adminCouponCardState"_s);
        _state->setBold(true);
        top->addWidget(_code, 1);
        top->addWidget(_state, 0, Qt::AlignTop);
        column->addLayout(top);
        _discount
            = themedlabel::create(TextRole::titleMedium, u"adminCouponCardDiscount"_s, content, Tone::accent);
        _minOrder
            = themedlabel::create(TextRole::bodyMedium, u"adminCouponCardMinOrder"_s, content, Tone::muted);
        _created
            = themedlabel::create(TextRole::bodySmall, u"adminCouponCardCreated"_s, content, Tone::muted);
        column->addWidget(_discount);
        column->addWidget(_minOrder);
        column->addWidget(_created);
        _edit = new QPushButton(content);
        _edit->setObjectName(u"adminCouponCardEdit"_s);
        _edit->setProperty("buttonStyle", u"tonal"_s);
        column->addWidget(_edit, 0, Qt::AlignLeading);
        // _onEdit is read at the moment of the click, so setCoupon() can replace the action
        // without connecting again, and a click before the first fill does nothing.
        QObject::connect(_edit, &QPushButton::clicked, _edit, [this] {
            if (_onEdit)
                _onEdit();
        });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    // Sets or hides each part on every call, so a card filled again shows nothing of the coupon it
    // held before.
    void setCoupon(const AdminCouponModel &coupon, const CouponCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _onEdit = context.onEdit;
        // The isolation keeps the code in left-to-right order on a right-to-left page.
        _code->setText(themedlabel::isolatedLtr(coupon.code));
        // The pill follows isCurrentlyActive, a separate field from the isActive switch that the
        // form edits.
        _state->setText(texts.t(coupon.isCurrentlyActive ? u"admin_live"_s : u"admin_inactive"_s));
        _state->setTone(coupon.isCurrentlyActive ? Tone::success : Tone::warning);
        _discount->setText(AdminCouponsScreen::discountText(coupon, context.language));
        _minOrder->setText(
            bidicontrols::labelled(texts.t(u"admin_min_order_minor"_s),
                                   MoneyFormatter::formatIqd(coupon.minOrderMinor, context.language)));
        _created->setVisible(coupon.createdAt.has_value());
        if (coupon.createdAt)
            _created->setText(DateFormat::format(*coupon.createdAt, DateFormat::Pattern::monthDayYearTime));
        _edit->setText(texts.t(u"admin_edit_coupon"_s));
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    QLabel *_code = nullptr;
    Pill *_state = nullptr;
    QLabel *_discount = nullptr;
    QLabel *_minOrder = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_edit = nullptr;
    std::function<void()> _onEdit;
};

} // namespace

AdminCouponsScreen::AdminCouponsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminCoupons"_s);
}

// Any type other than "fixed" is written as a percentage, and a missing number counts as 0.
QString AdminCouponsScreen::discountText(const AdminCouponModel &coupon, const QString &language)
{
    if (coupon.discountType == u"fixed")
        return MoneyFormatter::formatIqd(coupon.amountMinor.value_or(0), language);
    // Whole-number arithmetic keeps the two decimals exact: 1250 splits into 12 and 50 and gives
    // "12.50%", while 5 gives "0.05%" thanks to the padding. The sign is written apart because -50
    // has a whole part of 0, which would lose it; it gives "-0.50%".
    const qint64 bps = coupon.percentageBps.value_or(0);
    const qint64 whole = qAbs(bps) / 100;
    const qint64 hundredths = qAbs(bps) % 100;
    return (bps < 0 ? u"-"_s : QString()) + QString::number(whole) + u"."_s
        + QString::number(hundredths).rightJustified(2, u'0') + u"%"_s;
}

void AdminCouponsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminCoupons"_s);
    _states->setObjectName(u"adminCouponsStates"_s);
    layout->addWidget(_states);
    _list = new RecordList;
    _list->setObjectName(u"adminCouponsList"_s);
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // Returns the task, so the list can wait for the load to end; the retry further down has
    // nothing to wait for it and detaches.
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadCoupons(); });
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, appspacing::sm);
    _add = new QPushButton(header);
    _add->setObjectName(u"adminCouponsAdd"_s);
    connect(_add, &QPushButton::clicked, this, [this] { detach(_openSheet(std::nullopt)); });
    row->addWidget(_add);
    row->addStretch(1);
    // As the list's header the add button is part of the content, so the empty state is given an
    // add action of its own in rebuild().
    _list->setHeader(header);
    _states->setContent(_list);
    _states->setOnRetry([this] { detach(read<AdminProvider>().loadCoupons()); });
    _states->addAction(_list->refreshAction());
}

void AdminCouponsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // Watched for its effect alone: a change of theme brings a rebuild, which draws the add icon
    // again in the new tone colour.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _add->setText(texts.t(u"admin_add_coupon"_s));
    _add->setIcon(appicons::icon(u"add"_s, toneColor(Tone::page)));

    const QList<AdminCouponModel> &coupons = admin.coupons();
    // In any state but content the rebuild ends here and the records already in _list stay as they
    // were.
    if (_states->follow({ .hasData = !coupons.isEmpty(),
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(AdminProvider::Held::coupons),
                          .error = admin.loadError(AdminProvider::Held::coupons),
                          .empty = { .icon = u"local_offer"_s,
                                     .titleKey = u"empty_state"_s,
                                     .messageKey = u"admin_no_coupons"_s,
                                     .actionKey = u"admin_add_coupon"_s,
                                     .onAction = [this] { detach(_openSheet(std::nullopt)); } } })
        != PageStates::State::content)
        return;
    // The callbacks live on in the cards, so they hold a guarded pointer and a copy of the id, not
    // a reference into the provider's list, which a later load may change.
    QPointer<AdminCouponsScreen> self(this);
    _list->setRecords<CouponCard>(coupons,
                                  [self, texts, language](CouponCard &card, const AdminCouponModel &coupon) {
                                      CouponCardContext context { texts, language, [self, id = coupon.id] {
                                                                     if (self)
                                                                         detach(self->_openSheet(id));
                                                                 } };
                                      card.setCoupon(coupon, context);
                                  });
}

// Asks for the list even when the provider already holds coupons, so opening the page also
// refreshes it.
void AdminCouponsScreen::firstFrame()
{
    detach(read<AdminProvider>().loadCoupons());
}

// Without an id the form opens for a new coupon. With one, the coupon is looked up at the time of
// the click, so the form starts from the provider's current data; an id no longer listed opens
// nothing.
QCoro::Task<> AdminCouponsScreen::_openSheet(std::optional<QString> couponId)
{
    std::optional<AdminCouponModel> coupon;
    if (couponId) {
        coupon = listpatch::findById(read<AdminProvider>().coupons(), *couponId);
        if (!coupon)
            co_return;
    }
    // The sheet takes the coupon by value, so a reload behind it does not change what is being
    // edited. Its result is not used here, as the cards follow the provider.
    auto *sheet = new AdminCouponSheet(coupon, AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminCouponBottomSheet"_s);
}
