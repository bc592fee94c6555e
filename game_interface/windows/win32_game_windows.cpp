#include "game_interface/windows/win32_game_windows.h"

#include "game_interface/core/game_server_window.h"
#include "game_interface/windows/process_start.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace av {

namespace {

HWND handle(WindowId window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

WindowId idOf(HWND window) {
    return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window));
}

// Class names and titles are read into 256 characters, as the window system bounds them.
std::string className(HWND window) {
    std::array<char, kWindowTextLimit + 1> text{};
    const int length = GetClassNameA(window, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string title(HWND window) {
    std::array<char, kWindowTextLimit + 1> text{};
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> desktopWindows() {
    std::vector<HWND> list;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

bool isConsoleClass(std::string_view name) {
    return name == kConsoleWindowClass || name == kWineConsoleWindowClass;
}

ProcessId processOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return static_cast<ProcessId>(processId);
}

TopLevelWindow describe(HWND window) {
    TopLevelWindow described;
    described.id = idOf(window);
    described.parent = idOf(GetWindow(window, GW_OWNER));
    described.processId = processOf(window);
    described.className = className(window);
    if (described.className == kWineConsoleWindowClass)
        described.className = kConsoleWindowClass;
    described.title = title(window);
    described.shown = IsWindowVisible(window) || IsIconic(window);
    return described;
}

bool post(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window != kNoWindow && PostMessageA(handle(window), message, wParam, lParam);
}

// The lParam of a key message: one repeat and the key's scan code; a key-up also says the key
// was down and is being released.
LPARAM keyParameter(UINT virtualKey, bool release) {
    const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    LPARAM parameter = 1 | static_cast<LPARAM>((scanCode & 0xffu) << 16);
    if (release)
        parameter |= static_cast<LPARAM>(3u << 30);
    return parameter;
}

// A console takes a typed character from the key press (Wine's console host ignores a lone
// character message, Escape included) or from the character message (Windows' console); each
// host uses one of them. Wine's host makes the character from the key without the shift
// state, so a letter reaches a console under Wine in lower case.
bool typeIntoConsole(WindowId window, char code) {
    const auto character = static_cast<unsigned char>(code);
    const SHORT scan = VkKeyScanA(static_cast<CHAR>(code));
    if ((scan & 0xff) == 0xff)
        return post(window, WM_CHAR, character, 0);
    const auto virtualKey = static_cast<UINT>(scan & 0xff);
    return post(window, WM_KEYDOWN, virtualKey, keyParameter(virtualKey, false)) &&
           post(window, WM_CHAR, character, keyParameter(virtualKey, false)) &&
           post(window, WM_KEYUP, virtualKey, keyParameter(virtualKey, true));
}

} // namespace

void Win32GameWindows::dropEndedConsoles() {
    std::erase_if(consoles_, [](const ConsoleServer& c) { return !processRuns(c.processId); });
}

std::vector<TopLevelWindow> Win32GameWindows::topLevelWindows() {
    std::vector<TopLevelWindow> list;
    for (HWND window : desktopWindows())
        list.push_back(describe(window));

    const std::lock_guard<std::mutex> lock(mutex_);
    dropEndedConsoles();
    std::vector<bool> claimed(consoles_.size(), false);
    for (TopLevelWindow& window : list) {
        if (window.className != kConsoleWindowClass || window.parent != kNoWindow)
            continue;
        for (std::size_t i = 0; i < consoles_.size(); ++i) {
            if (claimed[i])
                continue;
            // The title as it is read back: bounded as every title is.
            const std::string_view given = boundedWindowText(consoles_[i].title);
            if (window.processId == consoles_[i].processId || window.title == given) {
                window.processId = consoles_[i].processId;
                claimed[i] = true;
                break;
            }
        }
    }
    return list;
}

std::optional<PopupWindow> Win32GameWindows::enabledPopup(WindowId owner) {
    if (owner == kNoWindow || !IsWindow(handle(owner)))
        return std::nullopt;
    // The owned windows found by enumeration rather than GW_ENABLEDPOPUP, which Wine lacks;
    // the first enabled one is the pop-up. A minimised owner hides its pop-ups, which are
    // still there to be closed; the input-method window each program owns is disabled.
    const bool ownerMinimised = IsIconic(handle(owner));
    for (HWND window : desktopWindows()) {
        if (GetWindow(window, GW_OWNER) == handle(owner) && IsWindowEnabled(window) &&
            (ownerMinimised || IsWindowVisible(window)))
            return PopupWindow{idOf(window), className(window)};
    }
    return std::nullopt;
}

bool Win32GameWindows::postKey(WindowId window, KeystrokeKind kind, char code) {
    const auto character = static_cast<unsigned char>(code);
    if (kind == KeystrokeKind::KeyDown)
        return post(window, WM_KEYDOWN, character, 0);
    if (isConsoleClass(className(handle(window))))
        return typeIntoConsole(window, code);
    return post(window, WM_CHAR, character, 0);
}

bool Win32GameWindows::postClose(WindowId window) {
    return post(window, WM_CLOSE, 0, 0);
}

bool Win32GameWindows::postMinimize(WindowId window) {
    return post(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

bool Win32GameWindows::isWindow(WindowId window) {
    return window != kNoWindow && IsWindow(handle(window));
}

bool Win32GameWindows::isMinimized(WindowId window) {
    return window != kNoWindow && IsIconic(handle(window));
}

bool Win32GameWindows::showAndActivate(WindowId window) {
    if (!isWindow(window))
        return false;
    ShowWindow(handle(window), SW_SHOW);
    SetForegroundWindow(handle(window));
    return true;
}

std::optional<ProcessId> Win32GameWindows::launch(const ArgumentVector& arguments,
                                                  const std::string& workingFolder,
                                                  const LaunchOptions& options) {
    if (arguments.empty())
        return std::nullopt;
    ProcessStart how;
    how.newConsole = options.onTerminal;
    how.minimised = options.startMinimised;
    // The program's path, as Windows titles a new console anyway.
    if (options.onTerminal)
        how.consoleTitle = arguments.front();
    const std::optional<ProcessId> started = startProcess(arguments, workingFolder, how);
    if (started && options.onTerminal) {
        const std::lock_guard<std::mutex> lock(mutex_);
        dropEndedConsoles();
        consoles_.push_back({*started, how.consoleTitle});
    }
    return started;
}

} // namespace av
