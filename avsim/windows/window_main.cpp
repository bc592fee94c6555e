// The windowed form of the Windows stand-in game: a window of the game's class with the build
// marker of its executable's name in the title, which logs the keys and close requests it
// receives, opens an error pop-up AVSTANDIN_POPUP_MS milliseconds after its start when its
// environment asks for one and a menu on the key M, and ends on a close request or after three
// escapes. It speaks no game protocol; it is a test partner for
// running the monitors against a Windows program under Wine.

#include "avsim/windows/standin_log.h"
#include "game_interface/core/game_program.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kPopupClass = "AVSTANDINERROR";
constexpr UINT_PTR kPopupTimer = 1;
constexpr UINT kMenuCommand = 100;
constexpr int kEscapesToEnd = 3;
constexpr WPARAM kMenuKey = 'M';

HWND mainWindow = nullptr;
int escapes = 0;

void logf(const char* format, unsigned value) {
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    av::standin::logLine(line);
}

// Milliseconds from an environment variable; 0 when unset or not a number.
UINT delayFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    return text ? static_cast<UINT>(std::strtoul(text, nullptr, 10)) : 0;
}

// The build this executable stands for, named by its file name as the game's are.
std::string titleForExecutable() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const av::GameBuild& build : av::kGameBuilds) {
        if (name == build.executable)
            return "AVIORA stand-in " + std::string(build.titleMarker);
    }
    return "AVIORA stand-in";
}

LRESULT CALLBACK popupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        av::standin::logLine("popup closed");
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void openPopup() {
    const HWND popup =
        CreateWindowExA(WS_EX_DLGMODALFRAME, kPopupClass, "AVIORA error",
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 120, 120, 240, 100,
                        mainWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    av::standin::logLine(popup ? "popup opened" : "popup failed");
}

// A menu runs its own loop until it is dismissed; a close request never ends it.
void openMenu() {
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kMenuCommand, "Stand-in menu");
    av::standin::logLine("menu opened");
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, 60, 60, 0, mainWindow, nullptr);
    DestroyMenu(menu);
    av::standin::logLine("menu closed");
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        logf("keydown %u", static_cast<unsigned>(wParam));
        if (wParam == VK_ESCAPE && ++escapes >= kEscapesToEnd)
            PostQuitMessage(0);
        else if (wParam == kMenuKey)
            openMenu();
        return 0;
    case WM_CHAR:
        logf("char %u", static_cast<unsigned>(wParam));
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            av::standin::logLine("minimised");
        return 0;
    case WM_TIMER:
        KillTimer(window, wParam);
        if (wParam == kPopupTimer)
            openPopup();
        return 0;
    case WM_CLOSE:
        av::standin::logLine("close");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerClass(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    const std::string gameWindowClass(av::kGameWindowClass);
    if (!registerClass(gameWindowClass.c_str(), windowProc) ||
        !registerClass(kPopupClass, popupProc))
        return 1;
    const std::string title = titleForExecutable();
    mainWindow =
        CreateWindowExA(0, gameWindowClass.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 320,
                        240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!mainWindow)
        return 1;
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    std::string started = "started ";
    started += commandLine ? commandLine : "";
    av::standin::logLine(started.c_str());
    if (const UINT ms = delayFromEnvironment("AVSTANDIN_POPUP_MS"))
        SetTimer(mainWindow, kPopupTimer, ms, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    av::standin::logLine("ended");
    return 0;
}
