/*
 * Asks for a driver payout and a carrier, and answers with both in one map. The constructor builds
 * the whole sheet: the payout field first, then a section for each list that has entries, or a
 * note when both are empty. Each row holds its own id and passes it to _choose(), which checks the
 * payout and completes the overlay. The sheet must therefore be shown inside a ModalOverlay.
 */
#include "uis/screens/merchant/merchant_assignment_sheet.h"

#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/helpers/whole_number.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the look only; the caller adds the words.
QLabel *assignHeading(const QString &name, QWidget *parent)
{
    QLabel *label = themedlabel::create(TextRole::titleMedium, name, parent, Tone::text);
    label->setFont(themedlabel::weighted(label->font(), QFont::Bold));
    return label;
}

} // namespace

// The texts are copied into a member because a tap needs them after the constructor has returned.
// The order, the lists and the language are used during construction only.
MerchantAssignmentSheet::MerchantAssignmentSheet(const OrderModel &order,
                                                 const QList<MerchantAssignableDriverSummary> &drivers,
                                                 const QList<MerchantOrderCompanySummary> &companies,
                                                 const AppLocalizations &texts, const QString &language)
    : _texts(texts)
{
    setObjectName(u"merchantAssignSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::lg, 0, appspacing::lg, appspacing::lg);
    column->setSpacing(appspacing::md);
    QLabel *title = assignHeading(u"merchantAssignSheetTitle"_s, this);
    // Replaces the bold font that assignHeading() has just set, so it must come after that call.
    title->setFont(AppTheme::textStyle(TextRole::titleLarge).font);
    title->setText(texts.t(u"assign_driver"_s));
    column->addWidget(title);
    // Runs whatever the lists hold, so _fee is set before any row can be tapped and _choose() may
    // read it.
    _buildFee(column, order, language);

    if (drivers.isEmpty() && companies.isEmpty()) {
        QLabel *none
            = themedlabel::create(TextRole::bodyMedium, u"merchantAssignSheetNone"_s, this, Tone::muted);
        none->setText(texts.t(u"no_delivery_assignees"_s));
        column->addWidget(none);
    }
    if (!drivers.isEmpty())
        _buildDrivers(column, drivers);
    if (!companies.isEmpty())
        _buildCompanies(column, companies);
}

void MerchantAssignmentSheet::_buildFee(QBoxLayout *column, const OrderModel &order, const QString &language)
{
    // The payout is whole dinars whatever the order's currency: the shipment's payout,
    // else the order's delivery fee when that is in dinars too; a fee in another
    // currency is no number of dinars, so the merchant types one.
    std::optional<qint64> prefill;
    // A shipment decides alone, before the currency is looked at. Without one, a fee of 5000 in
    // "iqd" or with no currency starts the field at 5000, while a fee in "USD" leaves it empty.
    if (order.shipment)
        prefill = order.shipment->driverFeeMinor;
    else if (order.currency.isEmpty() || order.currency.toUpper() == u"IQD")
        prefill = order.deliveryFeeMinor;
    _fee = new AppTextField({ .label = _texts.t(u"driver_payout"_s) + u" (IQD)"_s,
                              .keyboardType = AppTextField::KeyboardType::number },
                            this);
    _fee->setObjectName(u"merchantAssignSheetFee"_s);
    // The optional tells "no suggestion" from zero: a payout of 0 is filled in as "0".
    if (prefill)
        _fee->setText(QString::number(*prefill));
    column->addWidget(_fee);
    QLabel *hint = themedlabel::create(TextRole::bodySmall, u"merchantAssignSheetHint"_s, this, Tone::muted);
    // Shows the delivery fee in the order's own currency, also when that fee could not prefill the
    // field.
    hint->setText(
        bidicontrols::labelled(_texts.t(u"delivery_fee"_s),
                               MoneyFormatter::format(order.deliveryFeeMinor, order.currency, language)));
    column->addWidget(hint);
}

void MerchantAssignmentSheet::_buildDrivers(QBoxLayout *column,
                                            const QList<MerchantAssignableDriverSummary> &drivers)
{
    QLabel *title = assignHeading(u"merchantAssignSheetDrivers"_s, this);
    title->setText(_texts.t(u"drivers"_s));
    column->addWidget(title);
    // The rows keep the order of the list; nothing is sorted here.
    for (const MerchantAssignableDriverSummary &driver : drivers) {
        auto *row = new TapRow(this);
        row->setObjectName(u"merchantAssignDriver"_s);
        row->setLeadingIcon(driver.isSelf ? u"storefront"_s : u"local_shipping"_s,
                            driver.isSelf ? Tone::accent : Tone::muted);
        // The store's own name set apart in a line of the page's direction:
        // "(سأوصله بنفسي) Baghdad Silk" read from the right, not the other way.
        row->setTitle(driver.isSelf
                          ? bidicontrols::inDirection(bidicontrols::isolated(driver.fullName) + u" ("_s
                                                          + _texts.t(u"deliver_it_myself"_s) + u")"_s,
                                                      layoutDirection())
                          : driver.fullName);
        row->setSubtitle(AssignDriverSheet::detailsLine(driver));
        row->setChevronShown(false);
        // The id is captured by value because the list belongs to the caller and may be gone by
        // the time of the tap. The empty second argument means that no company was picked.
        QObject::connect(row, &TapRow::clicked, row, [this, id = driver.id] { _choose(id, {}); });
        column->addWidget(row);
    }
}

void MerchantAssignmentSheet::_buildCompanies(QBoxLayout *column,
                                              const QList<MerchantOrderCompanySummary> &companies)
{
    QLabel *title = assignHeading(u"merchantAssignSheetCompanies"_s, this);
    title->setText(_texts.t(u"order_companies"_s));
    column->addWidget(title);
    for (const MerchantOrderCompanySummary &company : companies) {
        auto *row = new TapRow(this);
        row->setObjectName(u"merchantAssignCompany"_s);
        row->setLeadingIcon(u"business"_s, Tone::muted);
        row->setTitle(company.name);
        QStringList parts;
        // A missing phone or area adds no part, so no stray bullet appears: area "Basra" with 4
        // drivers and no phone gives two parts. The driver count is added in any case, so the line
        // is not empty. The phone is isolated to keep its digits in order inside a right-to-left
        // line.
        if (!company.phone.isEmpty())
            parts.append(themedlabel::isolatedLtr(company.phone));
        if (!company.serviceArea.isEmpty())
            parts.append(company.serviceArea);
        parts.append(_texts.t(u"admin_drivers"_s) + u": "_s + QString::number(company.driverCount));
        row->setSubtitle(bidicontrols::line(parts, u" • "_s, _texts.direction()));
        row->setChevronShown(false);
        QObject::connect(row, &TapRow::clicked, row, [this, id = company.id] { _choose({}, id); });
        column->addWidget(row);
    }
}

// The rows fill exactly one of the two ids and leave the other empty.
void MerchantAssignmentSheet::_choose(const QString &driverId, const QString &companyId)
{
    // Zero is allowed, for a delivery without a payout: "0" passes, "-1" does not.
    const WholeNumber fee = parseWholeNumber(_fee->text(), { .min = 0 });
    if (!fee) {
        // A refusal is shown at the field and in the message bar, and the sheet stays open for
        // another try.
        const QString message = _texts.t(u"enter_valid_number"_s);
        _fee->setError(message);
        MessageBar::of(this).showMessage(message, { .error = true });
        return;
    }
    // The value is read only here, after the check above has passed.
    QVariantMap choice { { u"fee"_s, *fee.value } };
    // Just one id key goes in, so the receiver tells a driver from a company by which key is
    // present.
    if (!driverId.isEmpty())
        choice.insert(u"driverId"_s, driverId);
    else
        choice.insert(u"orderCompanyId"_s, companyId);
    ModalOverlay::of(this)->complete(choice);
}
