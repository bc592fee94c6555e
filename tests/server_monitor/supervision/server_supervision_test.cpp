#include "server_monitor/settings/core/program_data_views.h"
#include "server_monitor/supervision/adapter/server_supervision.h"

#include "tests/common/temp_folder.h"
#include "tests/server_monitor/fake_game_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sstream>

namespace av::test {
namespace {

// Runs the event loop until `done` holds; at most 10 s.
template <typename Done> bool processEventsUntil(Done done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 10'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ServerSupervisionTest : public ::testing::Test {
protected:
    ServerSupervisionTest() {
        data.folderPath = "/games/AVIORA";
        data.exeType = 1;
        data.handleName = "USERNAME";
        supervision.applySettings(serverSettingsFrom(data, 800), scheduleSettingsFrom(data));
        QObject::connect(&supervision, &ServerSupervision::launchEnabledChanged,
                         [this](bool enabled) { menu.push_back(enabled); });
    }

    static std::filesystem::path folder(const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
        return path;
    }

    std::vector<std::string> eventLogLines() {
        std::vector<std::string> lines;
        for (const auto& entry : std::filesystem::directory_iterator(logFolder)) {
            std::istringstream in(readBytes(entry.path()));
            for (std::string line; std::getline(in, line);)
                lines.push_back(
                    line.substr(line.find('\t') + 1, line.find('\r') - line.find('\t') - 1));
        }
        return lines;
    }

    TempFolder temp;
    ManualClock clock{1'203'465'600};
    FakeGameWindows windows;
    std::filesystem::path logFolder = folder(temp / "Log");
    EventLog eventLog{logFolder, clock};
    ConnectionTable table;
    ErrorLog errorLog{temp / "MoniErrLog.txt", clock};
    avmoni::ProgramData data = avmoni::defaultProgramData("/home/op");
    ServerSupervision supervision{windows, clock, eventLog, table, errorLog};
    std::vector<bool> menu;
};

TEST_F(ServerSupervisionTest, TheTimersRunTheDutiesUntilTheServerIsGivenUp) {
    ASSERT_TRUE(supervision.launch());
    EXPECT_FALSE(supervision.launchEnabled());
    const WindowId window = windows.addMainWindow(windows.lastPid(), "AVIORAWINDOW");
    // The find timer fires within its second.
    ASSERT_TRUE(processEventsUntil([&] { return supervision.control().gameWindow() == window; }));

    table.take(0x0100007f, 5000, clock.nowSeconds());
    supervision.terminate();
    EXPECT_TRUE(supervision.launchEnabled());
    EXPECT_EQ(table.counts().online, 0) << "terminate frees every connection entry";
    // The paced escapes and the close request follow on their timer.
    ASSERT_TRUE(processEventsUntil([&] { return windows.posted().size() == 4; }));
    EXPECT_EQ(windows.posted().back(), closePosted(window));
    EXPECT_EQ(menu, (std::vector<bool>{false, true}));
    EXPECT_EQ(eventLogLines(), (std::vector<std::string>{"Start server", "Terminate server"}));
}

TEST_F(ServerSupervisionTest, TakingControlReportsTheBuildFoundInTheTitle) {
    std::vector<int> detected;
    QObject::connect(&supervision, &ServerSupervision::exeTypeDetected,
                     [&](int type) { detected.push_back(type); });
    const WindowId window = windows.addMainWindow(4242, "AVIORAWINDOW", "AVIORA Direct3D");
    EXPECT_EQ(supervision.findRunningServer(), window);
    ASSERT_TRUE(supervision.takeControl(window));
    EXPECT_EQ(detected, (std::vector<int>{2}));
    EXPECT_EQ(menu, (std::vector<bool>{false}));
    EXPECT_FALSE(supervision.takeControl(window));
}

TEST_F(ServerSupervisionTest, TheWatchThreadRunsAndStops) {
    EXPECT_TRUE(supervision.startWatch());
    EXPECT_TRUE(supervision.watching());
    supervision.stop();
    EXPECT_FALSE(supervision.watching());
    EXPECT_FALSE(std::filesystem::exists(temp / "MoniErrLog.txt"));
}

} // namespace
} // namespace av::test
