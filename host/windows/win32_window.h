#pragma once

#include <string>
#include <windows.h>

// Base of the host's top-level window: registers the window class once per
// process, creates a DPI-scaled window that stays hidden until shown, routes its
// messages to a virtual handler, follows resizing, activation, DPI and theme
// changes, and keeps one embedded child filling the client area.
class Win32Window
{
public:
    struct Point
    {
        int x;
        int y;
    };
    struct Size
    {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Origin and outer size in logical pixels, scaled by the DPI of the monitor that
    // holds the origin. True when the window exists and OnWindowCreated agreed.
    bool Create(const std::wstring &title, const Point &origin, const Size &size);
    // Shows the window; true when it was already visible.
    bool Show();
    void Destroy();
    void SetChildWindow(HWND child);
    RECT ClientRect() const;
    void SetQuitWhenClosed(bool quitWhenClosed);

    HWND WindowHandle() const { return _window; }
    // Why the last Create failed, for the user; empty after a successful one.
    const std::string &FailureReason() const { return _failureReason; }

    // Window objects alive in this process.
    static int LiveWindowCount() { return _liveWindowCount; }

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Runs at the end of a successful creation; false fails Create.
    virtual bool OnWindowCreated();
    // Runs whenever the window goes away (and on every Destroy).
    virtual void OnWindowDestroyed();

    void SetFailureReason(std::string reason) { _failureReason = std::move(reason); }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    static int _liveWindowCount;

    bool _quitOnClose = false;
    HWND _window = nullptr;
    HWND _child = nullptr;
    // Set while Create removes the window it held: that destruction is no close.
    bool _replacingWindow = false;
    std::string _failureReason;
};
