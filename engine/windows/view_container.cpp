/*
 * Wraps a plain Win32 window around a Qt widget so that the two move and take focus as one. The
 * calls go in order: construct, embed, show. The window procedure is static and finds its object
 * through the pointer kept in the window's user data; without that pointer, messages get the
 * default handling.
 */
#include "view_container.h"

#include <QWindow>

namespace engine::windows {

namespace {

constexpr wchar_t className[] = L"KestovaEngineViewContainer";

void registerClass(HINSTANCE module, WNDPROC procedure)
{
    WNDCLASSW existing {};
    // A class can be registered once per module, so a second container reuses the first one's.
    if (GetClassInfoW(module, className, &existing))
        return;
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // No background brush: the view covers the whole client area, and erasing
    // first would flash before each of its frames.
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
}

} // namespace

ViewContainer::ViewContainer(HINSTANCE module, int width, int height)
{
    registerClass(module, &ViewContainer::procedure);
    _window = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                              0, qMax(width, 0), qMax(height, 0), HWND_MESSAGE, nullptr, module, nullptr);
    // Messages sent during creation arrive before this pointer is set and take the default path.
    if (_window)
        SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ViewContainer::~ViewContainer()
{
    // Destroying a parent window destroys its children too, so the handle may already be dead. The
    // pointer is cleared first because DestroyWindow sends messages that must not reach an object
    // being destroyed.
    if (_window && IsWindow(_window)) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
        DestroyWindow(_window);
    }
}

void ViewContainer::embed(QWidget *view)
{
    _view = view;
    if (!view || !_window)
        return;
    // Qt makes the view's native window a child of this one, never a window of its own.
    view->setProperty("_q_embedded_native_parent_handle", QVariant::fromValue(WId(_window)));
    view->setWindowFlags(Qt::FramelessWindowHint);
    // Asking for the id forces the native window into being, so the parent property and the flags
    // must be set before it.
    view->winId();
    _fitView();
}

void ViewContainer::show()
{
    if (!_view)
        return;
    _shown = true;
    _view->show();
    _fitView();
}

HWND ViewContainer::_viewWindow() const
{
    if (!_view || !_view->windowHandle())
        return nullptr;
    return reinterpret_cast<HWND>(_view->windowHandle()->winId());
}

void ViewContainer::_fitView()
{
    HWND view = _viewWindow();
    if (!view)
        return;
    // A client area of 800 by 600 gives the view 800 by 600 at the origin.
    RECT client {};
    GetClientRect(_window, &client);
    // Physical pixels: Qt takes the new size from the native window itself.
    MoveWindow(view, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

LRESULT CALLBACK ViewContainer::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *container = reinterpret_cast<ViewContainer *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (container) {
        switch (message) {
        case WM_SIZE:
            container->_fitView();
            return 0;
        case WM_SETFOCUS:
            if (HWND view = container->_viewWindow()) {
                SetFocus(view);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace engine::windows
