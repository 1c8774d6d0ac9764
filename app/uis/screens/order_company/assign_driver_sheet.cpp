/*
 * Lets the user pick a driver for a shipment and hands the choice to the overlay around the sheet,
 * sending nothing to the server itself. The constructor stores the drivers and the fee, build()
 * turns them into one row per driver and a prefilled payout field, and rebuild() sets only the
 * translated texts. A tap on a row leads to _choose(), which checks the payout and completes the
 * overlay with a DriverAssignment.
 */
#include "uis/screens/order_company/assign_driver_sheet.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AssignDriverSheet::AssignDriverSheet(QList<MerchantAssignableDriverSummary> drivers, qint64 driverFeeMinor,
                                     QWidget *parent)
    : Screen(parent)
    , _drivers(std::move(drivers))
    , _fee(driverFeeMinor)
{
    setObjectName(u"assignDriverSheet"_s);
}

QString AssignDriverSheet::detailsLine(const MerchantAssignableDriverSummary &driver)
{
    // A blank phone becomes an empty string before the left-to-right wrapping, so that it counts
    // as missing in the join. A driver with vehicle "Van", no phone and area "Center" gives "Van •
    // Center".
    const QString phone = driver.phone.trimmed().isEmpty()
        ? QString()
        : themedlabel::isolatedLtr(servertext::line(driver.phone));
    return bidicontrols::joined(
        { servertext::line(driver.vehicleType), phone, servertext::line(driver.serviceArea) }, u" • "_s);
}

bool AssignDriverSheet::isAssignable(const QString &status)
{
    // A suspended or banned driver may not work; the server would refuse, or worse,
    // hand a shipment to someone who cannot see it.
    return !accountstatus::isSuspended(status) && !accountstatus::isBanned(status);
}

void AssignDriverSheet::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
    layout->setSpacing(appspacing::md);
    _title = themedlabel::create(TextRole::titleLarge, u"assignDriverTitle"_s, this, Tone::text, QFont::Bold);
    layout->addWidget(_title);

    _payout = new AppTextField({ .keyboardType = AppTextField::KeyboardType::number }, this);
    _payout->setObjectName(u"assignDriverPayout"_s);
    _payout->setText(QString::number(_fee));
    layout->addWidget(_payout);
    _note = new AppTextField({ .maxLines = 2 }, this);
    _note->setObjectName(u"assignDriverNote"_s);
    layout->addWidget(_note);

    _none = themedlabel::create(TextRole::bodyMedium, u"assignDriverNone"_s, this, Tone::muted);
    _none->setVisible(_drivers.isEmpty());
    layout->addWidget(_none);
    for (int i = 0; i < _drivers.size(); ++i) {
        const MerchantAssignableDriverSummary &driver = _drivers.at(i);
        auto *row = new TapRow(this);
        row->setObjectName(u"assignDriverRow%1"_s.arg(i));
        row->setLeadingIcon(u"local_shipping"_s);
        row->setChevronShown(false);
        row->setTitle(driver.fullName);
        row->setSubtitle(detailsLine(driver));
        // A driver who may not be assigned is still listed, but the row is disabled. _choose()
        // does not look at the status, so the choice is held back here.
        row->setEnabled(isAssignable(driver.status));
        // The handler keeps its own copy of the id, so a tap does not depend on the row's index.
        connect(row, &TapRow::clicked, this, [this, id = driver.id] { _choose(id); });
        layout->addWidget(row);
        _rows.append(row);
    }
}

void AssignDriverSheet::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"assign_driver"_s));
    _payout->setLabel(texts.t(u"driver_payout"_s));
    _note->setLabel(texts.t(u"admin_note"_s));
    _none->setText(texts.t(u"admin_no_drivers"_s));
}

void AssignDriverSheet::_choose(const QString &driverId)
{
    // The payout is read at the moment of the tap, so the field's text counts and not _fee. A
    // payout of 0 is accepted.
    const WholeNumber fee = parseWholeNumber(_payout->text(), { .min = 0 });
    if (!fee) {
        showMessage(AppLocalizations::of(this).t(u"enter_valid_number"_s), { .error = true });
        return;
    }
    // The braces fill DriverAssignment by position, so the order must stay that of its fields:
    // payout, driver id, note.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(DriverAssignment { *fee.value, driverId, _note->text().trimmed() });
}
