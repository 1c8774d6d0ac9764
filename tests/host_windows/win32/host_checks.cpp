// The tests' probe of the Windows host, run under wine. It prints what it finds as
// "key=value" lines; the tests on the Linux side decide what is right.
//   host_checks version <file>            the version block, icon group 101 and manifest of <file>
//   host_checks launch <program> <tail>   starts <program> with the command line tail given
//                                         (\uXXXX stands for any UTF-16 unit) and prints its exit code
//   host_checks firstframe <program>      starts <program> and prints the milliseconds until its
//                                         host window is visible (shown with the engine's first
//                                         frame), then closes that window and prints the exit code
//   host_checks utf16                     the host's conversion beside the system's, case by case
//   host_checks window                    the window base's behaviour

#include "host/core/utf16_text.h"
#include "win32_window.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

// Every finding leaves through here as one line. Flushing at once matters because stdout to a pipe
// is buffered: lines already printed survive if a later step crashes or hangs.
void print(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string toUtf8(const std::wstring &text)
{
    // The system call fails for a length of zero, so an empty text is answered before it.
    if (text.empty())
        return {};
    // The first call only measures and the second fills. With flags 0 an unpaired surrogate is
    // replaced instead of failing the call, unlike in systemUtf8 below.
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string hexOf(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes.
    for (unsigned char byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0xF]);
    }
    // A dash stands for no bytes, so the key still has a visible value; the text "a" gives "61".
    return out.empty() ? "-" : out;
}

std::string rectText(const RECT &rect)
{
    // Prints left, top, width and height. RECT's right and bottom are exclusive, so 10,10 to
    // 1290,730 gives "10,10,1280,720".
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + ","
        + std::to_string(rect.right - rect.left) + "," + std::to_string(rect.bottom - rect.top);
}

// ---- version block, icon group, manifest

int checkVersion(const wchar_t *path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        print("version-block=missing");
        return 1;
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) {
        print("version-block=unreadable");
        return 1;
    }
    void *value = nullptr;
    UINT length = 0;
    // The query hands back a pointer into block, not a copy, so block must outlive each use of
    // value.
    if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
        const auto numbers = [](DWORD high, DWORD low) {
            return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "."
                + std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
        };
        print("fixed-file-version=" + numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
        print("fixed-product-version=" + numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    }
    // Four bytes are one pair of language and code page; only the first pair is printed, even if
    // the block lists more.
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const auto *translation = static_cast<const WORD *>(value);
        char text[32];
        std::snprintf(text, sizeof text, "%04x-%04x", translation[0], translation[1]);
        print(std::string("translation=") + text);
    }
    for (const wchar_t *name :
         { L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
           L"OriginalFilename", L"ProductName", L"ProductVersion" }) {
        // The table key is fixed and not taken from the translation printed above, so strings
        // stored under another language or code page are reported as missing.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        if (VerQueryValueW(block.data(), query.c_str(), &value, &length) && length > 0)
            print("string " + toUtf8(name) + "=" + toUtf8(static_cast<const wchar_t *>(value)));
        else
            print("string " + toUtf8(name) + " missing");
    }

    // Mapped as data only: none of the file's code runs and its imports are not loaded.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        print("resources=unreadable");
        return 1;
    }
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON)) {
        const auto *group = static_cast<const unsigned char *>(LockResource(LoadResource(module, found)));
        // The group header is three WORDs, with the image count last, at offset 4.
        const WORD count = *reinterpret_cast<const WORD *>(group + 4);
        print("icon-group-101 images=" + std::to_string(count));
        for (WORD i = 0; i < count; ++i) {
            // Entries of 14 bytes follow the 6-byte header, so the third one (i = 2) starts at 6 +
            // 28 = 34.
            const unsigned char *entry = group + 6 + 14 * i;
            // One byte cannot hold 256, so the format stores that size as 0.
            const int width = entry[0] ? entry[0] : 256;
            const int height = entry[1] ? entry[1] : 256;
            const WORD bits = *reinterpret_cast<const WORD *>(entry + 6);
            // The entry holds no pixels, only the id of the RT_ICON resource that does.
            const WORD id = *reinterpret_cast<const WORD *>(entry + 12);
            // The image itself must be one the system can turn into an icon.
            bool loads = false;
            if (HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON)) {
                auto *bytes = static_cast<BYTE *>(LockResource(LoadResource(module, image)));
                if (HICON icon = CreateIconFromResourceEx(bytes, SizeofResource(module, image), TRUE,
                                                          0x00030000, width, height, 0)) {
                    loads = true;
                    // The icon was created only to prove that it can be, so it is released at
                    // once.
                    DestroyIcon(icon);
                }
            }
            print("icon " + std::to_string(width) + "x" + std::to_string(height)
                  + " bits=" + std::to_string(bits) + " loads=" + (loads ? "1" : "0"));
        }
    } else {
        print("icon-group-101 missing");
    }
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const auto *text = static_cast<const char *>(LockResource(LoadResource(module, found)));
        // Resource data has no terminating zero, so the length must come from the resource itself.
        std::string manifest(text, SizeofResource(module, found));
        // Line breaks become blanks to keep the manifest on one key=value line.
        for (char &c : manifest) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
        print("manifest=" + manifest);
    } else {
        print("manifest missing");
    }
    // The resource pointers above end with the module; the manifest was copied before. Missing
    // icons or a missing manifest are findings, so the result is still 0.
    FreeLibrary(module);
    return 0;
}

// ---- starting the program with a command line the Linux side cannot pass

std::wstring unescaped(const std::wstring &text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 5 < text.size() + 0 && text[i + 1] == L'u') {
            // wchar_t is one UTF-16 unit on Windows, so an unpaired surrogate can be passed on
            // too.
            out.push_back(wchar_t(std::wcstoul(text.substr(i + 2, 4).c_str(), nullptr, 16)));
            i += 5;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Waits up to a minute for the started process to end (ends it otherwise), closes its
// handles, and tells whether it ended by itself and with what exit code.
std::pair<bool, DWORD> endOf(const PROCESS_INFORMATION &process)
{
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 0;
    // Read before any termination, so a process that ran out of time reports the system's
    // still-active code 259, not 99. The first member of the pair tells the two cases apart.
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return { waited == WAIT_OBJECT_0, exitCode };
}

int launch(const wchar_t *program, const wchar_t *tail)
{
    // The quotes keep a program path with blanks in one piece. The tail is added without quoting,
    // so the started program's own parsing of quotes is what gets exercised.
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + unescaped(tail);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // CreateProcessW may write into the command line, so it gets a modifiable buffer, never a
    // literal.
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        print("launched=0 error=" + std::to_string(GetLastError()));
        return 1;
    }
    const auto [finished, exitCode] = endOf(process);
    print("launched=1 finished=" + std::string(finished ? "1" : "0") + " exit=" + std::to_string(exitCode));
    // The program's own exit code is only printed; this mode fails only when the process cannot be
    // started.
    return 0;
}

// Carries the request into the EnumWindows callback and the answer out: processId is set
// beforehand, and window stays null until a match is found.
struct ProcessWindow
{
    DWORD processId = 0;
    HWND window = nullptr;
};

BOOL CALLBACK findVisibleHostWindow(HWND window, LPARAM data)
{
    auto *wanted = reinterpret_cast<ProcessWindow *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The process check keeps out another running instance, whose window has the same class name.
    if (owner == wanted->processId && std::wstring(name) == L"KestovaHostWindow" && IsWindowVisible(window)) {
        wanted->window = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

int firstFrame(const wchar_t *program)
{
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    LARGE_INTEGER frequency {};
    LARGE_INTEGER started {};
    QueryPerformanceFrequency(&frequency);
    // The clock starts before the process is created, so loading the program counts in the result.
    QueryPerformanceCounter(&started);
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        print("launched=0 error=" + std::to_string(GetLastError()));
        return 1;
    }
    const auto elapsedMs = [&] {
        LARGE_INTEGER now {};
        QueryPerformanceCounter(&now);
        // Ticks become milliseconds: 2,500,000 ticks at 10,000,000 per second give 250.0.
        return double(now.QuadPart - started.QuadPart) * 1000.0 / double(frequency.QuadPart);
    };
    ProcessWindow found { process.dwProcessId, nullptr };
    // Stays -1 and is printed as "-1.0" if no window appears before the process ends or the two
    // minutes are over.
    double shownMs = -1;
    while (elapsedMs() < 120000) {
        EnumWindows(&findVisibleHostWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window) {
            shownMs = elapsedMs();
            break;
        }
        // The wait of 1 ms serves both as the pause between polls and as the check for a process
        // that ended early.
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    // Posted, not sent, so the probe does not block inside the other process. With no window found
    // nothing asks the program to close, and endOf ends it after its own wait.
    if (found.window)
        PostMessageW(found.window, WM_CLOSE, 0, 0);
    const auto [finished, exitCode] = endOf(process);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f", shownMs);
    print("firstframe_ms=" + std::string(shown) + " finished=" + std::string(finished ? "1" : "0")
          + " exit=" + std::to_string(exitCode));
    return 0;
}

// ---- the host's strict conversion beside the system's

// The system's strict conversion: no output at all for invalid UTF-16.
std::string systemUtf8(const std::wstring &text)
{
    // Length -1 makes the count include the terminating zero, so a size of 1 is an empty text and
    // 0 a failure; both give an empty result.
    const int size
        = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    // Leaves out the terminator: a, the pair and z measure 1 + 4 + 1 + 1 = 7, so out gets 6 bytes.
    // The second call passes the length explicitly and therefore writes no zero.
    std::string out(std::size_t(size - 1), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()), out.data(),
                            size - 1, nullptr, nullptr)
        == 0)
        return {};
    return out;
}

int compareUtf16()
{
    const struct
    {
        const char *name;
        std::wstring text;
    } cases[] = {
        { "empty", L"" },
        { "ascii", L"hello world" },
        { "arabic", L"\u0645\u0631\u062D\u0628\u0627" },
        { "kurdish", L"\u0633\u06B5\u0627\u0648 \u06A9\u0648\u0631\u062F\u0633\u062A\u0627\u0646" },
        { "pair", L"a\xD83D\xDE00z" },
        { "lone-high", L"a\xD800z" },
        { "lone-low", L"a\xDC00z" },
        { "high-at-end", L"abc\xDBFF" },
        { "reversed-pair", L"\xDE00\xD83D" },
    };
    for (const auto &testCase : cases) {
        // Copies unit by unit without interpreting, which holds because wchar_t has 16 bits here;
        // invalid sequences reach the host's conversion unchanged.
        const std::string core
            = hostcore::utf16ToUtf8(std::u16string(testCase.text.begin(), testCase.text.end()));
        // Both results are printed even when they differ; nothing here compares them.
        print(std::string("utf16 case=") + testCase.name + " core=" + hexOf(core)
              + " system=" + hexOf(systemUtf8(testCase.text)));
    }
    return 0;
}

// ---- the window base

class ProbeWindow : public Win32Window
{
public:
    int createdHooks = 0;
    int destroyedHooks = 0;

protected:
    bool OnWindowCreated() override
    {
        // Counted before the base runs, so the count shows that the hook was called even if the
        // base then reports failure.
        ++createdHooks;
        return Win32Window::OnWindowCreated();
    }
    void OnWindowDestroyed() override
    {
        ++destroyedHooks;
        Win32Window::OnWindowDestroyed();
    }
};

// Takes a waiting quit message off the queue: its exit code, or -1 when none was posted.
int takeQuitMessage()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return int(message.wParam);
        // Other waiting messages are delivered on the way, so windows see them before the quit
        // message is reported.
        DispatchMessageW(&message);
    }
    return -1;
}

bool classRegistered(const std::wstring &name)
{
    WNDCLASSEXW info {};
    // The size must be filled in before the call; the system uses it to recognise the structure.
    info.cbSize = sizeof info;
    return GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &info) != FALSE;
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}

// The steps share one window and build on each other: results without a child come before
// SetChildWindow, and the quit flag set for the second Create is still in force when the window is
// closed at the end.
int checkWindow()
{
    // Kept outside the block because the class is looked up again after the last window object is
    // gone.
    std::wstring className;
    {
        ProbeWindow window;
        const bool created = window.Create(L"probe", { 10, 10 }, { 1280, 720 });
        HWND first = window.WindowHandle();
        wchar_t name[256] = {};
        GetClassNameW(first, name, 256);
        className = name;
        RECT outer {};
        GetWindowRect(first, &outer);
        print("created=" + flag(created) + " rect=" + rectText(outer));
        print("hidden-after-create=" + flag(!IsWindowVisible(first)));
        print("created-hooks=" + std::to_string(window.createdHooks));
        // Separate statements fix which call is first; within one expression the order would not
        // be certain.
        const bool firstShow = window.Show();
        const bool secondShow = window.Show();
        print("show-returns-first=" + flag(firstShow) + " second=" + flag(secondShow));

        // SendMessageW returns the window procedure's own result, which a posted message could not
        // give.
        print("size-result-without-child=" + std::to_string(SendMessageW(first, WM_SIZE, 0, 0)));
        print("activate-result-without-child="
              + std::to_string(SendMessageW(first, WM_ACTIVATE, WA_ACTIVE, 0)));

        // A second Create on the same object with quit-on-close already set.
        window.SetQuitWhenClosed(true);
        // Taken just before the second Create, so only a hook that runs during it counts.
        const int hooksBefore = window.destroyedHooks;
        const bool recreated = window.Create(L"probe", { 10, 10 }, { 1280, 720 });
        print("recreated=" + flag(recreated) + " first-window-gone=" + flag(!IsWindow(first))
              + " destroyed-hook-ran=" + flag(window.destroyedHooks > hooksBefore)
              + " new-window=" + flag(window.WindowHandle() && window.WindowHandle() != first));
        // Prints -1 if replacing the window posted no quit message. The call also empties the
        // queue, so the later quit checks start clean.
        print("recreate-quit=" + std::to_string(takeQuitMessage()));
        print("class-registered-after-recreate=" + flag(classRegistered(className)));

        // The embedded child follows the client area.
        HWND second = window.WindowHandle();
        // Starts at 10x10 under the message-only parent, so a matching parent and size below can
        // only come from the host window adopting and resizing it.
        HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        window.SetChildWindow(child);
        // 900x600 is the outer size; the child is compared with the client area, which is what
        // remains inside the frame.
        SetWindowPos(second, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client = window.ClientRect();
        RECT childRect {};
        GetWindowRect(child, &childRect);
        // Brings the child's screen rectangle into the window's client coordinates, where the
        // client area starts at 0,0. The 2 treats the RECT as two points.
        MapWindowPoints(HWND_DESKTOP, second, reinterpret_cast<POINT *>(&childRect), 2);
        print("child-parent-is-window=" + flag(GetParent(child) == second) + " client=" + rectText(client)
              + " child=" + rectText(childRect));

        // A DPI change moves the window to the rectangle the system suggests.
        RECT suggested { 40, 30, 40 + 1000, 30 + 700 };
        // The message carries a pointer to a local RECT, which is valid because SendMessageW
        // returns only after the window has handled it.
        SendMessageW(second, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        RECT afterDpi {};
        GetWindowRect(second, &afterDpi);
        print("dpi-changed-rect=" + rectText(afterDpi));

        // A second window object: the class stays while any object lives.
        {
            ProbeWindow other;
            // Printed before other.Create, so it shows whether an object counts before it has a
            // window.
            print("live-window-count=" + std::to_string(Win32Window::LiveWindowCount()));
            other.Create(L"other", { 10, 10 }, { 200, 100 });
            // SetQuitWhenClosed was called on window, not on other, so this close tests an object
            // without the flag.
            SendMessageW(other.WindowHandle(), WM_CLOSE, 0, 0);
            print("close-without-flag-quit=" + std::to_string(takeQuitMessage()));
        }
        // At this point other is destroyed and only window still lives.
        print("class-registered-while-one-object-lives=" + flag(classRegistered(className)));

        // The user closes the window: the quit message with code 0.
        SendMessageW(second, WM_CLOSE, 0, 0);
        print("user-close-window-gone=" + flag(!IsWindow(second))
              + " handle-cleared=" + flag(!window.WindowHandle()));
        print("user-close-quit=" + std::to_string(takeQuitMessage()));
    }
    // The block has ended, so window's destructor has run before the last two lines are printed.
    print("live-window-count-at-end=" + std::to_string(Win32Window::LiveWindowCount()));
    print("class-registered-after-last-object=" + flag(classRegistered(className)));
    return 0;
}

} // namespace

// A mode with too few arguments falls through to the usage line and exit code 2, apart from the 1
// that a mode returns when it cannot do its work.
int wmain(int argc, wchar_t **argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"version" && argc > 2)
        return checkVersion(argv[2]);
    if (mode == L"launch" && argc > 3)
        return launch(argv[2], argv[3]);
    if (mode == L"firstframe" && argc > 2)
        return firstFrame(argv[2]);
    if (mode == L"utf16")
        return compareUtf16();
    if (mode == L"window")
        return checkWindow();
    print("usage: host_checks version <file> | launch <program> <tail> | firstframe <program> | utf16 | "
          "window [--standin-dpi=N]");
    return 2;
}
