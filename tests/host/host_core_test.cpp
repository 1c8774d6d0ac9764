/*
 * Checks the host's logic without building a window or an engine: converting argv to UTF-8,
 * joining project paths, registering plugins and routing window messages. The functions under test
 * take plain values, a registry or callbacks, so RecordingRegistry and a few lambdas stand where
 * the engine would be. Both write down what they are asked, and the tests compare the order of
 * these calls as well as the results.
 */
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"
#include "host/core/command_line.h"
#include "host/core/message_routing.h"
#include "host/core/plugin_order.h"
#include "host/core/project_paths.h"
#include "host/register_all_plugins.h"
#include "support/test_registry.h"

#include <QTest>
#include <map>
#include <memory>

using ByteList = QList<QByteArray>;

namespace {

// Hands out registrars like the engine and writes down the names asked for.
class RecordingRegistry : public engine::PluginRegistry
{
public:
    engine::PluginRegistrar &registrarForPlugin(const QString &pluginName) override
    {
        // Noted on each request, before the lookup, so a plugin registered twice shows up twice in
        // names even though it gets the same registrar.
        names.append(pluginName);
        // For a new name this inserts an empty pointer, which the next lines fill. The registrar
        // lives on the heap, so references handed out earlier stay valid as the map grows.
        auto &registrar = registrars[pluginName];
        if (!registrar)
            registrar = std::make_unique<engine::PluginRegistrar>(pluginName, messenger, delegates, nullptr);
        return *registrar;
    }

    QStringList names;
    engine::Messenger messenger;
    engine::TopLevelEventDelegates delegates;
    // Declared last and therefore destroyed first, while the messenger and the delegates given to
    // the registrars still exist.
    std::map<QString, std::unique_ptr<engine::PluginRegistrar>> registrars;
};

// Brings the result to the type of the expected column for QCOMPARE. Empty texts stay as empty
// entries, so a lost or shifted argument shows.
QList<QByteArray> toBytes(const std::vector<std::string> &texts)
{
    QList<QByteArray> bytes;
    for (const std::string &text : texts)
        bytes.append(QByteArray::fromStdString(text));
    return bytes;
}

} // namespace

class HostCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void argumentsToUtf8_data()
    {
        QTest::addColumn<ByteList>("argv");
        QTest::addColumn<ByteList>("expected");
        const QByteArray program("kestova");
        // The first entry is the program's name and is left out, so a count of 1 gives an empty
        // list.
        QTest::newRow("no arguments") << ByteList { program } << ByteList {};
        // The shell has already removed the quotes; the blank stays inside.
        QTest::newRow("quoted with a blank")
            << ByteList { program, "first", "second part" } << ByteList { "first", "second part" };
        QTest::newRow("Arabic and Kurdish")
            << ByteList { program, "مرحبا", "سڵاو بۆ هەمووان" } << ByteList { "مرحبا", "سڵاو بۆ هەمووان" };
        QTest::newRow("empty argument kept in place")
            << ByteList { program, "a", "", "b" } << ByteList { "a", "", "b" };
        QTest::newRow("four-byte characters")
            << ByteList { program, "\xF0\x9F\x99\x82" } << ByteList { "\xF0\x9F\x99\x82" };
        // E9 opens a three-byte sequence, but nothing follows it. The whole argument becomes
        // empty, not just its last letter, and "after" stays third.
        QTest::newRow("invalid bytes become empty in place")
            << ByteList { program, "before", "caf\xE9", "after" } << ByteList { "before", "", "after" };
        QTest::newRow("lone continuation byte") << ByteList { program, "\x80" } << ByteList { "" };
        // C0 AF carries the bits of 2F, a slash, which fits in one byte. UTF-8 allows only the
        // shortest form, so this row and the next, with the same slash in three bytes, are
        // invalid.
        QTest::newRow("overlong slash") << ByteList { program, "\xC0\xAF" } << ByteList { "" };
        QTest::newRow("overlong three bytes") << ByteList { program, "\xE0\x80\xAF" } << ByteList { "" };
        // ED A0 80 would decode to U+D800, the first surrogate, which is not a character in UTF-8.
        QTest::newRow("UTF-16 surrogate") << ByteList { program, "\xED\xA0\x80" } << ByteList { "" };
        // F4 90 80 80 would decode to U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << ByteList { program, "\xF4\x90\x80\x80" } << ByteList { "" };
        // D9 announces a second byte that never comes, so even the valid "ok" before it is given
        // up.
        QTest::newRow("cut short") << ByteList { program, "ok\xD9" } << ByteList { "" };
    }

    void argumentsToUtf8()
    {
        QFETCH(ByteList, argv);
        QFETCH(ByteList, expected);
        std::vector<const char *> pointers;
        for (const QByteArray &argument : argv)
            pointers.push_back(argument.constData());
        // Mirrors the argv of main(), which ends with a null pointer that the count leaves out:
        // the row with no arguments passes a count of 1 and two pointers.
        pointers.push_back(nullptr);
        QCOMPARE(toBytes(hostcore::argumentsToUtf8(int(argv.size()), pointers.data())), expected);
    }

    void projectPaths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QStringList>("expected");
        // The separator is a parameter and not taken from the platform, so both rows can run on
        // either system.
        QTest::newRow("Linux") << "data" << '/'
                               << QStringList { "data/assets", "data/icudtl.dat", "data/app.so" };
        QTest::newRow("Windows") << "data" << '\\'
                                 << QStringList { "data\\assets", "data\\icudtl.dat", "data\\app.so" };
        // Plain joining: nothing is normalised.
        QTest::newRow("folder with a trailing slash")
            << "data/" << '/' << QStringList { "data//assets", "data//icudtl.dat", "data//app.so" };
    }

    void projectPaths()
    {
        QFETCH(QString, folder);
        QFETCH(char, separator);
        QFETCH(QStringList, expected);
        const hostcore::ProjectPaths paths = hostcore::projectPaths(folder.toStdString(), separator);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList { QString::fromStdString(paths.assetsPath),
                                QString::fromStdString(paths.icuDataPath),
                                QString::fromStdString(paths.applicationLibraryPath) }),
                 expected);
    }

    // The plugins are registered once each, in the fixed order, and each of the
    // five libraries then serves its channel; Firebase core serves none.
    void pluginRegistrationOrder()
    {
        RecordingRegistry registry;
        registerAllPlugins(registry);
        QCOMPARE(registry.names,
                 QStringList({ "file_selector", "firebase_core", "secure_storage", "geolocation", "printing",
                               "url_launcher" }));
        QStringList order;
        // The names are compared with the shared constant as well as with the list above, so a new
        // plugin has to be added in both places. A string_view need not end in a null byte, hence
        // the explicit size.
        for (std::string_view name : hostcore::pluginRegistrationOrder)
            order.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
        QCOMPARE(registry.names, order);
        for (const char *channel :
             { "file_selector", "secure_storage", "geolocation", "printing", "url_launcher" })
            QVERIFY2(registry.messenger.hasHandler(QString::fromLatin1(channel)), channel);
        QVERIFY(!registry.messenger.hasHandler(QStringLiteral("firebase_core")));
    }

    void messageRouting_data()
    {
        QTest::addColumn<bool>("hasController");
        QTest::addColumn<int>("engineAnswer"); // -1: not handled; else the engine's result
        QTest::addColumn<bool>("fontChange");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("result");
        QTest::newRow("engine handles: base never sees it")
            << true << 7 << false << QStringList { "offer" } << 7;
        // An answer of 0 is still a handled message. Only an answer without a value sends the
        // message on.
        QTest::newRow("engine handles a font change: no reload")
            << true << 0 << true << QStringList { "offer" } << 0;
        QTest::newRow("engine passes: base decides")
            << true << -1 << false << QStringList { "offer", "base" } << 1;
        QTest::newRow("font change: reload, then base")
            << true << -1 << true << QStringList { "offer", "reload", "base" } << 1;
        // The 7 is there to show that it goes unused: without a controller the engine is not
        // asked, and the result is the base's 1.
        QTest::newRow("no controller: base only") << false << 7 << false << QStringList { "base" } << 1;
        QTest::newRow("no controller, font change: base only")
            << false << -1 << true << QStringList { "base" } << 1;
    }

    void messageRouting()
    {
        QFETCH(bool, hasController);
        QFETCH(int, engineAnswer);
        QFETCH(bool, fontChange);
        QFETCH(QStringList, calls);
        QFETCH(int, result);
        QStringList seen;
        const int routed = hostcore::routeWindowMessage<int>(
            hasController, fontChange,
            [&]() -> std::optional<int> {
                seen.append(QStringLiteral("offer"));
                // A negative table value becomes nullopt, "not handled"; 0 and 7 pass through as
                // results.
                return engineAnswer < 0 ? std::nullopt : std::optional<int>(engineAnswer);
            },
            [&] { seen.append(QStringLiteral("reload")); },
            [&] {
                // The base's result is fixed at 1, which differs from the engine's 0 and 7, so the
                // result also shows who answered.
                seen.append(QStringLiteral("base"));
                return 1;
            });
        QCOMPARE(seen, calls);
        QCOMPARE(routed, result);
    }
};

KESTOVA_TEST(HostCoreTest)
#include "host_core_test.moc"
