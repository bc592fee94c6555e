// Without process creation and window enumeration, nothing is found or driven and every start
// fails with the reason, through the caller's problem report (the error log).

#include "game_interface/adapter/system_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

constexpr const char* kMissing =
    "Starting programs and reaching the game's windows are not available in this Windows build "
    "yet.";

TEST(WindowsGame, EveryStartFailsWithItsReason) {
    std::vector<std::string> problems;
    LaunchOptions options;
    options.reportProblem = [&](std::string_view line) { problems.emplace_back(line); };

    auto windows = systemGameWindows();
    EXPECT_FALSE(windows->launch({"C:\\AVIORA\\simcoresvr.exe", "-server", "x"}, ".", options));
    EXPECT_FALSE(startProgramDetached("notepad.exe", {}, ".", options));
    EXPECT_EQ(problems, (std::vector<std::string>{kMissing, kMissing}));

    // Without a report to hear it, a start still fails quietly.
    EXPECT_FALSE(startProgramDetached("notepad.exe", {}, ".", LaunchOptions{}));
}

TEST(WindowsGame, NoWindowIsFoundOrDriven) {
    auto windows = systemGameWindows();
    EXPECT_TRUE(windows->topLevelWindows().empty());
    EXPECT_FALSE(windows->enabledPopup(1).has_value());
    EXPECT_FALSE(windows->postKey(1, KeystrokeKind::KeyDown, 'R'));
    EXPECT_FALSE(windows->postClose(1));
    EXPECT_FALSE(windows->postMinimize(1));
    EXPECT_FALSE(windows->isWindow(1));
    EXPECT_FALSE(windows->showAndActivate(1));
}

} // namespace
} // namespace av
