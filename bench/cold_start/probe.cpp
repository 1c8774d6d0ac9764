// The Linux host as shipped (same window, engine, plugins and data/app.so), plus one
// application-wide event filter that notes the first frames of the splash and of the
// sign-in screen, prints one KESTOVA_COLD_START line and ends the process. Run by
// bench/cold_start/run; it must sit beside data/ like the host.
//
// With KESTOVA_COLD_START_HOME="<phone>:<password>" it goes on from the sign-in frame:
// types the account into the sign-in form as a user would, presses the button, waits for
// the customer's home page and for its pictures (nothing on the page painted for a second,
// the placeholders gone) and notes the resident memory then.

#include "cold_start_line.h"
#include "engine/engine_project.h"
#include "host/core/command_line.h"
#include "host/core/project_paths.h"
#include "host/linux/font_config_warmup.h"
#include "host/linux/host_window.h"
#include "host/linux/library_warmup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

const std::int64_t startedNs = coldstart::nowNs();

// The screen a painted widget belongs to: the router's child that holds it.
QWidget *routedScreen(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (parent && parent->objectName() == QLatin1String("rootRouter"))
            return w;
    }
    return nullptr;
}

bool withinHome(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("homeScreen"))
            return true;
    }
    return false;
}

QWidget *widgetNamed(const QString &name)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// Key presses, one a character, as typing would send them.
bool typeInto(const QString &fieldName, const QString &text)
{
    QWidget *field = widgetNamed(fieldName);
    QLineEdit *editor = qobject_cast<QLineEdit *>(field);
    if (!editor && field)
        editor = field->findChild<QLineEdit *>();
    if (!editor)
        return false;
    editor->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &release);
    }
    return editor->text() == text;
}

class FrameWatch : public QObject
{
public:
    std::int64_t qappNs = 0;
    std::int64_t engineNs = 0;
    // "<phone>:<password>": sign in from the sign-in screen and wait for the home page.
    QString homeAccount;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched->isWidgetType())
                _painted(static_cast<QWidget *>(watched));
            break;
        case QEvent::ChildAdded:
            // The application's root joins the engine's view right after its entry returned.
            if (!_rootNs && watched->objectName() == QLatin1String("engineView")) {
                QObject *child = static_cast<QChildEvent *>(event)->child();
                if (child && child->objectName() == QLatin1String("marketplaceApp"))
                    _rootNs = coldstart::nowNs();
            }
            break;
        case QEvent::Show:
            if (!_shownNs && watched->objectName() == QLatin1String("hostWindow"))
                _shownNs = coldstart::nowNs();
            break;
        case QEvent::Polish:
            if (!_welcomePolishNs && watched->objectName() == QLatin1String("welcomeScreen"))
                _welcomePolishNs = coldstart::nowNs();
            break;
        default:
            break;
        }
        return false;
    }

    [[noreturn]] void finish(const char *status, const QString &screen = QString())
    {
        coldstart::Line line;
        line.add("program", "probe");
        line.add("status", status);
        if (!screen.isEmpty())
            line.add("screen", screen.toUtf8().constData());
        line.add("main_ns", startedNs);
        line.add("qapp_ns", qappNs);
        line.add("engine_ns", engineNs);
        line.add("root_ns", _rootNs);
        line.add("splash_hidden_paint_ns", _splashHiddenPaintNs);
        line.add("shown_ns", _shownNs);
        line.add("splash_paint_ns", _splashPaintNs);
        line.add("splash_frame_ns", _splashFrameNs);
        line.add("welcome_polish_ns", _welcomePolishNs);
        line.add("welcome_paint_ns", _welcomePaintNs);
        line.add("welcome_frame_ns", _welcomeFrameNs);
        line.add("splash_cpu_us", _splashCpuUs);
        line.add("cpu_us", _welcomeCpuUs);
        line.add("splash_ui_cpu_us", _splashUiCpuUs);
        line.add("ui_cpu_us", _welcomeUiCpuUs);
        line.add("splash_rss_kib", _splashRssKiB);
        line.add("rss_kib", _welcomeRssKiB);
        if (!homeAccount.isEmpty()) {
            line.add("home_frame_ns", _homeFrameNs);
            line.add("home_settled_ns", _homeSettledNs);
            line.add("home_pictures", _homePictures);
            line.add("home_rss_kib", _homeRssKiB);
        }
        line.print();
        // The frame is measured; the run's end is not part of the start.
        std::_Exit(std::string_view(status) == "ok" ? 0 : 2);
    }

private:
    void _painted(QWidget *widget)
    {
        QWidget *screen = routedScreen(widget);
        if (!screen)
            return;
        // Nothing of a hidden screen is on screen, also when it is drawn into an image
        // (QWidget::render) while hidden.
        const bool onScreen = widget->window()->isVisible() && screen->isVisible();
        const QString name = screen->objectName();
        if (name == QLatin1String("splashScreen")) {
            if (!onScreen) {
                // The engine draws the first frame off screen while the window is hidden.
                if (!_splashHiddenPaintNs)
                    _splashHiddenPaintNs = coldstart::nowNs();
            } else if (!_splashPaintNs) {
                _splashPaintNs = coldstart::nowNs();
                // Queued: runs once this paint and the flush to the window are done.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        _splashFrameNs = coldstart::nowNs();
                        _splashCpuUs = coldstart::cpuMicroseconds();
                        _splashUiCpuUs = coldstart::threadCpuMicroseconds();
                        _splashRssKiB = coldstart::residentKiB();
                    },
                    Qt::QueuedConnection);
            }
        } else if (name == QLatin1String("welcomeScreen")) {
            if (onScreen && !_welcomePaintNs) {
                _welcomePaintNs = coldstart::nowNs();
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        _welcomeFrameNs = coldstart::nowNs();
                        _welcomeCpuUs = coldstart::cpuMicroseconds();
                        _welcomeUiCpuUs = coldstart::threadCpuMicroseconds();
                        _welcomeRssKiB = coldstart::residentKiB();
                        if (homeAccount.isEmpty())
                            finish("ok");
                        _signIn();
                    },
                    Qt::QueuedConnection);
            }
        } else if (_signingIn) {
            if (onScreen && withinHome(widget)) {
                _lastHomePaintNs = coldstart::nowNs();
                if (!_homeFrameNs)
                    _homeFrameNs = _lastHomePaintNs;
            }
        } else if (onScreen) {
            // The run was set up for a signed-out user who has seen the introduction.
            finish("unexpected_screen",
                   name.isEmpty() ? QString::fromLatin1(screen->metaObject()->className()) : name);
        }
    }

    void _signIn()
    {
        _signingIn = true;
        const QString phone = homeAccount.section(QLatin1Char(':'), 0, 0);
        const QString password = homeAccount.section(QLatin1Char(':'), 1);
        if (!typeInto(QStringLiteral("welcomeFullName"), QStringLiteral("Start Probe"))
            || !typeInto(QStringLiteral("welcomePhone"), phone)
            || !typeInto(QStringLiteral("welcomePassword"), password))
            finish("sign_in_form_not_found");
        auto *terms = qobject_cast<QAbstractButton *>(widgetNamed(QStringLiteral("welcomeTerms")));
        auto *login = qobject_cast<QAbstractButton *>(widgetNamed(QStringLiteral("welcomeLogin")));
        if (!terms || !login)
            finish("sign_in_form_not_found");
        if (!terms->isChecked())
            terms->click();
        if (!login->isEnabled())
            finish("sign_in_disabled");
        login->click();
        auto *settle = new QTimer(this);
        connect(settle, &QTimer::timeout, this, [this] { _checkHomeSettled(); });
        settle->start(100);
    }

    // Settled: the home page painted, its placeholders gone, pictures on it, and nothing
    // of it painted again for a second (every picture that arrives repaints its widget).
    void _checkHomeSettled()
    {
        if (!_homeFrameNs || coldstart::nowNs() - _lastHomePaintNs < 1'000'000'000)
            return;
        QWidget *skeleton = widgetNamed(QStringLiteral("homeFeaturedSkeleton"));
        if (skeleton && skeleton->isVisible())
            return;
        int pictures = 0;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (widget->inherits("NetworkImage") && widget->isVisible() && withinHome(widget))
                ++pictures;
        }
        if (!pictures)
            return;
        _homePictures = pictures;
        _homeSettledNs = _lastHomePaintNs;
        _homeRssKiB = coldstart::residentKiB();
        finish("ok");
    }

    bool _signingIn = false;
    std::int64_t _homeFrameNs = 0;
    std::int64_t _lastHomePaintNs = 0;
    std::int64_t _homeSettledNs = 0;
    std::int64_t _homePictures = 0;
    long _homeRssKiB = -1;
    std::int64_t _rootNs = 0;
    std::int64_t _splashHiddenPaintNs = 0;
    std::int64_t _shownNs = 0;
    std::int64_t _splashPaintNs = 0;
    std::int64_t _splashFrameNs = 0;
    std::int64_t _welcomePolishNs = 0;
    std::int64_t _welcomePaintNs = 0;
    std::int64_t _welcomeFrameNs = 0;
    std::int64_t _splashCpuUs = -1;
    std::int64_t _welcomeCpuUs = -1;
    std::int64_t _splashUiCpuUs = -1;
    std::int64_t _welcomeUiCpuUs = -1;
    long _splashRssKiB = -1;
    long _welcomeRssKiB = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    // From here to app.exec() this is host/linux/main.cpp, with the watch added.
    std::vector<std::string> arguments = hostcore::argumentsToUtf8(argc, argv);

    const hostcore::ProjectPaths paths = hostcore::projectPaths("data", '/');
    LibraryWarmup applicationLibrary(paths.applicationLibraryPath);
    FontConfigWarmup fontConfig;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestova"));
    QApplication::setQuitOnLastWindowClosed(false);

    FrameWatch watch;
    watch.qappNs = coldstart::nowNs();
    watch.homeAccount = qEnvironmentVariable("KESTOVA_COLD_START_HOME");
    app.installEventFilter(&watch);
    QTimer::singleShot(60'000, &watch, [&watch] { watch.finish("timeout"); });

    engine::EngineProject project;
    project.assetsPath = QString::fromStdString(paths.assetsPath);
    project.icuDataPath = QString::fromStdString(paths.icuDataPath);
    project.applicationLibraryPath = QString::fromStdString(paths.applicationLibraryPath);
    project.entrypointArguments = std::move(arguments);

    applicationLibrary.finish();
    HostWindow window(std::move(project));
    if (!window.create(QStringLiteral("kestova"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "cold_start_probe: the engine could not be started: %s\n",
                     qPrintable(window.failureReason().simplified()));
        fontConfig.finish();
        return 1;
    }
    window.setQuitWhenClosed(true);
    watch.engineNs = coldstart::nowNs();
    return app.exec();
}
