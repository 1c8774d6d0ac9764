#pragma once

#include "toolkit/autocomplete_field.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppLocalizations;
class QLabel;
class ToneIcon;
struct AdminCustomerModel;
struct AdminDriverModel;
struct AdminMerchantModel;
struct AdminOrderCompanyModel;

// One account a broadcast can be sent to alone: a customer, a store's owner, a driver or
// an order company's owner.
struct BroadcastRecipient
{
    QString id; // the user account
    QString role; // "customer", "merchant", "driver", "order_company"
    QString label;
    QString firstDetail;
    QString secondDetail;

    // What typing is matched against: label, details, id and role.
    QString searchText() const;
    // The label and the non-empty details, joined with " • ".
    QString displayLabel() const;
};

namespace broadcastrecipients {

// Every customer, merchant, driver and order company as a recipient, sorted by the
// search text in lower case; accounts without an id are left out.
QList<BroadcastRecipient> build(const QList<AdminCustomerModel> &customers,
                                const QList<AdminMerchantModel> &merchants,
                                const QList<AdminDriverModel> &drivers,
                                const QList<AdminOrderCompanyModel> &orderCompanies,
                                const AppLocalizations &texts);
// The text of a target role ("all" and the four roles), else the value itself.
QString roleLabel(const QString &role, const AppLocalizations &texts);
// The icon of a role: a storefront, a truck, a building, else a person.
QString roleIcon(const QString &role);
// The recipient as the search field offers it (its text after choosing is displayLabel).
AutocompleteField::Option option(const BroadcastRecipient &recipient, const AppLocalizations &texts);
BroadcastRecipient recipientOf(const AutocompleteField::Option &option);
// A row of the search field's list: the role icon in gold on pale gold, the label, the
// role and first detail under it, the second detail at the end.
QWidget *row(const AutocompleteField::Option &option);

} // namespace broadcastrecipients

// The chosen recipient under the search field: a pale gold panel with the role icon and
// the label, the role and first detail, the second detail when there is one, and the id.
class SelectedRecipientCard : public QWidget
{
    Q_OBJECT

public:
    explicit SelectedRecipientCard(QWidget *parent = nullptr);
    void setRecipient(const BroadcastRecipient &recipient, const AppLocalizations &texts);

private:
    ToneIcon *_icon = nullptr;
    QLabel *_label = nullptr;
    QLabel *_roleLine = nullptr;
    QLabel *_secondDetail = nullptr;
    QLabel *_id = nullptr;
};
