/*
 * Turns customers, stores, drivers and order companies into one sorted list of people a broadcast
 * can go to, and checks how that list is labelled and searched. sample() parses a small set of
 * models from JSON and passes them to broadcastrecipients::build(). The tests compare the
 * resulting list itself, or make options of it and type into a real AutocompleteField. The
 * expected lists are given in order, so the sorting is checked along with the content.
 */
#include "classes/models/admin/admin_customer_model.h"
#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "classes/models/admin/admin_order_company_model.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "uis/widgets/admin/broadcast_recipients.h"
#include "utils/localization/app_localizations.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three customers (one without a name), a store without names, a driver with only a
// login phone, a driver and a company without an account id.
QList<BroadcastRecipient> sample(const QString &locale = u"en"_s)
{
    // Customers are offered under their own id. The third has neither phone nor e-mail, which
    // leaves its display label as the bare name.
    const QList<AdminCustomerModel> customers {
        AdminCustomerModel::fromJson({ { "id", "c-1" },
                                       { "full_name", "Zainab Ali" },
                                       { "phone_number", "+9647700000011" },
                                       { "email", "zainab@example.com" } }),
        AdminCustomerModel::fromJson({ { "id", "c-2" },
                                       { "full_name", "" },
                                       { "phone_number", "+9647700000022" },
                                       { "email", "quiet@example.com" } }),
        AdminCustomerModel::fromJson({ { "id", "c-3" }, { "full_name", "ali Hassan" } }),
    };
    // The recipient's id comes from owner_id, u-m1, and not from the store's id, m-1. The owner's
    // name is filled in but does not stand in for the missing store name: the label is the generic
    // word.
    const QList<AdminMerchantModel> merchants {
        AdminMerchantModel::fromJson({ { "id", "m-1" },
                                       { "owner_id", "u-m1" },
                                       { "owner_name", "Omar" },
                                       { "owner_phone_number", "+9647701234567" },
                                       { "slug", "" } }),
    };
    // Drivers are offered under user_id, so the second, whose user_id is blank, drops out although
    // it has an id and a name.
    const QList<AdminDriverModel> drivers {
        AdminDriverModel::fromJson({ { "id", "d-1" },
                                     { "user_id", "u-d1" },
                                     { "full_name", "Karim" },
                                     { "phone", "" },
                                     { "login_phone_number", "+9647711111111" },
                                     { "vehicle_type", "van" } }),
        AdminDriverModel::fromJson({ { "id", "d-2" }, { "user_id", "" }, { "full_name", "Nobody" } }),
    };
    // The blank owner_id drops this company, so no test expects a recipient from this list.
    const QList<AdminOrderCompanyModel> companies {
        AdminOrderCompanyModel::fromJson({ { "id", "o-1" }, { "owner_id", "" }, { "name", "Ghost Co" } }),
    };
    return broadcastrecipients::build(customers, merchants, drivers, companies, AppLocalizations(locale));
}

// Puts the role before the label, so that one comparison covers role, name and place in the list.
QStringList labels(const QList<BroadcastRecipient> &recipients)
{
    QStringList list;
    for (const BroadcastRecipient &r : recipients)
        list.append(r.role + u':' + r.label);
    return list;
}

} // namespace

class BroadcastRecipientsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sorted by the lower-cased search text; accounts without an id are not offered;
    // missing names take the generic word of the language.
    void optionsFromTheFourLists()
    {
        const QList<BroadcastRecipient> recipients = sample();
        // Case must not count in the sorting: by plain character codes every capital comes before
        // the small a, and ali Hassan would land behind Zainab Ali.
        QCOMPARE(labels(recipients),
                 QStringList({ u"customer:ali Hassan"_s, u"customer:Customer"_s, u"driver:Karim"_s,
                               u"merchant:Store"_s, u"customer:Zainab Ali"_s }));
        const BroadcastRecipient &driver = recipients.at(2);
        QCOMPARE(driver.id, u"u-d1"_s);
        QCOMPARE(driver.firstDetail, u"+9647711111111"_s); // the login phone when there is no other
        // The search text also holds the account id and the role code, which the display label
        // below leaves out; that is what makes both searchable.
        QCOMPARE(driver.searchText(), u"Karim +9647711111111 van u-d1 driver"_s);
        QCOMPARE(driver.displayLabel(), u"Karim • +9647711111111 • van"_s);
        // Without details there is no trailing bullet.
        QCOMPARE(recipients.at(0).displayLabel(), u"ali Hassan"_s);
        // With Arabic texts the store is expected at place 4, where English has it at 3. Cutting
        // at the first colon removes the role that labels() put in front.
        QCOMPARE(labels(sample(u"ar"_s)).at(4).section(u':', 1),
                 AppLocalizations(u"ar"_s).t(u"merchant_generic"_s));
    }

    void searchMatches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        // With nothing typed the list is not empty: all five recipients are offered, as they are
        // fewer than the limit of eight.
        QTest::newRow("empty: the first ones")
            << QString() << QStringList { u"c-3"_s, u"c-2"_s, u"u-d1"_s, u"u-m1"_s, u"c-1"_s };
        QTest::newRow("role code") << u"driver"_s << QStringList { u"u-d1"_s };
        // Blanks around the typed text and its case are ignored. The customer c-3 has the word
        // only as its role, not in its name.
        QTest::newRow("customer role and name")
            << u" CUSTOMER "_s << QStringList { u"c-3"_s, u"c-2"_s, u"c-1"_s };
        // This customer shows as the generic word, so the e-mail is a way to tell it from others
        // without a name.
        QTest::newRow("nameless by e-mail") << u"quiet@"_s << QStringList { u"c-2"_s };
        QTest::newRow("by id") << u"u-m1"_s << QStringList { u"u-m1"_s };
        QTest::newRow("by phone") << u"+9647700000011"_s << QStringList { u"c-1"_s };
        QTest::newRow("nothing") << u"qqq"_s << QStringList {};
    }

    // Goes through the line edit as a user would, so the options made by option() and the matching
    // of the field are tested together.
    void searchMatches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        AutocompleteField field;
        QList<AutocompleteField::Option> options;
        for (const BroadcastRecipient &r : sample())
            options.append(broadcastrecipients::option(r, AppLocalizations(u"en"_s)));
        field.setOptions(options);
        field.show();
        testsupport::typeText(field.lineEdit(), typed);
        // The ids are collected in the order of the matches; a search that reordered the sorted
        // options would fail.
        QStringList found;
        for (const AutocompleteField::Option &match : field.matches())
            found.append(match.id);
        QCOMPARE(found, ids);
    }

    // Twelve matches show the first eight, in the sorted order.
    void atMostEightMatches()
    {
        QList<AdminCustomerModel> customers;
        // Made from 11 down to 0, so the expected order can only come from the sorting in build().
        // The numbers are padded to two digits because the names sort as text: Huda 10 would
        // otherwise come before Huda 2.
        for (int i = 11; i >= 0; --i)
            customers.append(
                AdminCustomerModel::fromJson({ { "id", u"c-%1"_s.arg(i, 2, 10, QChar(u'0')) },
                                               { "full_name", u"Huda %1"_s.arg(i, 2, 10, QChar(u'0')) } }));
        AutocompleteField field;
        QList<AutocompleteField::Option> options;
        for (const BroadcastRecipient &r :
             broadcastrecipients::build(customers, {}, {}, {}, AppLocalizations(u"en"_s)))
            options.append(broadcastrecipients::option(r, AppLocalizations(u"en"_s)));
        field.setOptions(options);
        field.show();
        testsupport::typeText(field.lineEdit(), u"huda"_s);
        // All twelve names contain the typed word, so the limit alone cuts the list, and it keeps
        // c-00 to c-07.
        QCOMPARE(field.matches().size(), 8);
        QCOMPARE(field.matches().first().id, u"c-00"_s);
        QCOMPARE(field.matches().last().id, u"c-07"_s);
    }
};

// The moc output below needs the complete class, so it stays the last line.
KESTOVA_TEST(BroadcastRecipientsTest)
#include "broadcast_recipients_test.moc"
