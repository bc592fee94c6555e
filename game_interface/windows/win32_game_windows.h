#pragma once
// GameWindows on Windows: the desktop's top-level windows through Win32, keys and requests
// posted to them, and programs started with CreateProcess.
//
// The console server runs in a console of its own. Windows reports its console window as the
// server's process's window; Wine's console host draws it under the class "WineConsoleClass"
// and owns it itself. So a console window is listed under the console class whatever the
// host calls it, and a console window whose title is the one given to a console server
// started here counts as that server's window. Keys reach a console as key down, character and
// key up: Windows' host takes the character, Wine's the key (without Shift, so a letter arrives
// in lower case there).

#include "game_interface/core/game_windows.h"

#include <mutex>
#include <string>
#include <vector>

namespace av {

// The class Wine's console host gives every console window.
inline constexpr std::string_view kWineConsoleWindowClass = "WineConsoleClass";

class Win32GameWindows final : public GameWindows {
public:
    std::vector<TopLevelWindow> topLevelWindows() override;
    std::optional<PopupWindow> enabledPopup(WindowId owner) override;
    bool postKey(WindowId window, KeystrokeKind kind, char code) override;
    bool postClose(WindowId window) override;
    bool postMinimize(WindowId window) override;
    bool isWindow(WindowId window) override;
    bool isMinimized(WindowId window) override;
    bool showAndActivate(WindowId window) override;
    std::optional<ProcessId> launch(const ArgumentVector& arguments,
                                    const std::string& workingFolder,
                                    const LaunchOptions& options) override;

private:
    // A console server started here: the title its console was given, which finds its window
    // when the console host is not the server's process.
    struct ConsoleServer {
        ProcessId processId = 0;
        std::string title;
    };

    // Forgets the console servers that have ended.
    void dropEndedConsoles();

    std::mutex mutex_;
    std::vector<ConsoleServer> consoles_;
};

} // namespace av
