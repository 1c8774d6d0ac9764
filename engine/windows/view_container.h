#pragma once

#include <QPointer>
#include <QWidget>
#include <windows.h>

namespace engine::windows {

// The child window the Win32 host embeds: a plain Win32 window that holds the
// engine's view as an embedded Qt window, keeps it the size of its client area
// and hands it the keyboard focus. Made without a parent (under the message-only
// window) until the host adopts it.
class ViewContainer
{
public:
    ViewContainer(HINSTANCE module, int width, int height);
    ~ViewContainer();
    ViewContainer(const ViewContainer &) = delete;
    ViewContainer &operator=(const ViewContainer &) = delete;

    HWND window() const { return _window; }

    // Embeds `view` (a widget without a parent) as a native child of this window.
    // It stays hidden until show() is called.
    void embed(QWidget *view);
    void show();
    bool isShown() const { return _shown; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void _fitView();
    HWND _viewWindow() const;

    HWND _window = nullptr;
    QPointer<QWidget> _view;
    bool _shown = false;
};

} // namespace engine::windows
