#pragma once
// GameWindows on Linux: the windows of the X11 display (when one can be reached), the terminals
// of the console servers this monitor started, and process launching. Without a display the
// console server is still fully driven; a windowed server is launched but never found.

#include "game_interface/core/game_windows.h"
#include "game_interface/linux/console_terminals.h"
#include "game_interface/linux/x11_windows.h"

#include <memory>
#include <string>

namespace av {

class LinuxGameWindows final : public GameWindows {
public:
    // Connects to the display named by DISPLAY.
    LinuxGameWindows();
    // Uses the given display connection; with none, only console servers can be driven.
    explicit LinuxGameWindows(std::unique_ptr<X11Windows> display);
    ~LinuxGameWindows() override;

    bool hasDisplay() const { return x11_ != nullptr; }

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
    std::unique_ptr<X11Windows> x11_;
    ConsoleTerminals terminals_;
};

} // namespace av
