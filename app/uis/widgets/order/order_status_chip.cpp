/*
 * Shows a status as a coloured pill whose label follows the language. StatusChip does the work
 * with two pointers, a function that picks the tone and an AppLocalizations method that gives the
 * label; the order and refund chips just supply theirs. setStatus stores the status and sets the
 * tone, then _relabel looks up the text, as it does again when the language or parent changes and
 * at each show.
 */
#include "uis/widgets/order/order_status_chip.h"

#include "uis/theme/app_theme.h"
#include "uis/widgets/common/status_tone.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>

using namespace Qt::StringLiterals;

StatusChip::StatusChip(const QString &objectName, ToneOf tone, LabelOf label, const QString &status,
                       QWidget *parent)
    : Pill({}, parent)
    , _tone(tone)
    , _label(label)
{
    setObjectName(objectName);
    setRadius(999);
    setPadding(QMargins(10, 6, 10, 6));
    setBackgroundOpacity(0.10);
    setBold(true); // weight 700
    setFont(AppTheme::textStyle(TextRole::labelMedium).font);
    // Comes last, as it uses _tone and _label. Even an empty status gets through the early return
    // here, because the text is still null.
    setStatus(status);
}

void StatusChip::setStatus(const QString &status)
{
    // The empty key drops a label key given earlier, so the label comes from the status again.
    setStatus(status, QString());
}

void StatusChip::setStatus(const QString &status, const QString &labelKey)
{
    // Rebinding a row to the same record changes nothing.
    if (status == _status && labelKey == _labelKey && !text().isNull())
        return;
    _status = status;
    _labelKey = labelKey;
    setTone(_tone(status));
    _relabel();
}

void StatusChip::_relabel()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // A label key replaces the words but not the tone, which still comes from the status.
    setText(_labelKey.isEmpty() ? (texts.*_label)(_status) : texts.t(_labelKey));
}

void StatusChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        _relabel();
    Pill::changeEvent(event);
}

void StatusChip::showEvent(QShowEvent *event)
{
    _relabel();
    Pill::showEvent(event);
}

OrderStatusChip::OrderStatusChip(const QString &status, QWidget *parent)
    : StatusChip(u"orderStatusChip"_s, &OrderStatusChip::toneFor, &AppLocalizations::orderStatusLabel, status,
                 parent)
{ }

Tone OrderStatusChip::toneFor(const QString &status)
{
    return statusCodeTone(StatusKind::order, status);
}

RefundStatusChip::RefundStatusChip(const QString &status, QWidget *parent)
    : StatusChip(u"refundStatusChip"_s, &RefundStatusChip::toneFor, &AppLocalizations::refundStatusLabel,
                 status, parent)
{ }

Tone RefundStatusChip::toneFor(const QString &status)
{
    return statusCodeTone(StatusKind::refund, status);
}
