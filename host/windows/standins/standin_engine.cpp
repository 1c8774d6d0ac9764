// Stand-in for the engine's host-embedding library: a view controller with a
// child window, a next-frame callback from a timer, messages it reports handled
// when told to, and font reloads, all written to a log that tests read.
//
// The scenario comes from the application's entry arguments:
//   --standin-fail=engine|view          the engine or its view cannot be made
//   --standin-handle=0x0002,0x0005      messages of the top-level window reported handled
//   --standin-after-frame=a,b,...       after the first frame: fontchange, dpichanged, resize, close
//   --standin-dpi=144                   the DPI every monitor reports (asked before the entry
//                                       arguments are handed over, so read from the command line)
// The log is the file named by KESTOVA_STANDIN_LOG, else kestova-standin.log in the
// working folder.

#define KESTOVA_ENGINE_BUILDING

#include "platform/kestova_engine.h"
#include "standin_report.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <set>
#include <shellapi.h>
#include <string>
#include <vector>

// The concrete type behind KestovaRegistrarRef. It carries the name it was requested under, which
// the registration report prints beside the plugin's own name, so a mix-up shows in the log.
struct KestovaRegistrar
{
    std::string pluginName;
};

// Registrars are held through unique_ptr, so the address of one handed out earlier stays valid
// when the vector grows.
struct KestovaEngine
{
    std::vector<std::unique_ptr<KestovaRegistrar>> registrars;
    // At most one callback waits here: setting another replaces it, and drawFrame clears it before
    // the call, so one setting gives one call.
    KestovaFrameCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
};

struct KestovaView
{
    HWND window = nullptr;
};

namespace {

// Filled once from the entry arguments. With the defaults nothing fails, no message is reported
// handled and nothing follows the first frame.
struct Scenario
{
    bool failEngine = false;
    bool failView = false;
    std::set<UINT> handledMessages;
    std::vector<std::string> afterFirstFrame;
};

} // namespace

// Owns the engine and the view, and either may be null while the controller exists. The view's
// window points back here through GWLP_USERDATA, so it must be gone before the controller is
// deleted.
struct KestovaViewController
{
    Scenario scenario;
    std::unique_ptr<KestovaEngine> engine;
    std::unique_ptr<KestovaView> view;
    // Becomes true at the first frame that had a callback waiting; frames without one leave it
    // false.
    bool firstFrameDrawn = false;
};

namespace {

constexpr wchar_t viewClassName[] = L"KestovaStandinView";
constexpr UINT_PTR frameTimer = 1;
constexpr UINT frameDelayMs = 40;

// Set by DllMain on load. The view class and window are created under this module because their
// window procedure lives in it.
HINSTANCE moduleInstance = nullptr;
// Raised by KestovaViewControllerCreate and lowered by KestovaViewControllerDestroy; 0 at process
// detach means that each controller was destroyed.
int liveControllers = 0;

std::string toUtf8(const wchar_t *text)
{
    if (!text || !*text)
        return {};
    // With length -1 the size counts the terminator: "ab" gives 3, so the string gets 2 characters
    // and the second call's terminator falls on the string's own. A failed conversion gives 0 and
    // ends as an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(std::size_t(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// Opens, appends and closes for each line, so no handle stays open between calls. If the file
// cannot be opened the line is dropped and the caller goes on.
void logLine(const std::string &line)
{
    wchar_t configured[1024];
    const DWORD length = GetEnvironmentVariableW(L"KESTOVA_STANDIN_LOG", configured, 1024);
    // The call returns 0 for an unset variable and the needed size for a path that does not fit;
    // both fall back to the default name.
    const wchar_t *path = length > 0 && length < 1024 ? configured : L"kestova-standin.log";
    // Append access without general write access puts each write at the end of the file, and the
    // sharing flags let others read or write it meanwhile.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Hex keeps any argument on one log line, whatever bytes it holds: "A" becomes 41, and an empty
// argument becomes "-" so that the field is not blank.
std::string hexOf(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned bytes keep the shift from giving a negative index for values of 0x80 and above.
    for (unsigned char byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0xF]);
    }
    return out.empty() ? "-" : out;
}

std::string messageName(UINT message)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", message);
    return text;
}

// Writes left, top, width and height, not the right and bottom edges: a RECT of 100, 50, 1700, 950
// gives "100,50,1600,900".
std::string rectText(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + ","
        + std::to_string(rect.right - rect.left) + "," + std::to_string(rect.bottom - rect.top);
}

// Empty parts are dropped, so "a,,b," gives "a" and "b", and an empty text gives no parts.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string part
            = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Arguments that match no option are ignored. A repeated fail or after-frame option replaces the
// earlier one, while repeated handle options add up.
Scenario scenarioFrom(const std::vector<std::string> &arguments)
{
    Scenario scenario;
    for (const std::string &argument : arguments) {
        const auto valueOf = [&](const std::string &option) -> const char * {
            return argument.rfind(option, 0) == 0 ? argument.c_str() + option.size() : nullptr;
        };
        if (const char *value = valueOf("--standin-fail=")) {
            scenario.failEngine = std::string(value) == "engine";
            scenario.failView = std::string(value) == "view";
        } else if (const char *value = valueOf("--standin-handle=")) {
            // Base 0 lets strtoul read the prefix, so 0x0005 and 5 name the same message.
            for (const std::string &code : split(value, ','))
                scenario.handledMessages.insert(UINT(std::strtoul(code.c_str(), nullptr, 0)));
        } else if (const char *value = valueOf("--standin-after-frame=")) {
            scenario.afterFirstFrame = split(value, ',');
        }
    }
    return scenario;
}

// What the window looks like now, in physical pixels: its outer rectangle, its
// client size and the view's rectangle inside the client area.
void logWindow(const char *when, HWND topLevel, HWND view)
{
    RECT window {};
    GetWindowRect(topLevel, &window);
    RECT client {};
    GetClientRect(topLevel, &client);
    RECT child {};
    GetWindowRect(view, &child);
    // Treats the RECT as two points and turns screen coordinates into client ones, so a view that
    // fills the client area reads 0,0 followed by the client size.
    MapWindowPoints(HWND_DESKTOP, topLevel, reinterpret_cast<POINT *>(&child), 2);
    logLine(std::string("window when=") + when + " visible=" + (IsWindowVisible(topLevel) ? "1" : "0")
            + " rect=" + rectText(window) + " client=" + rectText(client) + " view=" + rectText(child)
            + " view-parent-is-window=" + (GetParent(view) == topLevel ? "1" : "0")
            + " focus-on-view=" + (GetFocus() == view ? "1" : "0"));
}

// Runs the actions in their listed order. Sent messages are handled before the next step, so the
// window state logged after them shows their effect; a posted close waits until the message loop
// runs again.
void runAfterFirstFrame(KestovaViewController *controller, HWND topLevel)
{
    HWND view = controller->view->window;
    for (const std::string &action : controller->scenario.afterFirstFrame) {
        logLine("action " + action);
        if (action == "fontchange") {
            SendMessageW(topLevel, WM_FONTCHANGE, 0, 0);
        } else if (action == "dpichanged") {
            // The handler reads this local through lparam, which works because SendMessageW
            // returns only after the message is handled.
            RECT suggested { 100, 50, 100 + 1600, 50 + 900 };
            SendMessageW(topLevel, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
            logWindow("dpichanged", topLevel, view);
        } else if (action == "resize") {
            // The size is the outer one, frame included; SWP_NOMOVE makes the two zeros for the
            // position irrelevant.
            SetWindowPos(topLevel, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            logWindow("resized", topLevel, view);
        } else if (action == "close") {
            // Posted: a close handled right here would end the engine under its own feet.
            PostMessageW(topLevel, WM_CLOSE, 0, 0);
        }
    }
}

// Reached from the view's timer. It paints, logs whether the window is visible, runs the waiting
// callback, logs the window again and, the first time, starts the scenario's actions.
void drawFrame(KestovaViewController *controller)
{
    HWND view = controller->view->window;
    // Timers repeat until killed, and one redraw request is to give one frame.
    KillTimer(view, frameTimer);
    // RDW_UPDATENOW paints before returning, so the frame is on the view before the callback hears
    // of it.
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HWND topLevel = GetAncestor(view, GA_ROOT);
    KestovaEngine *engine = controller->engine.get();
    if (!engine || !engine->nextFrame) {
        logLine("frame drawn");
        return;
    }
    logLine(std::string("frame drawn window-visible-before-callback=")
            + (IsWindowVisible(topLevel) ? "1" : "0"));
    const KestovaFrameCallback callback = engine->nextFrame;
    // Cleared before the call so that a callback set from inside the callback is kept for the next
    // frame.
    engine->nextFrame = nullptr;
    callback(engine->nextFrameData);
    logWindow("after-first-frame", topLevel, view);
    if (!controller->firstFrameDrawn) {
        // Set before the actions run, so a frame drawn while they are under way does not start
        // them again.
        controller->firstFrameDrawn = true;
        runAfterFirstFrame(controller, topLevel);
    }
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null for messages that arrive during window creation, because the pointer is stored only
    // after CreateWindowExW returns.
    auto *controller = reinterpret_cast<KestovaViewController *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_TIMER:
        if (wparam == frameTimer && controller) {
            drawFrame(controller);
            return 0;
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also validates the dirty area; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(RGB(0x1B, 0x1A, 0x17));
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND createViewWindow(int width, int height, KestovaViewController *controller)
{
    // Shared by all controllers, as a class can be registered only once; after a failure it stays
    // false and the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW viewClass {};
        viewClass.lpfnWndProc = viewProcedure;
        viewClass.hInstance = moduleInstance;
        viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        viewClass.lpszClassName = viewClassName;
        registered = RegisterClassW(&viewClass) != 0;
    }
    // A child window needs a parent, and the host's window is not known here. HWND_MESSAGE keeps
    // the view off the screen until the host calls SetParent.
    HWND window = CreateWindowExW(0, viewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                                  height, HWND_MESSAGE, nullptr, moduleInstance, nullptr);
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    return window;
}

// Returns 0 when the option is absent or has no number, which KestovaMonitorGetDpi takes as not
// configured. If it is repeated, the last one counts.
UINT dpiFromCommandLine()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return 0;
    UINT dpi = 0;
    constexpr wchar_t option[] = L"--standin-dpi=";
    for (int i = 1; i < count; ++i) {
        if (std::wcsncmp(arguments[i], option, std::wcslen(option)) == 0)
            dpi = UINT(std::wcstoul(arguments[i] + std::wcslen(option), nullptr, 10));
    }
    LocalFree(arguments);
    return dpi;
}

// Looks the function up at run time, so the library still loads where shcore.dll or the function
// is absent; 96, the Windows default, then stands in.
UINT systemDpi(HMONITOR monitor)
{
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    UINT dpi = 0;
    if (shcore) {
        using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
        auto query = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        if (query && SUCCEEDED(query(monitor, 0, &x, &y)))
            dpi = x;
        FreeLibrary(shcore);
    }
    return dpi ? dpi : 96;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        moduleInstance = instance;
    else if (reason == DLL_PROCESS_DETACH)
        logLine("process detach live-controllers=" + std::to_string(liveControllers));
    return TRUE;
}

// Returns a controller even when the engine or view is missing, so callers must check the two
// getters. Null comes back only when the controller itself cannot be allocated.
KestovaViewControllerRef KestovaViewControllerCreate(int width, int height,
                                                     const KestovaEngineStartSettings *settings)
{
    auto *controller = new (std::nothrow) KestovaViewController;
    if (!controller)
        return nullptr;
    ++liveControllers;
    std::vector<std::string> arguments;
    // Copies the arguments, so nothing here depends on the caller's array after the call. Null
    // settings count as no arguments, and a null argument becomes an empty one.
    for (int i = 0; settings && i < settings->entrypointArgumentCount; ++i)
        arguments.emplace_back(settings->entrypointArguments[i] ? settings->entrypointArguments[i] : "");

    logLine("controller created width=" + std::to_string(width) + " height=" + std::to_string(height));
    if (settings) {
        logLine("settings assets=" + toUtf8(settings->assetsPath) + " icu=" + toUtf8(settings->icuDataPath)
                + " library=" + toUtf8(settings->applicationLibraryPath) + " entrypoint="
                + (settings->entrypoint && *settings->entrypoint ? settings->entrypoint : "(default)"));
    }
    logLine("arguments count=" + std::to_string(arguments.size()));
    for (std::size_t i = 0; i < arguments.size(); ++i)
        logLine("argument index=" + std::to_string(i) + " utf8=" + hexOf(arguments[i]));

    // Must come before the engine and view are made, since the scenario decides whether they are.
    controller->scenario = scenarioFrom(arguments);
    if (!controller->scenario.failEngine)
        controller->engine = std::make_unique<KestovaEngine>();
    if (!controller->scenario.failView) {
        if (HWND window = createViewWindow(width, height, controller)) {
            controller->view = std::make_unique<KestovaView>();
            controller->view->window = window;
        }
    }
    logLine(std::string("controller engine=") + (controller->engine ? "1" : "0")
            + " view=" + (controller->view ? "1" : "0"));
    return controller;
}

void KestovaViewControllerDestroy(KestovaViewControllerRef controller)
{
    if (!controller)
        return;
    // The view may already have gone with its parent window, hence the IsWindow test. A living one
    // is destroyed first, while its pointer to the controller is still good.
    if (controller->view && IsWindow(controller->view->window))
        DestroyWindow(controller->view->window);
    delete controller;
    --liveControllers;
    logLine("controller destroyed");
}

// The pointer is borrowed: the controller keeps ownership, and it ends with
// KestovaViewControllerDestroy.
KestovaEngineRef KestovaViewControllerGetEngine(KestovaViewControllerRef controller)
{
    return controller ? controller->engine.get() : nullptr;
}

KestovaViewRef KestovaViewControllerGetView(KestovaViewControllerRef controller)
{
    return controller ? controller->view.get() : nullptr;
}

void KestovaViewControllerForceRedraw(KestovaViewControllerRef controller)
{
    logLine("redraw forced");
    // Only starts the timer, so the frame callback runs later from the message loop and not inside
    // this call. Calling again before it fires restarts the same timer, which still gives one
    // frame.
    if (controller && controller->view)
        SetTimer(controller->view->window, frameTimer, frameDelayMs, nullptr);
}

// The scenario's list decides the answer for any message, while only the messages in the switch
// are logged. With --standin-handle=0x0005, WM_SIZE returns TRUE with result 0, and the others
// return FALSE with the result untouched.
BOOL KestovaViewControllerOfferWindowMessage(KestovaViewControllerRef controller, HWND, UINT message,
                                             WPARAM wparam, LPARAM, LRESULT *result)
{
    if (!controller)
        return FALSE;
    const bool handled = controller->scenario.handledMessages.count(message) > 0;
    switch (message) {
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_FONTCHANGE:
    case WM_DPICHANGED:
        logLine("offer message=" + messageName(message) + " handled=" + (handled ? "1" : "0"));
        break;
    case WM_SHOWWINDOW:
        // Tells when the window was shown or hidden.
        logLine("offer message=" + messageName(message) + " handled=" + (handled ? "1" : "0")
                + " shown=" + (wparam ? "1" : "0"));
        break;
    default:
        break;
    }
    if (handled && result)
        *result = 0;
    return handled ? TRUE : FALSE;
}

HWND KestovaViewGetWindow(KestovaViewRef view)
{
    return view ? view->window : nullptr;
}

// Each request makes a new registrar, even for a repeated name. The engine owns it, so it must not
// be used after the engine is gone.
KestovaRegistrarRef KestovaEngineGetRegistrar(KestovaEngineRef engine, const char *pluginName)
{
    if (!engine)
        return nullptr;
    const std::string name = pluginName ? pluginName : "";
    logLine("registrar requested plugin=" + name);
    engine->registrars.push_back(std::make_unique<KestovaRegistrar>(KestovaRegistrar { name }));
    return engine->registrars.back().get();
}

// Does not ask for a frame; the callback waits until a timer started by
// KestovaViewControllerForceRedraw fires.
void KestovaEngineSetNextFrameCallback(KestovaEngineRef engine, KestovaFrameCallback callback, void *userData)
{
    if (!engine)
        return;
    logLine("next frame callback set");
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
}

void KestovaEngineReloadSystemFonts(KestovaEngineRef engine)
{
    if (engine)
        logLine("fonts reloaded");
}

// A configured DPI wins over the monitor's real one, so a test can get the same scaling on any
// machine.
UINT KestovaMonitorGetDpi(HMONITOR monitor)
{
    const UINT configured = dpiFromCommandLine();
    const UINT dpi = configured ? configured : systemDpi(monitor);
    logLine("monitor dpi=" + std::to_string(dpi));
    return dpi;
}

void KestovaRebindOutputStreams(void)
{
    logLine("output streams rebound");
}

// Logs the name the plugin gives for itself and the name in its registrar; for a correct pairing
// the two match.
void KestovaStandinReportRegistration(const char *pluginName, KestovaRegistrarRef registrar)
{
    logLine(std::string("plugin registered plugin=") + (pluginName ? pluginName : "")
            + " registrar=" + (registrar ? registrar->pluginName : std::string("(none)")));
}

} // extern "C"
