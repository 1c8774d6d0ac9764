// The Windows host: starts the engine on the application library in data\ inside
// one window and runs the message loop until that window is closed. Exit code 0
// after a normal close, 1 when the window or the engine could not be started.

#include "engine_project.h"
#include "host/core/utf16_text.h"
#include "host_window.h"
#include "platform/kestova_engine.h"

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// A console of our own for a program started under a debugger without one.
void AttachDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio(true);
    KestovaRebindOutputStreams();
}

// The program's arguments without its name, as UTF-8; one that is not valid
// UTF-16 becomes an empty text in its place.
std::vector<std::string> CommandLineArgumentsUtf8()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::u16string> commandLine;
    commandLine.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        commandLine.emplace_back(split[i], split[i] + std::wcslen(split[i]));
    LocalFree(split);
    return hostcore::argumentsFromUtf16(commandLine);
}

std::wstring toWide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

// A failed start must say why: to standard error (a redirected one, or the console
// the program was started from) and to an attached debugger.
void ReportStartFailure(const std::string &reason)
{
    const std::string line
        = "kestova could not start: " + (reason.empty() ? std::string("unknown cause") : reason);
    OutputDebugStringW((toWide(line) + L"\n").c_str());

    HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if ((standardError == nullptr || standardError == INVALID_HANDLE_VALUE) && GetConsoleWindow()) {
        // Attached to the parent's console, but a GUI program gets no standard handles of its own.
        HANDLE console
            = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            const std::wstring text = L"\n" + toWide(line) + L"\n";
            DWORD written = 0;
            WriteConsoleW(console, text.c_str(), DWORD(text.size()), &written, nullptr);
            CloseHandle(console);
        }
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Started from a console: write there. Under a debugger without one: make one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        AttachDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::fromDataFolder(L"data");
    project.entrypointArguments = CommandLineArgumentsUtf8();

    int exitCode = 0;
    {
        HostWindow window(project);
        if (!window.Create(L"kestova", Win32Window::Point { 10, 10 }, Win32Window::Size { 1280, 720 })) {
            ReportStartFailure(window.FailureReason());
            exitCode = 1;
        } else {
            window.SetQuitWhenClosed(true);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            CoUninitialize();
            exitCode = 0;
        }
    }
    return exitCode;
}
