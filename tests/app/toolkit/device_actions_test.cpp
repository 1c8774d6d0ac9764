/*
 * Runs the picking, copying and dialling helpers of DeviceActions against faked platform channels,
 * and checks both what each call returns and what the user is told. A test builds a fixture,
 * prepares the fake's reply where a platform call is involved, runs the coroutine to its end with
 * runSync, then reads the message bar, the clipboard or the launcher's record. The reply has to be
 * prepared before the call, because the fake answers from what was queued. Table-driven tests take
 * their rows from the function of the same name ending in _data.
 */
#include "services/platform/file_picker.h"
#include "services/platform/url_launcher.h"
#include "support/channel_fakes.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/device_actions.h"
#include "toolkit/message_bar.h"
#include "toolkit/provider_scope.h"
#include "utils/localization/app_localizations.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using testsupport::runSync;

namespace {

// A window of the language given whose scope holds the platform services on channel fakes.
struct DeviceActionsFixture
{
    // Members are destroyed in reverse order: the window first, then the scope, then the two
    // services, then the fakes whose messenger they were built on, and the folder with its files
    // last. Keep the declarations in this order.
    QTemporaryDir folder;
    testsupport::ChannelFakes fakes;
    FilePicker picker { fakes.messenger };
    UrlLauncher launcher { fakes.messenger };
    ProviderScope scope;
    QWidget window;
    // The window owns the page. A test may delete it earlier, since a destroyed child leaves its
    // parent's list, but this pointer then dangles.
    QWidget *page = new QWidget(&window);

    explicit DeviceActionsFixture(const QString &language = u"en"_s)
    {
        scope.provide(picker);
        scope.provide(launcher);
        scope.attach(&window);
        AppLocalizations::provide(&window, language);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(400, 300);
        window.show();
        // The clipboard belongs to the application and outlives the fixture, so text copied by an
        // earlier row would otherwise still be there when a test expects it untouched.
        QGuiApplication::clipboard()->clear();
    }

    MessageBar &bar() { return MessageBar::of(&window); }

    // The content is a run of 'x' bytes whatever the name's suffix, so a "png" made here cannot be
    // decoded as a picture. The file is closed when `out` goes out of scope, before the caller
    // uses the path.
    QString file(const QString &name, qint64 size)
    {
        QFile out(folder.filePath(name));
        // QVERIFY returns from its function without a value, so it cannot be used in a helper that
        // returns a string; qFatal ends the run instead.
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(out.fileName()));
        out.write(QByteArray(size, 'x'));
        return out.fileName();
    }
};

} // namespace

class DeviceActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPictureOverTheLimitIsRefusedWithAMessageInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << u"en"_s << u"Image is too large (max 5MB)"_s;
        QTest::newRow("Arabic") << u"ar"_s << u"الصورة كبيرة جداً (الحد الأقصى 5 ميغابايت)"_s;
        QTest::newRow("Kurdish") << u"ckb"_s << u"وێنەکە زۆر گەورەیە (زۆرترین قەبارە 5MB)"_s;
    }

    void aPictureOverTheLimitIsRefusedWithAMessageInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        DeviceActionsFixture f(language);
        // Bytes no decoder reads are handed on as they are: the limit applies to them.
        f.fakes.fileSelector.queuePath(f.file(u"huge.png"_s, FilePicker::fiveMegabytes + 1));
        const auto picked
            = runSync(DeviceActions::pickImage(f.page, 80, DeviceActions::SizeLimit::fiveMegabytes()));
        // A refusal gives the caller the same empty result as a cancel; only the message tells the
        // two apart.
        QCOMPARE(picked, std::nullopt);
        QVERIFY(f.bar().isShowing());
        QCOMPARE(f.bar().text(), message);
        QVERIFY(f.bar().isError());
    }

    void aPictureWithinTheLimitComesBackAsJpeg()
    {
        DeviceActionsFixture f;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString original = f.folder.filePath(u"receipt.png"_s);
        QVERIFY(picture.save(original, "png"));
        f.fakes.fileSelector.queuePath(original);
        const auto picked
            = runSync(DeviceActions::pickImage(f.page, 85, DeviceActions::SizeLimit::fiveMegabytes()));
        QVERIFY(picked);
        // Only the end of the path is checked: the base name stays and png becomes jpg, while the
        // folder of the result is left open.
        QVERIFY(picked->endsWith(u"/receipt.jpg"_s));
        QVERIFY(!f.bar().isShowing());
    }

    void aFileAtTheLimitIsTakenAndCancelSaysNothing()
    {
        DeviceActionsFixture f;
        // Exactly the limit must pass, while one byte more is refused in the test above, so the
        // limit is inclusive. A picked file also comes back under its own path, unlike the
        // re-encoded picture.
        const QString exact = f.file(u"contract.pdf"_s, FilePicker::fiveMegabytes);
        f.fakes.fileSelector.queuePath(exact);
        QCOMPARE(runSync(DeviceActions::pickFile(f.page, u"PDF (*.pdf)"_s,
                                                 DeviceActions::SizeLimit::fiveMegabytes())),
                 std::optional<QString>(exact));
        // The same fixture serves both calls, so the single check of the bar at the end covers the
        // accepted file and the cancel.
        f.fakes.fileSelector.queueCancel();
        QCOMPARE(runSync(DeviceActions::pickImage(f.page, 80)), std::nullopt);
        QVERIFY(!f.bar().isShowing());
    }

    void aFailingPickerIsReportedNotThrown()
    {
        DeviceActionsFixture f;
        f.fakes.fileSelector.failNext(u"unavailable"_s, u"no file dialog"_s);
        QCOMPARE(runSync(DeviceActions::pickImage(f.page, 80)), std::nullopt);
        QVERIFY(f.bar().isShowing());
        QVERIFY(f.bar().isError());
    }

    void aPageClosedWhileThePickerIsOpenHearsNothing()
    {
        DeviceActionsFixture f;
        // The delay keeps the pick pending, so that the page can be deleted before the reply
        // arrives.
        f.fakes.fileSelector.setLatency(std::chrono::milliseconds(20));
        f.fakes.fileSelector.queuePath(f.file(u"huge.png"_s, FilePicker::fiveMegabytes + 1));
        QPointer<QWidget> page = f.page;
        // The task starts at once and suspends while the picker waits. Holding it here, instead of
        // passing it straight to runSync, gives the test a moment to act in between.
        QCoro::Task<std::optional<QString>> picking
            = DeviceActions::pickImage(f.page, 80, DeviceActions::SizeLimit::fiveMegabytes());
        delete f.page;
        // The queued file is one byte over the limit, which on a living page would raise the error
        // message. With the page gone the result is still empty, and the bar, found through the
        // surviving window, stays hidden.
        QCOMPARE(runSync(std::move(picking)), std::nullopt);
        QVERIFY(!f.bar().isShowing());
    }

    void copyingSaysSoInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << u"en"_s << u"Copied to clipboard!"_s;
        QTest::newRow("Arabic") << u"ar"_s << u"تم النسخ إلى الحافظة!"_s;
        QTest::newRow("Kurdish") << u"ckb"_s << u"بۆ کلیپبۆرد کۆپی کرا!"_s;
    }

    void copyingSaysSoInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        DeviceActionsFixture f(language);
        // Nothing is awaited here: the clipboard and the message must both be in place when the
        // call returns.
        DeviceActions::copyToClipboard(f.page, u"KST-2024-0042"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"KST-2024-0042"_s);
        QCOMPARE(f.bar().text(), message);
        QVERIFY(!f.bar().isError());
    }

    void dialOrCopy_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>(
            "failure"); // "refused": the platform did not open it; "error": the channel failed
        QTest::addColumn<QString>("dialled"); // the tel address opened; empty: none
        QTest::addColumn<QString>("copied"); // the clipboard afterwards; empty: untouched
        // Blanks and dashes are dropped and the leading plus is kept, which leaves +9647701234567.
        QTest::newRow("international, with blanks and dashes")
            << u" +964 770-123-4567 "_s << QString() << u"tel:+9647701234567"_s << QString();
        // The digits are turned into ASCII ones, since the expected tel address holds 07701234567.
        QTest::newRow("Arabic-Indic digits")
            << u"٠٧٧٠١٢٣٤٥٦٧"_s << QString() << u"tel:07701234567"_s << QString();
        QTest::newRow("brackets and dots")
            << u"(0770) 123.4567"_s << QString() << u"tel:07701234567"_s << QString();
        // From here on, text that is not a plain number is copied exactly as typed, not in a
        // tidied form.
        QTest::newRow("a service code is not dialled") << u"*123#"_s << QString() << QString() << u"*123#"_s;
        QTest::newRow("a plus further on") << u"964+770"_s << QString() << QString() << u"964+770"_s;
        QTest::newRow("letters") << u"call 0770 123"_s << QString() << QString() << u"call 0770 123"_s;
        // Sixteen digits are refused. The longest number dialled in this table has thirteen, so
        // the rows do not pin the limit between them.
        QTest::newRow("too long for a phone number")
            << u"1234567890123456"_s << QString() << QString() << u"1234567890123456"_s;
        // The number itself is fine in this row and the next; a refusal and a channel error must
        // both fall back to copying.
        QTest::newRow("no dialler") << u"07701234567"_s << u"refused"_s << QString() << u"07701234567"_s;
        QTest::newRow("the platform failed")
            << u"07701234567"_s << u"error"_s << QString() << u"07701234567"_s;
        QTest::newRow("nothing to dial or copy") << u"   "_s << QString() << QString() << QString();
    }

    void dialOrCopy()
    {
        QFETCH(QString, number);
        QFETCH(QString, failure);
        QFETCH(QString, dialled);
        QFETCH(QString, copied);
        DeviceActionsFixture f;
        if (failure == u"refused"_s)
            f.fakes.urlLauncher.setLaunchResult(false);
        else if (failure == u"error"_s)
            f.fakes.urlLauncher.failNext(u"unavailable"_s, u"no handler"_s);

        const bool opened = runSync(DeviceActions::dialOrCopy(f.page, number));
        // The `dialled` column doubles as the expected return value: true only when an address was
        // opened, so a copy counts as false.
        QCOMPARE(opened, !dialled.isEmpty());
        if (!dialled.isEmpty())
            QCOMPARE(f.fakes.urlLauncher.launched(), QStringList { dialled });
        else
            QVERIFY(f.fakes.urlLauncher.launched().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // The bar speaks only when something was copied: a successful dial and blank input both
        // stay silent.
        QCOMPARE(f.bar().isShowing(), !copied.isEmpty());
        if (!copied.isEmpty())
            QCOMPARE(testsupport::readText(f.bar().text()), u"Copied to clipboard!: "_s + copied);
    }
};

KESTOVA_TEST(DeviceActionsTest)
#include "device_actions_test.moc"
