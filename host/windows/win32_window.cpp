#include "win32_window.h"

#include "host/core/dpi_scaling.h"
#include "platform/kestova_engine.h"

#include <dwmapi.h>

namespace {

constexpr wchar_t windowClassName[] = L"KestovaHostWindow";
constexpr int appIconResource = 101;
// Not in older SDK headers: asks the desktop window manager for a dark title bar.
constexpr DWORD useImmersiveDarkModeAttribute = 20;

// The window class, registered the first time a window is created and
// unregistered when the last window object of the process is gone.
class WindowClassRegistrar
{
public:
    static WindowClassRegistrar &instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t *ensureRegistered(WNDPROC procedure)
    {
        if (!_registered) {
            WNDCLASSW windowClass {};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = procedure;
            windowClass.cbClsExtra = 0;
            windowClass.cbWndExtra = 0;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(appIconResource));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.hbrBackground = nullptr;
            windowClass.lpszMenuName = nullptr;
            windowClass.lpszClassName = windowClassName;
            // A failed registration shows as a failed CreateWindowExW.
            RegisterClassW(&windowClass);
            _registered = true;
        }
        return windowClassName;
    }

    void unregister()
    {
        UnregisterClassW(windowClassName, nullptr);
        _registered = false;
    }

private:
    bool _registered = false;
};

// Windows 10 before 1607 only scales the frame of a per-monitor aware window when
// asked; later systems lack nothing when the function is gone.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

// A dark title bar when the user chose dark apps; a value that cannot be read
// leaves the title bar as the system draws it.
void ApplyTitleBarTheme(HWND window)
{
    DWORD appsUseLightTheme = 0;
    DWORD size = sizeof(appsUseLightTheme);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &appsUseLightTheme, &size);
    if (status != ERROR_SUCCESS)
        return;
    const BOOL dark = appsUseLightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, useImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

} // namespace

int Win32Window::_liveWindowCount = 0;

Win32Window::Win32Window()
{
    ++_liveWindowCount;
}

Win32Window::~Win32Window()
{
    --_liveWindowCount;
    Destroy();
}

bool Win32Window::Create(const std::wstring &title, const Point &origin, const Size &size)
{
    _failureReason.clear();
    // Removing the window held so far is part of making the new one, not a close
    // by the user, so it must not end the program.
    _replacingWindow = true;
    Destroy();
    _replacingWindow = false;

    const wchar_t *className
        = WindowClassRegistrar::instance().ensureRegistered(&Win32Window::WindowProcedure);

    const POINT target { origin.x, origin.y };
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const hostcore::PhysicalGeometry geometry
        = hostcore::scaleToDpi(origin.x, origin.y, size.width, size.height, KestovaMonitorGetDpi(monitor));

    HWND window
        = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, geometry.x, geometry.y,
                          geometry.width, geometry.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        _failureReason
            = "the window could not be created (system error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    ApplyTitleBarTheme(window);
    return OnWindowCreated();
}

bool Win32Window::Show()
{
    return ShowWindow(_window, SW_SHOWNORMAL) != FALSE;
}

void Win32Window::Destroy()
{
    OnWindowDestroyed();
    if (_window) {
        DestroyWindow(_window);
        _window = nullptr;
    }
    // The child went with the window; its handle may soon name another window.
    _child = nullptr;
    if (_liveWindowCount == 0)
        WindowClassRegistrar::instance().unregister();
}

void Win32Window::SetChildWindow(HWND child)
{
    _child = child;
    SetParent(child, _window);
    const RECT frame = ClientRect();
    MoveWindow(child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(child);
}

RECT Win32Window::ClientRect() const
{
    RECT frame {};
    GetClientRect(_window, &frame);
    return frame;
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed)
{
    _quitOnClose = quitWhenClosed;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        if (self)
            self->_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        _window = nullptr;
        Destroy();
        if (_quitOnClose && !_replacingWindow)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (_child) {
            const RECT frame = ClientRect();
            MoveWindow(_child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                       TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (_child)
            SetFocus(_child);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() { }
