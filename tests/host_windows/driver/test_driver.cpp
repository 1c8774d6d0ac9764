// The wine tests' hands and eyes inside the real application on Windows: a Qt
// generic plugin that the tests load by name (QT_QPA_GENERIC_PLUGINS) from a plugin
// folder of their own, never shipped in the Windows folder. It reads a script, finds
// the screens' widgets by object name, moves the real mouse and presses real keys
// through the system's input queue (SendInput), grabs the window from the screen
// and writes what it did to a report:
//   KESTOVA_TEST_DRIVER_SCRIPT  one command a line:
//     wait <name> [seconds]      until a visible widget has that object name
//     gone <name> [seconds]      until none has
//     landed [seconds]           until a screen other than the splash shows
//     click <name>               a left click in its middle (its text field's, for a field)
//     type <text>                keystrokes for the text (the rest of the line)
//     key return|tab|escape
//     pause <milliseconds>
//     screens                    reports the visible widgets whose names end in "Screen"
//     screenshot <file>          the window's client area as PNG
//     close                      closes the window: the program ends
//   KESTOVA_TEST_DRIVER_REPORT   "ok <command>" per command, then "done"; or
//                                "fail <command>: <why>", after which the window is closed.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <windows.h>

namespace {

class TestDriver : public QObject
{
public:
    TestDriver()
    {
        QFile script(qEnvironmentVariable("KESTOVA_TEST_DRIVER_SCRIPT"));
        if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QString &line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty())
                    _commands << line.trimmed();
            }
        }
        _report(QStringLiteral("started commands=%1").arg(_commands.size()));
        _timer.setInterval(100);
        connect(&_timer, &QTimer::timeout, this, &TestDriver::_step);
        _timer.start();
    }

private:
    void _report(const QString &line)
    {
        QFile report(qEnvironmentVariable("KESTOVA_TEST_DRIVER_REPORT"));
        // Plain line feeds, as the test reads them (text mode would write CR LF here).
        if (report.open(QIODevice::Append))
            report.write((line + QLatin1Char('\n')).toUtf8());
    }

    static QWidget *_visible(const QString &name)
    {
        const auto widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (widget->objectName() == name && widget->isVisible() && widget->window()->isVisible())
                return widget;
        }
        return nullptr;
    }

    static QStringList _visibleScreens()
    {
        QStringList names;
        const auto widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (widget->objectName().endsWith(QLatin1String("Screen")) && widget->isVisible()
                && widget->window()->isVisible())
                names << widget->objectName();
        }
        names.sort();
        return names;
    }

    static HWND _topLevelWindow()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->objectName() == QLatin1String("engineView") && window->windowHandle())
                return GetAncestor(reinterpret_cast<HWND>(window->windowHandle()->winId()), GA_ROOT);
        }
        return nullptr;
    }

    // Whether the widget's middle lies inside every parent up to its window, so
    // that a click there reaches it (not clipped away by a scroll area's viewport).
    static bool _inSight(QWidget *widget)
    {
        QPoint point = widget->rect().center();
        for (QWidget *current = widget; current; current = current->parentWidget()) {
            if (!current->rect().contains(point))
                return false;
            if (current->isWindow())
                break;
            point = current->mapToParent(point);
        }
        return true;
    }

    // The widget's middle on the screen, in physical pixels.
    static POINT _screenPoint(QWidget *widget)
    {
        QWidget *window = widget->window();
        const QPoint inWindow = widget->mapTo(window, widget->rect().center());
        const qreal ratio = window->devicePixelRatioF();
        POINT point { LONG(inWindow.x() * ratio), LONG(inWindow.y() * ratio) };
        ClientToScreen(reinterpret_cast<HWND>(window->windowHandle()->winId()), &point);
        return point;
    }

    static void _click(POINT point)
    {
        const double width = GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
        const double height = GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
        const LONG left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const LONG top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        INPUT inputs[3] {};
        for (INPUT &input : inputs) {
            input.type = INPUT_MOUSE;
            input.mi.dx = LONG((point.x - left) * 65535.0 / width + 0.5);
            input.mi.dy = LONG((point.y - top) * 65535.0 / height + 0.5);
        }
        inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        SendInput(3, inputs, sizeof(INPUT));
    }

    static void _press(WORD key, bool shift)
    {
        std::vector<INPUT> inputs;
        const auto add = [&inputs](WORD vk, DWORD flags) {
            INPUT input {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = vk;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        };
        if (shift)
            add(VK_SHIFT, 0);
        add(key, 0);
        add(key, KEYEVENTF_KEYUP);
        if (shift)
            add(VK_SHIFT, KEYEVENTF_KEYUP);
        SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    }

    static void _type(const QString &text)
    {
        for (const QChar character : text) {
            const SHORT scan = character.unicode() < 0x80 ? VkKeyScanW(character.unicode()) : SHORT(-1);
            if (scan != -1) {
                _press(WORD(LOBYTE(scan)), (HIBYTE(scan) & 1) != 0);
                continue;
            }
            INPUT inputs[2] {};
            for (INPUT &input : inputs) {
                input.type = INPUT_KEYBOARD;
                input.ki.wScan = character.unicode();
                input.ki.dwFlags = KEYEVENTF_UNICODE;
            }
            inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
            SendInput(2, inputs, sizeof(INPUT));
        }
    }

    // One command; false while it still waits.
    bool _run(const QString &command, QString *failure)
    {
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString rest = command.section(QLatin1Char(' '), 1);
        const QString name = command.section(QLatin1Char(' '), 1, 1);
        const int seconds = command.section(QLatin1Char(' '), 2, 2).toInt();
        const qint64 limitMs = qint64(seconds > 0 ? seconds : 60) * 1000;

        if (verb == QLatin1String("wait") || verb == QLatin1String("gone")) {
            const bool present = _visible(name) != nullptr;
            if (present == (verb == QLatin1String("wait")))
                return true;
            if (_waited.elapsed() > limitMs)
                *failure = QStringLiteral("still %1 after %2 s")
                               .arg(present ? QStringLiteral("there") : QStringLiteral("missing"))
                               .arg(limitMs / 1000);
            return false;
        }
        if (verb == QLatin1String("landed")) {
            const QStringList screens = _visibleScreens();
            for (const QString &screen : screens) {
                if (screen != QLatin1String("splashScreen"))
                    return true;
            }
            if (_waited.elapsed() > qint64(name.toInt() > 0 ? name.toInt() : 60) * 1000)
                *failure = QStringLiteral("still on %1").arg(screens.join(QLatin1Char(',')));
            return false;
        }
        if (verb == QLatin1String("click")) {
            QWidget *widget = _visible(name);
            if (!widget) {
                *failure = QStringLiteral("no visible widget");
                return false;
            }
            if (widget->focusPolicy() == Qt::NoFocus) {
                if (auto *field = widget->findChild<QLineEdit *>(); field && field->isVisible())
                    widget = field;
            }
            // Out of sight below a scrolled form: scrolled to first, as a user
            // would, and clicked once it is drawn there.
            if (!_inSight(widget)) {
                for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
                    if (auto *area = qobject_cast<QScrollArea *>(parent))
                        area->ensureWidgetVisible(widget);
                }
                if (_waited.elapsed() > 5000)
                    *failure = QStringLiteral("out of sight, and no scrolling brings it into view");
                return false;
            }
            _click(_screenPoint(widget));
            return true;
        }
        if (verb == QLatin1String("type")) {
            _type(rest);
            return true;
        }
        if (verb == QLatin1String("key")) {
            const WORD key = name == QLatin1String("return") ? VK_RETURN
                : name == QLatin1String("tab")               ? VK_TAB
                : name == QLatin1String("escape")            ? VK_ESCAPE
                                                             : 0;
            if (!key) {
                *failure = QStringLiteral("unknown key");
                return false;
            }
            _press(key, false);
            return true;
        }
        if (verb == QLatin1String("pause"))
            return _waited.elapsed() >= name.toInt();
        if (verb == QLatin1String("screens")) {
            _report(QStringLiteral("screens %1").arg(_visibleScreens().join(QLatin1Char(','))));
            return true;
        }
        if (verb == QLatin1String("screenshot")) {
            HWND window = _topLevelWindow();
            const QPixmap shot
                = window ? QGuiApplication::primaryScreen()->grabWindow(WId(window)) : QPixmap();
            if (shot.isNull() || !shot.save(rest, "PNG")) {
                *failure = QStringLiteral("the window could not be grabbed to %1").arg(rest);
                return false;
            }
            _report(QStringLiteral("screenshot %1x%2 %3").arg(shot.width()).arg(shot.height()).arg(rest));
            return true;
        }
        if (verb == QLatin1String("close")) {
            if (HWND window = _topLevelWindow())
                PostMessageW(window, WM_CLOSE, 0, 0);
            return true;
        }
        *failure = QStringLiteral("unknown command");
        return false;
    }

    void _step()
    {
        if (_finished)
            return;
        if (_commands.isEmpty()) {
            _finished = true;
            _report(QStringLiteral("done"));
            return;
        }
        if (!_waited.isValid())
            _waited.start();
        QString failure;
        const QString command = _commands.first();
        if (_run(command, &failure)) {
            _report(QStringLiteral("ok %1").arg(command));
            _commands.removeFirst();
            _waited.invalidate();
            // Said at once: after "close" the program ends before the next turn.
            if (_commands.isEmpty()) {
                _finished = true;
                _report(QStringLiteral("done"));
            }
            return;
        }
        if (!failure.isEmpty()) {
            _finished = true;
            _report(QStringLiteral("fail %1: %2").arg(command, failure));
            if (HWND window = _topLevelWindow())
                PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }

    QStringList _commands;
    QTimer _timer;
    QElapsedTimer _waited;
    bool _finished = false;
};

class TestDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "test_driver.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("kestovatestdriver"), Qt::CaseInsensitive) == 0 ? new TestDriver
                                                                                         : nullptr;
    }
};

} // namespace

#include "test_driver.moc"
