/*
 * Loads a test application library through a ViewController and checks start-up, frames, plugins,
 * window events, fonts and lifetimes. After a good start the engine and the view exist at once,
 * but the content appears only when the event loop has turned, so tests that need it wait with
 * waitUntil. The loaded widget counts its paints and font changes in dynamic properties, which
 * lets the tests read them without knowing its class. Each test builds its own controller, and the
 * engine, its plugins and the view end with it.
 */
#include "engine/engine.h"
#include "engine/view.h"
#include "engine/view_controller.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::waitUntil;

namespace {

// The entrypoint stays at its default here. failedStart replaces it and the library path before it
// builds the controller.
engine::EngineProject testProject(std::vector<std::string> arguments = {})
{
    engine::EngineProject project;
    project.assetsPath = QStringLiteral("data/assets");
    project.icuDataPath = QStringLiteral("data/icudtl.dat");
    project.applicationLibraryPath = QStringLiteral(KESTOVA_TEST_ENTRY_LIBRARY);
    project.entrypointArguments = std::move(arguments);
    return project;
}

} // namespace

class ViewControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and each data row. The entry reads the variable
    // when it is called, so the mode has to be set before a controller starts the application.
    void init() { qputenv("KESTOVA_TEST_ENTRY", "content"); }

    void failedStart_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("entrypoint");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("missing library") << "data/app.so" << QByteArray() << "does not exist";
        QTest::newRow("not a library") << "TEXT" << QByteArray() << "could not be loaded";
        // This row leaves the entrypoint empty and still expects kestova_app_main in the reason,
        // so that is the name looked up by default. The next row gives its own name and expects
        // that one instead.
        QTest::newRow("library without the entry")
            << KESTOVA_LIBRARY_WITHOUT_ENTRY << QByteArray() << "has no entry kestova_app_main";
        QTest::newRow("named entry missing")
            << KESTOVA_TEST_ENTRY_LIBRARY << QByteArray("other_main") << "has no entry other_main";
    }

    // Neither an engine nor a view, and a reason that names what is wrong.
    void failedStart()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, entrypoint);
        QFETCH(QString, reasonPart);
        QTemporaryDir dir;
        // "TEXT" is a marker in the data table, not a path. It is swapped for a real file with the
        // right ending but the wrong content, so the failure comes from loading the file and not
        // from finding it.
        if (library == QLatin1String("TEXT")) {
            library = dir.filePath(QStringLiteral("app.so"));
            // The file closes at the end of this block, which writes its text to disk before the
            // controller tries to load it.
            QFile file(library);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an ELF file");
        }
        engine::EngineProject project = testProject();
        project.applicationLibraryPath = library;
        project.entrypoint = entrypoint;
        engine::ViewController controller(800, 600, project);
        QVERIFY(!controller.engine());
        QVERIFY(!controller.view());
        QVERIFY2(controller.errorString().contains(reasonPart), qPrintable(controller.errorString()));
        // Asking a missing engine is harmless.
        controller.forceRedraw();
        QEvent close(QEvent::Close);
        QVERIFY(!controller.handleTopLevelWindowEvent(nullptr, &close));
    }

    // The application starts on the next turn of the event loop, after the host
    // had the chance to register its plugins, and gets its arguments decoded.
    void startsTheApplication()
    {
        engine::ViewController controller(640, 480,
                                          testProject({ "hello world", "مرحبا", "سڵاو", "", "--flag" }));
        QVERIFY(controller.engine());
        QVERIFY(controller.view());
        QCOMPARE(controller.view()->size(), QSize(640, 480));
        // Nothing has run the event loop since the constructor, so this check and the next see the
        // state before the start. A wait placed above them would make them fail.
        QVERIFY(!controller.engine()->isApplicationStarted());
        QVERIFY(!controller.view()->content());

        QVERIFY(waitUntil([&] { return controller.view()->content() != nullptr; }));
        QCOMPARE(controller.view()->content()->objectName(), QStringLiteral("testContent"));
        // The fourth argument is empty and must keep its place. QString() matches it because a
        // null and an empty QString compare equal.
        QCOMPARE(controller.view()->content()->property("arguments").toStringList(),
                 QStringList({ QStringLiteral("hello world"), QStringLiteral("مرحبا"), QStringLiteral("سڵاو"),
                               QString(), QStringLiteral("--flag") }));
    }

    // A hidden view makes its first frame ready without painting it (the window shown
    // then paints it once), and the callback runs once.
    void nextFrameWhileHidden()
    {
        engine::ViewController controller(320, 200, testProject());
        int frames = 0;
        // Starts at -1, a value the callback cannot produce, so the 0 expected later proves that
        // the callback has written it.
        int paintsAtFrame = -1;
        controller.engine()->setNextFrameCallback([&] {
            ++frames;
            QWidget *content = controller.view()->content();
            paintsAtFrame = content ? content->property("paints").toInt() : 0;
        });
        controller.forceRedraw();
        // The callback must not run inside forceRedraw(); it arrives through the event loop.
        QCOMPARE(frames, 0);
        QVERIFY(waitUntil([&] { return frames == 1; }));
        QCOMPARE(paintsAtFrame, 0);
        // Polished but with 0 paints: the content has its final style and fonts, although nothing
        // has been drawn.
        QVERIFY(controller.view()->content()->testAttribute(Qt::WA_WState_Polished));
        QVERIFY(!controller.view()->isVisible());

        controller.forceRedraw();
        // Gives a wrongly repeated callback 50 ms to arrive. Checking at once would miss one that
        // was only queued.
        QTest::qWait(50);
        QCOMPARE(frames, 1);
    }

    void nextFrameWhenVisible()
    {
        engine::ViewController controller(320, 200, testProject());
        // Declared after the controller, so it is destroyed first and takes the view, by then its
        // child, with it. The controller has to cope with that order.
        QWidget window;
        window.resize(320, 200);
        // The view joins the window before show(), because showing a window also shows the
        // children it already has, while one added later needs its own show().
        controller.view()->setParent(&window);
        controller.view()->setGeometry(window.rect());
        window.show();
        QVERIFY(waitUntil([&] { return controller.view()->content() != nullptr; }));
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int frames = 0;
        controller.engine()->setNextFrameCallback([&] { ++frames; });
        controller.forceRedraw();
        QVERIFY(waitUntil([&] { return frames == 1; }));
        // In a visible window the content has really been painted by now, unlike in the hidden
        // case, where the count is still 0 at the callback.
        QVERIFY(controller.view()->content()->property("paints").toInt() > 0);
        QTest::qWait(50);
        QCOMPARE(frames, 1);
    }

    // One registrar per plugin name; the plugins live exactly as long as the engine.
    void registrars()
    {
        // Declared outside the inner block so that it can be read after the controller is gone. A
        // QPointer turns null when its object is deleted.
        QPointer<QObject> plugin;
        {
            engine::ViewController controller(100, 100, testProject());
            engine::Engine &engine = *controller.engine();
            engine::PluginRegistrar &first = engine.registrarForPlugin(QStringLiteral("file_selector"));
            QCOMPARE(&engine.registrarForPlugin(QStringLiteral("file_selector")), &first);
            QVERIFY(&engine.registrarForPlugin(QStringLiteral("printing")) != &first);
            QCOMPARE(first.pluginName(), QStringLiteral("file_selector"));
            QCOMPARE(&first.messenger(), &engine.messenger());
            QCOMPARE(first.view(), static_cast<QWidget *>(controller.view()));

            auto object = std::make_unique<QObject>();
            // Taken before the move, since object is empty once addPlugin() has received it.
            plugin = object.get();
            first.addPlugin(std::move(object));
            // Waits past the start of the application, so the next check shows that starting it
            // does not drop the plugins.
            QVERIFY(waitUntil([&] { return engine.isApplicationStarted(); }));
            QVERIFY(plugin);
        }
        QVERIFY(!plugin);
    }

    // Delegates are asked in order; the first answer wins; none means unhandled.
    void topLevelWindowEvents()
    {
        engine::ViewController controller(100, 100, testProject());
        QWidget window;
        QEvent close(QEvent::Close);
        QEvent resize(QEvent::Resize);
        QVERIFY(!controller.handleTopLevelWindowEvent(&window, &close));

        QList<QEvent::Type> seen;
        engine::PluginRegistrar &registrar
            = controller.engine()->registrarForPlugin(QStringLiteral("window"));
        // The returned number is the handle for removing this delegate later.
        const int first
            = registrar.addTopLevelEventDelegate([&](QWidget *target, QEvent *event) -> std::optional<bool> {
                  if (target != &window)
                      return std::nullopt;
                  seen.append(event->type());
                  // false is an answer and ends the asking; only nullopt passes the event on to
                  // the next delegate.
                  return event->type() == QEvent::Close ? std::optional<bool>(false) : std::nullopt;
              });
        // Answers true to everything, so the result tells who decided: false means the first
        // delegate, true means this one.
        registrar.addTopLevelEventDelegate([](QWidget *, QEvent *) -> std::optional<bool> { return true; });

        QCOMPARE(controller.handleTopLevelWindowEvent(&window, &close), std::optional<bool>(false));
        // The first delegate notes the resize but passes, so the answer comes from the second and
        // both events end up in seen.
        QCOMPARE(controller.handleTopLevelWindowEvent(&window, &resize), std::optional<bool>(true));
        QCOMPARE(seen, QList<QEvent::Type>({ QEvent::Close, QEvent::Resize }));

        registrar.removeTopLevelEventDelegate(first);
        QCOMPARE(controller.handleTopLevelWindowEvent(&window, &close), std::optional<bool>(true));
        // Still 2 after the third event, because the removed delegate was no longer asked.
        QCOMPARE(seen.size(), 2);
    }

    // Reloading fonts reaches every widget of the application and the engine's listeners.
    void reloadSystemFonts()
    {
        engine::ViewController controller(100, 100, testProject());
        QVERIFY(waitUntil([&] { return controller.view()->content() != nullptr; }));
        QWidget *content = controller.view()->content();
        // Font changes may already have arrived during start-up, so the test compares with this
        // count and not with 0.
        const int before = content->property("fontChanges").toInt();
        QSignalSpy reloaded(controller.engine(), &engine::Engine::systemFontsReloaded);
        controller.engine()->reloadSystemFonts();
        QCOMPARE(reloaded.count(), 1);
        // Read without running the event loop, so the font change has to reach the widget before
        // reloadSystemFonts() returns.
        QCOMPARE(content->property("fontChanges").toInt(), before + 1);
    }

    // The view and the application's widgets end with the controller, even when
    // the view was embedded elsewhere; a window that took the view first is fine too.
    void ownership()
    {
        QPointer<QWidget> content;
        QWidget window;
        {
            engine::ViewController controller(100, 100, testProject());
            controller.view()->setParent(&window);
            QVERIFY(waitUntil([&] { return controller.view()->content() != nullptr; }));
            content = controller.view()->content();
        }
        QVERIFY(!content);
        // The window outlives the controller here, so a view left behind would still be found
        // among its children.
        QVERIFY(window.findChildren<engine::View *>().isEmpty());

        auto other = std::make_unique<QWidget>();
        engine::ViewController controller(100, 100, testProject());
        controller.view()->setParent(other.get());
        // Deletes the view as a child of other. The controller must notice, and its own destructor
        // then runs with the view already gone.
        other.reset();
        QVERIFY(!controller.view());
    }
};

KESTOVA_TEST(ViewControllerTest)
#include "view_controller_test.moc"
