/*
 * Runs saveAddress on the session provider in two failing situations: the server takes the address
 * but the list request after it fails, and the server refuses the address itself. In the first the
 * provider already holds a loaded list, which must be patched with the saved address, and the
 * error must carry that address together with the cause. In the second the list stays as it was
 * and is not asked for again.
 */
#include "fixtures/session_fixture.h"
#include "providers/address_list_reload_error.h"
#include "services/network/error_text.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"

using namespace Qt::StringLiterals;

// An address saved on the server whose list reload then failed: the change is kept in
// the list held and reported apart from a failed save.
class AuthProviderAddressReloadTest : public QObject
{
    Q_OBJECT

    static QJsonObject address(const QString &id, bool isDefault)
    {
        return QJsonObject {
            { "id", id }, { "label", "L" + id }, { "city", "Baghdad" }, { "is_default", isDefault }
        };
    }

private Q_SLOTS:
    void savedButNotReloaded_data()
    {
        QTest::addColumn<QString>("editedId"); // empty: a new address
        QTest::addColumn<bool>("makeDefault");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("defaultId");
        // Address 2 was the default and stays so; the new address 9 goes to the end of the list
        // held. In the next row 9 is saved as the default, so 2 has to lose its mark.
        QTest::newRow("new address") << QString() << false << QStringList { u"1"_s, u"2"_s, u"9"_s }
                                     << u"2"_s;
        QTest::newRow("new default address")
            << QString() << true << QStringList { u"1"_s, u"2"_s, u"9"_s } << u"9"_s;
        // An edited address keeps its place: 1 is replaced where it stands, not appended, and
        // takes the default mark from 2.
        QTest::newRow("edited address made the default")
            << u"1"_s << true << QStringList { u"1"_s, u"2"_s } << u"1"_s;
    }

    void savedButNotReloaded()
    {
        QFETCH(QString, editedId);
        QFETCH(bool, makeDefault);
        QFETCH(QStringList, ids);
        QFETCH(QString, defaultId);
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(u"7"_s));
        f.backend.on("GET", "addresses/",
                     Reply::json(QJsonArray { address(u"1"_s, false), address(u"2"_s, true) }));
        runSync(provider.loadAddresses(), 10s);
        // The server names a new address, here 9, while an edited one keeps its id.
        const QString savedId = editedId.isEmpty() ? u"9"_s : editedId;
        f.backend.on("POST", "addresses/", Reply::json(address(savedId, makeDefault), 201));
        f.backend.on("PATCH", "addresses/*/", Reply::json(address(savedId, makeDefault)));
        // Must come after loadAddresses, which needs the good reply: from here on the reload fails
        // while the two addresses are held.
        f.backend.on("GET", "addresses/", Reply::error(503, u"Try again later."_s));

        AddressModel changed;
        changed.id = editedId;
        changed.city = u"Baghdad"_s;
        changed.isDefault = makeDefault;
        SignalCounter notified(&provider, &ChangeNotifier::changed);
        try {
            runSync(provider.saveAddress(changed), 10s);
            QFAIL("the failed reload was not reported");
        } catch (const AddressListReloadError &error) {
            QCOMPARE(error.saved.id, savedId);
            QCOMPARE(errorText(error.cause), u"Try again later."_s);
        }
        // Listeners must hear of the change although the call itself ended in an exception.
        QVERIFY(notified.count() > 0);
        QVERIFY(!provider.isBusy());
        QStringList held;
        QString heldDefault;
        for (const AddressModel &each : provider.addresses()) {
            held.append(each.id);
            if (each.isDefault) {
                QVERIFY2(heldDefault.isEmpty(), "two default addresses");
                heldDefault = each.id;
            }
        }
        QCOMPARE(held, ids);
        QCOMPARE(heldDefault, defaultId);
    }

    void refusedSaveIsAnOrdinaryFailure()
    {
        SessionFixture f;
        AuthProvider &provider = f.makeProvider();
        f.signIn(userJson(u"7"_s));
        f.backend.on("POST", "addresses/", Reply::error(400, u"Enter a street."_s));
        // Taken before the save, because signing in may already have asked for the list. An
        // unchanged count afterwards proves that the refused save caused no reload.
        const int loads = f.backend.requestCount("GET", "addresses/");
        AddressModel fresh;
        fresh.city = u"Erbil"_s;
        const std::optional<ApiException> error = failureOf<ApiException>(provider.saveAddress(fresh));
        QVERIFY(error);
        QCOMPARE(error->message(), u"Enter a street."_s);
        QVERIFY(provider.addresses().isEmpty());
        QCOMPARE(f.backend.requestCount("GET", "addresses/"), loads);
    }
};

KESTOVA_TEST(AuthProviderAddressReloadTest)
#include "auth_provider_address_reload_test.moc"
