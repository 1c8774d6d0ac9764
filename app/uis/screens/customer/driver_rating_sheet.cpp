/*
 * Collects stars and a comment for one order and sends them when the submit button is pressed. The
 * star row reports a choice into _rating, and rebuild() draws it back from there, so _rating is
 * the single source of the value sent. _submit() runs the request through the guarded action,
 * which also drives the button's loading state, and completes the surrounding overlay only once an
 * order comes back.
 */
#include "uis/screens/customer/driver_rating_sheet.h"

#include "providers/locale_provider.h"
#include "providers/orders_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/star_row.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// The stored rating is clamped to -1..6 rather than 1..5, so it fits an int yet an invalid one
// stays recognisable: 9 becomes 6, which _submit() turns down until a star is chosen. _order is
// declared before _rating, so it is already filled when read here.
DriverRatingSheet::DriverRatingSheet(OrderModel order, QWidget *parent)
    : Screen(parent)
    , _order(std::move(order))
    , _rating(_order.driverRating ? int(qBound(qint64(-1), _order.driverRating->rating, qint64(6))) : 5)
{
    setObjectName(u"driverRatingSheet"_s);
}

void DriverRatingSheet::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    layout->setSpacing(0);

    _title = themedlabel::create(TextRole::titleLarge, u"driverRatingTitle"_s, this, Tone::text, QFont::Bold);
    layout->addWidget(_title);
    layout->addSpacing(appspacing::md);
    _subtitle = themedlabel::create(TextRole::bodyMedium, u"driverRatingSubtitle"_s, this, Tone::muted);
    layout->addWidget(_subtitle);
    layout->addSpacing(appspacing::xl);

    _stars = new StarRow(this);
    _stars->setObjectName(u"driverRatingStars"_s);
    _stars->setInteractive(true);
    _stars->setStarSize(34);
    _stars->setSpacing(appspacing::sm);
    layout->addWidget(_stars, 0, Qt::AlignHCenter);
    connect(_stars, &StarRow::ratingChosen, this, [this](int stars) {
        _rating = stars;
        markNeedsRebuild();
    });
    layout->addSpacing(appspacing::lg);

    _comment = new AppTextField({ .maxLines = 4, .minLines = 3 }, this);
    _comment->setObjectName(u"driverRatingComment"_s);
    if (_order.driverRating)
        _comment->setText(_order.driverRating->comment);
    layout->addWidget(_comment);
    layout->addSpacing(appspacing::xl);

    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, this);
    _submitButton->setObjectName(u"driverRatingSubmit"_s);
    // Takes the button, so it has to be made after it.
    _submitting = new GuardedAction(this, _submitButton);
    connect(_submitting, &GuardedAction::runningChanged, this,
            [this](bool running) { _submitButton->setLoading(running); });
    layout->addWidget(_submitButton);
}

void DriverRatingSheet::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"rate_driver"_s));
    _subtitle->setText(texts.t(u"rate_driver_subtitle"_s));
    // Only the drawn value is limited to 0..5. A _rating of 6 shows five stars but still cannot be
    // sent.
    _stars->setValue(qBound(0, _rating, 5));
    _stars->setAccessibleName(texts.t(u"rating"_s));
    _comment->setLabel(texts.t(u"driver_comment_optional"_s));
    _submitButton->setLabel(texts.t(u"submit_rating"_s));
}

QCoro::Task<> DriverRatingSheet::_submit()
{
    QPointer self(this);
    // An earlier rating outside 1 to 5 must be replaced by a chosen one first.
    if (_rating < 1 || _rating > 5)
        co_return;
    // The id, the comment and the rating are copied now, so typing or choosing stars during the
    // request does not alter what is sent.
    const auto rate = [this, id = _order.id, comment = _comment->text().trimmed(), rating = _rating] {
        return read<OrdersProvider>().rateDriver(id, comment, rating);
    };
    const std::optional<OrderModel> saved = co_await _submitting->run(rate);
    // The sheet may have been destroyed during the wait, so self is tested before any member is
    // used. An empty result leaves the sheet open with its entries.
    if (!self || !saved)
        co_return;
    // Outside an overlay there is nothing to complete, and the sheet simply stays.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
