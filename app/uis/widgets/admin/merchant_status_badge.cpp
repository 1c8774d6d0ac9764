/*
 * A pill that takes its colour and its text from one merchant status. setStatus updates both
 * together, so they cannot disagree. The comparison is case-sensitive, and an unknown or empty
 * status gets the accent tone.
 */
#include "uis/widgets/admin/merchant_status_badge.h"

#include "utils/localization/app_localizations.h"

using namespace Qt::Literals::StringLiterals;

MerchantStatusBadge::MerchantStatusBadge(QWidget *parent)
    : Pill({}, parent)
{
    setBold(true);
}

void MerchantStatusBadge::setStatus(const QString &status, const AppLocalizations &texts)
{
    setTone(toneOf(status));
    setText(texts.merchantStatusLabel(status));
}

Tone MerchantStatusBadge::toneOf(const QString &status)
{
    if (status == u"approved")
        return Tone::success;
    if (status == u"rejected" || status == u"banned")
        return Tone::danger;
    if (status == u"suspended")
        return Tone::warning;
    return Tone::accent;
}
