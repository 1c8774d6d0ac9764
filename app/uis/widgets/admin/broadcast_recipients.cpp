/*
 * Turns the accounts of four admin lists into one sorted list of recipients, then shows them as
 * rows of an autocomplete field and on a card for the chosen one. build maps each model to the
 * same five strings, option packs a recipient into the field's generic choice, and recipientOf
 * unpacks it again, which row relies on to draw an entry. The packing and unpacking share a fixed
 * order of values, so the two must change together. Rows and card take their role icons and role
 * wording from the same two lookups.
 */
#include "uis/widgets/admin/broadcast_recipients.h"

#include "classes/models/admin/admin_customer_model.h"
#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "classes/models/admin/admin_order_company_model.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

QString BroadcastRecipient::searchText() const
{
    // Empty fields keep their separator, so a missing first detail leaves two spaces in a row. The
    // label comes first, which makes it the leading sort key in build.
    return QStringList { label, firstDetail, secondDetail, id, role }.join(u' ');
}

QString BroadcastRecipient::displayLabel() const
{
    // The label goes in even when empty; only the details are skipped. "Ann" with no first detail
    // and "a@b" as second gives "Ann • a@b".
    QStringList parts { label };
    if (!firstDetail.isEmpty())
        parts.append(firstDetail);
    if (!secondDetail.isEmpty())
        parts.append(secondDetail);
    return parts.join(u" • "_s);
}

namespace broadcastrecipients {

// Lists are read in the order customers, merchants, drivers, order companies. Nothing is merged by
// id: an account present in two lists yields two recipients, told apart by role.
QList<BroadcastRecipient> build(const QList<AdminCustomerModel> &customers,
                                const QList<AdminMerchantModel> &merchants,
                                const QList<AdminDriverModel> &drivers,
                                const QList<AdminOrderCompanyModel> &orderCompanies,
                                const AppLocalizations &texts)
{
    QList<BroadcastRecipient> all;
    all.reserve(customers.size() + merchants.size() + drivers.size() + orderCompanies.size());
    // Fallback names for customers and stores, translated once before the loops; drivers and order
    // companies have no such fallback.
    const QString customerName = texts.t(u"customer_generic"_s);
    const QString storeName = texts.t(u"merchant_generic"_s);
    for (const AdminCustomerModel &c : customers)
        all.append({ c.id, u"customer"_s, c.fullName.isEmpty() ? customerName : c.fullName, c.phoneNumber,
                     c.email });
    // The id is the owner's, not the store's, because the recipient is a user account. The owner's
    // name and phone number become the details.
    for (const AdminMerchantModel &m : merchants) {
        const QString name = m.displayName();
        all.append(
            { m.ownerId, u"merchant"_s, name.isEmpty() ? storeName : name, m.ownerName, m.ownerPhoneNumber });
    }
    // The login phone number stands in only when the driver's own phone field is empty.
    for (const AdminDriverModel &d : drivers)
        all.append({ d.userId, u"driver"_s, d.fullName, d.phone.isEmpty() ? d.loginPhoneNumber : d.phone,
                     d.vehicleType });
    for (const AdminOrderCompanyModel &o : orderCompanies)
        all.append({ o.ownerId, u"order_company"_s, o.name, o.ownerName, o.ownerPhoneNumber });

    // Sorted by the lower-cased search text in plain character order; each key made once.
    QStringList keys;
    keys.reserve(all.size());
    for (const BroadcastRecipient &r : std::as_const(all))
        keys.append(r.searchText().toLower());
    // Indexes are sorted instead of recipients, so keys and all stay aligned by position during
    // the sort. With keys "bob", "ann", "cy" the order becomes 1, 0, 2.
    QList<qsizetype> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return QStringView(keys.at(a)).compare(QStringView(keys.at(b)), Qt::CaseSensitive) < 0;
    });
    QList<BroadcastRecipient> sorted;
    sorted.reserve(all.size());
    // Each index occurs once in order, so moving an entry out of all never touches one that is
    // still needed. The id is tested before the move. Entries without an id took part in the sort
    // and are dropped only here.
    for (qsizetype i : order) {
        if (!all.at(i).id.isEmpty())
            sorted.append(std::move(all[i]));
    }
    return sorted;
}

QString roleLabel(const QString &role, const AppLocalizations &texts)
{
    if (role == u"all"_s)
        return texts.t(u"all_users"_s);
    if (role == u"customer"_s)
        return texts.t(u"customers"_s);
    if (role == u"merchant"_s)
        return texts.t(u"admin_merchants"_s);
    if (role == u"driver"_s)
        return texts.t(u"drivers"_s);
    if (role == u"order_company"_s)
        return texts.t(u"order_companies"_s);
    return role;
}

// "customer", "all" and unknown roles share the person icon, so the result is never empty.
QString roleIcon(const QString &role)
{
    if (role == u"merchant"_s)
        return u"storefront"_s;
    if (role == u"driver"_s)
        return u"local_shipping"_s;
    if (role == u"order_company"_s)
        return u"apartment"_s;
    return u"person"_s;
}

// The role label is translated here and stored as the detail, which lets row work without the
// translations.
AutocompleteField::Option option(const BroadcastRecipient &recipient, const AppLocalizations &texts)
{
    AutocompleteField::Option choice;
    choice.id = recipient.id;
    choice.label = recipient.displayLabel();
    choice.detail = roleLabel(recipient.role, texts);
    choice.searchText = recipient.searchText();
    // recipientOf reads these by position: role 0, label 1, first detail 2, second detail 3. The
    // id travels in choice.id instead.
    choice.data
        = QVariantList { recipient.role, recipient.label, recipient.firstDetail, recipient.secondDetail };
    return choice;
}

BroadcastRecipient recipientOf(const AutocompleteField::Option &option)
{
    const QVariantList parts = option.data.toList();
    // A list that is too short, or data that holds no list, gives empty strings instead of an
    // index out of range.
    const auto part = [&](int i) { return i < parts.size() ? parts.at(i).toString() : QString(); };
    return { option.id, part(0), part(1), part(2), part(3) };
}

QWidget *row(const AutocompleteField::Option &option)
{
    const BroadcastRecipient recipient = recipientOf(option);
    // Made without a parent, so the caller has to take ownership of the returned row.
    auto *widget = new QWidget;
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(appspacing::md);
    auto *avatar = new AppCard(new ToneIcon(roleIcon(recipient.role), Tone::accent, 20),
                               { .padding = QMargins(8, 8, 8, 8),
                                 .radius = 18,
                                 .fill = Tone::accent,
                                 .fillOpacity = 0.15,
                                 .border = Tone::accent,
                                 .borderOpacity = 0.0 });
    // The 20 pixel icon plus 8 of padding on both sides makes 36, and the radius of 18 is half of
    // that, so the avatar is a circle.
    avatar->setFixedSize(36, 36);
    line->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *label = themedlabel::create(TextRole::bodyMedium, u"recipientRowLabel"_s, widget, Tone::text);
    label->setText(recipient.label);
    QLabel *detail = themedlabel::create(TextRole::bodySmall, u"recipientRowDetail"_s, widget, Tone::muted);
    // The detail is the translated role from option. The account's own value is isolated as
    // left-to-right text, so a phone number keeps its order inside a right-to-left line.
    detail->setText(option.detail + u" • "_s + themedlabel::isolatedLtr(recipient.firstDetail));
    texts->addWidget(label);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    QLabel *second = themedlabel::create(TextRole::labelSmall, u"recipientRowSecond"_s, widget, Tone::muted);
    second->setWordWrap(false);
    second->setText(themedlabel::isolatedLtr(recipient.secondDetail));
    line->addWidget(second);
    return widget;
}

} // namespace broadcastrecipients

// Builds the labels once and leaves them without text; setRecipient fills them and can be called
// again for another choice without making new widgets.
SelectedRecipientCard::SelectedRecipientCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"selectedRecipientCard"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::xs);
    auto *top = new QHBoxLayout;
    _icon = new ToneIcon(u"person"_s, Tone::accent, 22, content);
    top->addWidget(_icon);
    _label = themedlabel::create(TextRole::titleSmall, u"selectedRecipientLabel"_s, content, Tone::text,
                                 QFont::Bold);
    top->addWidget(_label, 1);
    column->addLayout(top);
    _roleLine = themedlabel::create(TextRole::bodyMedium, u"selectedRecipientRole"_s, content, Tone::text);
    _secondDetail
        = themedlabel::create(TextRole::bodyMedium, u"selectedRecipientSecond"_s, content, Tone::text);
    _id = themedlabel::create(TextRole::labelSmall, u"selectedRecipientId"_s, content, Tone::muted);
    column->addWidget(_roleLine);
    column->addWidget(_secondDetail);
    column->addWidget(_id);
    auto *card = new AppCard(content,
                             { .padding = QMargins(14, 14, 14, 14),
                               .radius = 18,
                               .fill = Tone::accent,
                               .fillOpacity = 0.10,
                               .border = Tone::accent,
                               .borderOpacity = 0.6 });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void SelectedRecipientCard::setRecipient(const BroadcastRecipient &recipient, const AppLocalizations &texts)
{
    _icon->setName(broadcastrecipients::roleIcon(recipient.role));
    _label->setText(recipient.label);
    _roleLine->setText(broadcastrecipients::roleLabel(recipient.role, texts) + u" • "_s
                       + themedlabel::isolatedLtr(recipient.firstDetail));
    _secondDetail->setText(themedlabel::isolatedLtr(recipient.secondDetail));
    // Hiding the empty label also removes its line from the column; it is shown again when a later
    // recipient has a second detail.
    _secondDetail->setVisible(!recipient.secondDetail.isEmpty());
    _id->setText(recipient.id);
}
