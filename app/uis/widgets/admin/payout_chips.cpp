/*
 * Shows a payout's status, method and verification as three chips that wrap with the available
 * width. The chips are made once in the constructor, and setPayout refills them for each payout.
 */
#include "uis/widgets/admin/payout_chips.h"

#include "classes/models/admin/admin_payout_model.h"
#include "toolkit/flow_layout.h"
#include "toolkit/pill.h"
#include "uis/theme/app_tokens.h"
#include "utils/localization/app_localizations.h"

using namespace Qt::Literals::StringLiterals;

PayoutChips::PayoutChips(QWidget *parent)
    : QWidget(parent)
{
    auto *flow = new FlowLayout(this, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    // Each chip is a child of this widget and joins the flow in call order, so the calls below fix
    // the order on screen.
    const auto chip = [this, flow](const QString &name) {
        auto *pill = new Pill({}, this);
        pill->setObjectName(name);
        pill->setPadding(QMargins(10, 4, 10, 4));
        flow->addWidget(pill);
        return pill;
    };
    _status = chip(u"payoutChipsStatus"_s);
    _method = chip(u"payoutChipsMethod"_s);
    _verified = chip(u"payoutChipsVerified"_s);
}

void PayoutChips::setPayout(const AdminPayoutModel &payout, const AppLocalizations &texts)
{
    _status->setText(texts.payoutStatusLabel(payout.status));
    _method->setText(texts.payoutMethodLabel(payout.payoutMethod));
    // Only this chip changes colour with the payout, so both branches set its text, tone and
    // background.
    if (payout.payoutVerified) {
        _verified->setText(texts.t(u"admin_payout_verified"_s));
        _verified->setTone(Tone::success);
        _verified->setBackgroundOpacity(0.12);
    } else {
        _verified->setText(texts.t(u"admin_payout_unverified"_s));
        _verified->setTone(Tone::warning);
        _verified->setBackgroundTone(Tone::warningTint);
    }
}
