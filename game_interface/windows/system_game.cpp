// The game as this Windows build sees it: it cannot start programs or reach windows yet. No
// window is ever found, posting fails, and each start fails with one error-log line that says
// so (through LaunchOptions::reportProblem), so the supervision and the launch run on as they
// do when a start fails.

#include "game_interface/adapter/system_game.h"

namespace av {

namespace {

constexpr std::string_view kGameControlMissing =
    "Starting programs and reaching the game's windows are not available in this Windows build "
    "yet.";

bool reportUnavailable(const LaunchOptions& options) {
    if (options.reportProblem)
        options.reportProblem(kGameControlMissing);
    return false;
}

class UnavailableGameWindows final : public GameWindows {
public:
    std::vector<TopLevelWindow> topLevelWindows() override { return {}; }
    std::optional<PopupWindow> enabledPopup(WindowId) override { return std::nullopt; }
    bool postKey(WindowId, KeystrokeKind, char) override { return false; }
    bool postClose(WindowId) override { return false; }
    bool postMinimize(WindowId) override { return false; }
    bool isWindow(WindowId) override { return false; }
    bool isMinimized(WindowId) override { return false; }
    bool showAndActivate(WindowId) override { return false; }
    std::optional<ProcessId> launch(const ArgumentVector&, const std::string&,
                                    const LaunchOptions& options) override {
        reportUnavailable(options);
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<GameWindows> systemGameWindows() {
    return std::make_unique<UnavailableGameWindows>();
}

bool startProgramDetached(const std::string&, const std::vector<std::string>&,
                          const std::filesystem::path&, const LaunchOptions& options) {
    return reportUnavailable(options);
}

} // namespace av
