// The portable core of the Windows host, on Linux: argument conversion, the DPI
// arithmetic, the engine's paths, the plugin order and the routing of window messages.

#include "host/core/dpi_scaling.h"
#include "host/core/host_message_route.h"
#include "host/core/plugin_order.h"
#include "host/core/utf16_text.h"
#include "host/core/wide_project_paths.h"
#include "support/test_registry.h"

#include <QTest>
#include <optional>
#include <string>
#include <vector>

// Runs the host's portable functions against Qt Test tables, so they can be checked without
// Windows. Each _data slot declares the columns and rows, and the slot of the same name runs once
// per row, fetching the columns by name and type. The two metatype declarations here let the
// UTF-16 texts travel through those tables. Message routing is checked with lambdas that stand for
// the engine, the font reload and the window base and record whether they ran.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::vector<std::u16string>)

namespace {

std::u16string utf16(const QString &text)
{
    // The explicit length counts UTF-16 units, not characters, so a surrogate pair keeps both of
    // its halves.
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

const char16_t loneHigh = 0xD800;
const char16_t loneLow = 0xDC00;

} // namespace

class HostCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsUtf16ToUtf8_data()
    {
        QTest::addColumn<std::u16string>("text");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("empty") << std::u16string() << QByteArray();
        QTest::newRow("ascii with a blank") << utf16(QStringLiteral("two words")) << QByteArray("two words");
        QTest::newRow("arabic") << utf16(QStringLiteral("مرحبا")) << QStringLiteral("مرحبا").toUtf8();
        QTest::newRow("kurdish") << utf16(QStringLiteral("سڵاو کوردستان"))
                                 << QStringLiteral("سڵاو کوردستان").toUtf8();
        // D83D and DE00 combine to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which takes four
        // UTF-8 bytes. The z also ends the \x80 escape; a letter from a to f there would be read
        // as part of it.
        QTest::newRow("surrogate pair")
            << std::u16string { u'a', 0xD83D, 0xDE00, u'z' } << QByteArray("a\xF0\x9F\x98\x80z");
        // One unpaired half empties the whole result: the valid a and b are not kept and no
        // replacement character appears.
        QTest::newRow("lone high surrogate") << std::u16string { u'a', loneHigh, u'b' } << QByteArray();
        QTest::newRow("lone low surrogate") << std::u16string { u'a', loneLow, u'b' } << QByteArray();
        QTest::newRow("high surrogate at the end") << std::u16string { u'a', u'b', loneHigh } << QByteArray();
        QTest::newRow("pair in the wrong order") << std::u16string { 0xDE00, 0xD83D } << QByteArray();
    }

    void convertsUtf16ToUtf8()
    {
        QFETCH(std::u16string, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(hostcore::utf16ToUtf8(text)), expected);
        // The pointer form finds the end by the terminating zero. No row holds a zero inside its
        // text, so both forms must agree.
        QCOMPARE(QByteArray::fromStdString(hostcore::utf16ToUtf8(text.c_str())), expected);
    }

    void noTextGivesAnEmptyText()
    {
        // The cast gives the null pointer the type of the pointer form.
        QCOMPARE(hostcore::utf16ToUtf8(static_cast<const char16_t *>(nullptr)), "");
    }

    void dropsTheProgramNameAndKeepsEveryArgumentInItsPlace_data()
    {
        QTest::addColumn<std::vector<std::u16string>>("commandLine");
        QTest::addColumn<QStringList>("expected");

        const std::u16string program = u"kestova.exe";
        // With no program name to drop, the conversion must cope with an empty list.
        QTest::newRow("nothing at all") << std::vector<std::u16string> {} << QStringList {};
        QTest::newRow("no arguments") << std::vector<std::u16string> { program } << QStringList {};
        QTest::newRow("second quoted with a blank")
            << std::vector<std::u16string> { program, u"first", u"two words" }
            << QStringList { QStringLiteral("first"), QStringLiteral("two words") };
        QTest::newRow("arabic and kurdish")
            << std::vector<std::u16string> { program, utf16(QStringLiteral("مرحبا")),
                                             utf16(QStringLiteral("سڵاو")) }
            << QStringList { QStringLiteral("مرحبا"), QStringLiteral("سڵاو") };
        QTest::newRow("empty argument")
            << std::vector<std::u16string> { program, u"a", u"", u"b" }
            << QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") };
        // An argument that cannot be converted still holds its position, so b stays the third
        // argument instead of moving up to second.
        QTest::newRow("lone surrogate becomes empty in its place")
            << std::vector<std::u16string> { program, u"a", std::u16string { u'x', loneHigh }, u"b" }
            << QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") };
    }

    void dropsTheProgramNameAndKeepsEveryArgumentInItsPlace()
    {
        QFETCH(std::vector<std::u16string>, commandLine);
        QFETCH(QStringList, expected);
        QStringList arguments;
        for (const std::string &argument : hostcore::argumentsFromUtf16(commandLine))
            arguments << QString::fromStdString(argument);
        // QString treats null and empty as equal, so the QString() in the rows matches a converted
        // empty argument.
        QCOMPARE(arguments, expected);
    }

    void scalesLogicalPixelsByTheMonitorDpi_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("96") << 10 << 10 << 96u << QRect(10, 10, 1280, 720);
        // The factor is dpi / 96, here 1.25: 10 becomes 12.5 and is cut to 12, while 1280x720
        // becomes exactly 1600x900.
        QTest::newRow("120") << 10 << 10 << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("144") << 10 << 10 << 144u << QRect(15, 15, 1920, 1080);
        // At 1.75 the origin is 17.5 and must give 17, which tells cutting from rounding to
        // nearest.
        QTest::newRow("168") << 10 << 10 << 168u << QRect(17, 17, 2240, 1260);
        // Toward zero, not down: a monitor left of the main one.
        QTest::newRow("negative origin at 120") << -10 << -10 << 120u << QRect(-12, -12, 1600, 900);
        // -10 * 1.75 = -17.5 gives -17, where rounding down would give -18; 3 * 1.75 = 5.25 gives
        // 5.
        QTest::newRow("negative origin at 168") << -10 << 3 << 168u << QRect(-17, 5, 2240, 1260);
    }

    void scalesLogicalPixelsByTheMonitorDpi()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(unsigned, dpi);
        QFETCH(QRect, expected);
        const hostcore::PhysicalGeometry geometry = hostcore::scaleToDpi(x, y, 1280, 720, dpi);
        QCOMPARE(QRect(geometry.x, geometry.y, geometry.width, geometry.height), expected);
    }

    void buildsTheEnginePathsWithABackslash()
    {
        // The separator is a backslash on Linux too, where a join by the platform's own path rules
        // would put a slash.
        const hostcore::WideProjectPaths paths = hostcore::wideProjectPaths(L"data");
        QCOMPARE(paths.assetsPath, std::wstring(L"data\\assets"));
        QCOMPARE(paths.icuDataPath, std::wstring(L"data\\icudtl.dat"));
        QCOMPARE(paths.applicationLibraryPath, std::wstring(L"data\\app.so"));
    }

    void registersThePluginsInTheFixedOrder()
    {
        // Copied into a vector so that a missing, additional or swapped name fails the same
        // comparison.
        const std::vector<std::string_view> order(hostcore::pluginRegistrationOrder.begin(),
                                                  hostcore::pluginRegistrationOrder.end());
        const std::vector<std::string_view> expected { "file_selector", "firebase_core", "secure_storage",
                                                       "geolocation",   "printing",      "url_launcher" };
        QCOMPARE(order, expected);
    }

    void routesWindowMessages_data()
    {
        QTest::addColumn<unsigned>("message");
        QTest::addColumn<bool>("hasController");
        QTest::addColumn<bool>("engineHandles");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("fontReloads");
        QTest::addColumn<bool>("baseRuns");
        QTest::addColumn<long>("result");

        // An ordinary message, neither font change nor destruction, for the general rule.
        const unsigned size = 0x0005;
        const unsigned font = hostcore::fontChangeMessage;
        const unsigned destroy = hostcore::windowDestroyMessage;
        // The two results differ so that the returned value shows who answered. The lambdas in the
        // test return the same 7 and 3 and must change together with these.
        const long engine = 7;
        const long base = 3;
        // The engine would handle the message here, yet without a controller it must not even be
        // asked.
        QTest::newRow("no controller: the window alone")
            << size << false << true << false << 0 << true << base;
        QTest::newRow("handled by the engine") << size << true << true << true << 0 << false << engine;
        QTest::newRow("left by the engine") << size << true << false << true << 0 << true << base;
        QTest::newRow("font change with a controller") << font << true << false << true << 1 << true << base;
        QTest::newRow("font change without a controller")
            << font << false << false << false << 0 << true << base;
        // The engine's answer ends the routing before the reload, so fonts are reloaded only for a
        // change the engine leaves.
        QTest::newRow("font change handled by the engine")
            << font << true << true << true << 0 << false << engine;
        // The one message where the engine's answer is overruled: the base runs regardless and its
        // 3 is returned, not the 7.
        QTest::newRow("destruction handled by the engine still reaches the window")
            << destroy << true << true << true << 0 << true << base;
        QTest::newRow("destruction without a controller")
            << destroy << false << false << false << 0 << true << base;
    }

    void routesWindowMessages()
    {
        QFETCH(unsigned, message);
        QFETCH(bool, hasController);
        QFETCH(bool, engineHandles);
        QFETCH(bool, offered);
        QFETCH(int, fontReloads);
        QFETCH(bool, baseRuns);
        QFETCH(long, result);

        bool wasOffered = false;
        int reloads = 0;
        bool baseRan = false;
        const long routed = hostcore::routeHostWindowMessage<long>(
            message, hasController,
            [&]() -> std::optional<long> {
                wasOffered = true;
                // An empty optional means the engine left the message; a value is its final
                // result.
                return engineHandles ? std::optional<long>(7) : std::nullopt;
            },
            [&] { ++reloads; },
            [&] {
                // Records the call separately from the result, so a base that ran but whose value
                // was dropped would still show.
                baseRan = true;
                return 3L;
            });
        QCOMPARE(wasOffered, offered);
        QCOMPARE(reloads, fontReloads);
        QCOMPARE(baseRan, baseRuns);
        QCOMPARE(routed, result);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output is included below it, where the
// class is already complete.
KESTOVA_TEST(HostCoreTest)
#include "host_core_test.moc"
