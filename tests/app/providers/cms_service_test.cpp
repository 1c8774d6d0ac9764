/*
 * Checks how the CMS settings are read from JSON, shown, and kept as a copy on the device. The
 * provider shows the stored copy first, then asks the server, and a successful answer replaces
 * both what is shown and the copy. Most checks compare the settings held by the provider, the
 * banner title in local storage and the titles seen at each notification. Failures differ by call:
 * a refused update raises to its caller, while a refused reload is kept in the provider.
 */
#include "apis/cms_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/cms_provider.h"
#include "repositories/cms_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

using namespace testsupport;

namespace {

// Unlike the chat provider, this one is built with the local storage, where its copy lives. The
// log records the banner title shown at each notification, so its list is the sequence of titles a
// listener would have seen.
struct Cms : ServiceBackend
{
    CmsApi api { client };
    CmsRepository repository { api };
    CmsProvider provider { localStorage, repository };
    NotificationLog log { &provider, [this] { return provider.settings().bannerTitle; } };

    QString storedTitle()
    {
        const QJsonObject copy = runSync(localStorage.getCmsSettings());
        return copy.isEmpty() ? QStringLiteral("<none>")
                              : copy.value(QStringLiteral("banner_title")).toString();
    }
};

// Goes through toJson() so that the object has the same form as what the app itself sends and
// stores.
QJsonObject settingsJson(const QString &title)
{
    CmsSettings settings;
    settings.bannerTitle = title;
    settings.bannerBody = QStringLiteral("body");
    return settings.toJson();
}

} // namespace

class CmsServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("announcementEnabled");

        QTest::newRow("literal true")
            << QByteArray(R"({"banner_tag":"New","is_announcement_enabled":true})") << "New" << true;
        // Only a literal JSON true switches the announcement on; the text "true" and the number 1
        // both leave it off. The tag is read more loosely: the number 5 becomes "5" and null
        // becomes an empty text.
        QTest::newRow("text true") << QByteArray(R"({"is_announcement_enabled":"true"})") << "" << false;
        QTest::newRow("number 1") << QByteArray(R"({"is_announcement_enabled":1})") << "" << false;
        QTest::newRow("number tag") << QByteArray(R"({"banner_tag":5})") << "5" << false;
        QTest::newRow("null tag") << QByteArray(R"({"banner_tag":null})") << "" << false;
    }

    void reading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, tag);
        QFETCH(bool, announcementEnabled);
        const CmsSettings settings = CmsSettings::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(settings.bannerTag, tag);
        QCOMPARE(settings.isAnnouncementEnabled, announcementEnabled);
        // Writing the settings and reading them back must lose nothing, since the stored copy
        // makes that same trip between two starts.
        QCOMPARE(CmsSettings::fromJson(settings.toJson()), settings);
    }

    // What the device shows at start: its copy first, then the server's settings.
    void initialize_data()
    {
        QTest::addColumn<QString>("copy"); // the stored banner title, empty: no copy
        QTest::addColumn<Reply>("server");
        QTest::addColumn<QStringList>("notifications");
        QTest::addColumn<QString>("stored");

        const Reply offline = Reply::error(503, QStringLiteral("down"));
        // With no copy there is one notification, after the server's answer or failure, and a
        // failure stores nothing.
        QTest::newRow("first start, offline") << "" << offline << QStringList { "" } << "<none>";
        QTest::newRow("first start, online")
            << "" << Reply::json(settingsJson(QStringLiteral("Eid"))) << QStringList { "Eid" } << "Eid";
        QTest::newRow("copy, online") << "Old" << Reply::json(settingsJson(QStringLiteral("Eid")))
                                      << QStringList { "Old", "Eid" } << "Eid";
        // The failed request notifies as well, with the title unchanged, which is why "Old" is
        // seen twice.
        QTest::newRow("copy, offline") << "Old" << offline << QStringList { "Old", "Old" } << "Old";
        QTest::newRow("copy, empty answer")
            << "Old" << Reply::json(QJsonObject()) << QStringList { "Old", "" } << "";
        QTest::newRow("copy, answer in an envelope")
            << "Old" << Reply::json(QJsonObject { { "data", settingsJson(QStringLiteral("Eid")) } })
            << QStringList { "Old", "Eid" } << "Eid";
    }

    void initialize()
    {
        QFETCH(QString, copy);
        QFETCH(Reply, server);
        QFETCH(QStringList, notifications);
        QFETCH(QString, stored);
        Cms f;
        // The copy has to be in place before initialize(), which reads it ahead of the server's
        // answer.
        if (!copy.isEmpty())
            runSync(f.localStorage.persistCmsSettings(settingsJson(copy)));
        f.backend.on("GET", "cms/settings/", server);
        runSync(f.provider.initialize());
        QCOMPARE(f.log.seen(), notifications);
        QCOMPARE(f.storedTitle(), stored);
        // Read by guests too: no bearer token although one is stored.
        QVERIFY(!f.backend.lastRequest().hasHeader("Authorization"));
    }

    void updateShowsWhatTheServerSaved()
    {
        Cms f;
        QJsonObject saved = settingsJson(QStringLiteral("Eid sale"));
        saved.insert(QStringLiteral("is_announcement_enabled"), true);
        f.backend.on("PATCH", "admin/cms/settings/", Reply::json(QJsonObject { { "data", saved } }));
        CmsSettings sent;
        // The sent values differ from the answer on purpose: the title has extra spaces, and the
        // tag "x" is not in what the server returns. Shown and stored settings must follow the
        // answer, so the title becomes "Eid sale" and the tag is empty.
        sent.bannerTitle = QStringLiteral("Eid  sale ");
        sent.bannerTag = QStringLiteral("x");
        runSync(f.provider.update(sent));

        const RecordedRequest request = f.backend.lastRequest();
        // The body goes out just as entered, extra spaces included; any tidying is left to the
        // server.
        QCOMPARE(request.jsonObject(), sent.toJson());
        // Updating needs the signed-in user's token, while the public read above is sent without
        // one.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer access-1"));
        QCOMPARE(f.provider.settings(), CmsSettings::fromJson(saved));
        QCOMPARE(f.log.seen(), (QStringList { "Eid sale" }));
        QCOMPARE(f.storedTitle(), QStringLiteral("Eid sale"));
    }

    void refusedUpdateChangesNothing()
    {
        Cms f;
        runSync(f.localStorage.persistCmsSettings(settingsJson(QStringLiteral("Old"))));
        f.backend.on("GET", "cms/settings/", Reply::json(settingsJson(QStringLiteral("Old"))));
        runSync(f.provider.initialize());
        // Forgets the notifications of the start, so that an empty log at the end proves the
        // refused update sent none.
        f.log.clear();
        f.backend.on("PATCH", "admin/cms/settings/", Reply::error(403, QStringLiteral("Not allowed.")));
        // The new settings are neither shown nor stored before the server accepts them, so there
        // is nothing to undo when this raises.
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 runSync(f.provider.update(CmsSettings::fromJson(settingsJson("New")))));
        QCOMPARE(f.provider.settings().bannerTitle, QStringLiteral("Old"));
        QCOMPARE(f.storedTitle(), QStringLiteral("Old"));
        QVERIFY(f.log.seen().isEmpty());
    }

    // The editor's reload keeps its failure for the sheet that asked, with what was
    // shown left as it was; the next reload that answers clears it.
    void refusedReloadKeepsItsFailure()
    {
        Cms f;
        f.backend.on("GET", "cms/settings/", Reply::json(settingsJson(QStringLiteral("Old"))));
        runSync(f.provider.initialize());
        f.log.clear();
        // This answer takes the place of the one set for the same path above, so the next read
        // fails.
        f.backend.on("GET", "cms/settings/", Reply::error(500, QStringLiteral("Down.")));
        runSync(f.provider.reload());
        QCOMPARE(f.provider.reloadError(), std::optional<QString>(QStringLiteral("Down.")));
        QCOMPARE(f.provider.settings().bannerTitle, QStringLiteral("Old"));
        // The whole failed reload makes a single notification, by which time the error can already
        // be read.
        QCOMPARE(f.log.count(), 1);

        f.backend.on("GET", "cms/settings/", Reply::json(settingsJson(QStringLiteral("New"))));
        runSync(f.provider.reload());
        QVERIFY(!f.provider.reloadError());
        QCOMPARE(f.provider.settings().bannerTitle, QStringLiteral("New"));
    }
};

KESTOVA_TEST(CmsServiceTest)
#include "cms_service_test.moc"
