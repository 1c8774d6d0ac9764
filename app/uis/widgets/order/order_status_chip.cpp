#include "uis/widgets/order/order_status_chip.h"

#include "uis/theme/app_theme.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace {

void styleAsStatusChip(Pill &chip)
{
    chip.setRadius(999);
    chip.setPadding(QMargins(10, 6, 10, 6));
    chip.setBackgroundOpacity(0.10);
    chip.setBold(true); // weight 700
    chip.setFont(AppTheme::textStyle(TextRole::labelMedium).font);
}

bool relabels(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange;
}

} // namespace

OrderStatusChip::OrderStatusChip(const QString &status, QWidget *parent)
    : Pill({}, parent)
{
    setObjectName(u"orderStatusChip"_s);
    styleAsStatusChip(*this);
    setStatus(status);
}

void OrderStatusChip::setStatus(const QString &status)
{
    // Rebinding a row to the same record changes nothing.
    if (status == _status && !text().isNull())
        return;
    _status = status;
    setTone(toneFor(status));
    _relabel();
}

Tone OrderStatusChip::toneFor(const QString &status)
{
    if (status == u"completed" || status == u"delivered")
        return Tone::success;
    if (status == u"handover_pending" || status == u"out_for_delivery")
        return Tone::warning;
    if (status == u"canceled")
        return Tone::danger;
    return Tone::accent;
}

void OrderStatusChip::_relabel()
{
    setText(AppLocalizations::of(this).orderStatusLabel(_status));
}

void OrderStatusChip::changeEvent(QEvent *event)
{
    if (relabels(event))
        _relabel();
    Pill::changeEvent(event);
}

void OrderStatusChip::showEvent(QShowEvent *event)
{
    _relabel();
    Pill::showEvent(event);
}

RefundStatusChip::RefundStatusChip(const QString &status, QWidget *parent)
    : Pill({}, parent)
{
    setObjectName(u"refundStatusChip"_s);
    styleAsStatusChip(*this);
    setStatus(status);
}

void RefundStatusChip::setStatus(const QString &status)
{
    // Rebinding a row to the same record changes nothing.
    if (status == _status && !text().isNull())
        return;
    _status = status;
    setTone(toneFor(status));
    _relabel();
}

Tone RefundStatusChip::toneFor(const QString &status)
{
    if (status == u"approved" || status == u"processed")
        return Tone::success;
    if (status == u"rejected")
        return Tone::danger;
    return Tone::warning;
}

void RefundStatusChip::_relabel()
{
    setText(AppLocalizations::of(this).refundStatusLabel(_status));
}

void RefundStatusChip::changeEvent(QEvent *event)
{
    if (relabels(event))
        _relabel();
    Pill::changeEvent(event);
}

void RefundStatusChip::showEvent(QShowEvent *event)
{
    _relabel();
    Pill::showEvent(event);
}
