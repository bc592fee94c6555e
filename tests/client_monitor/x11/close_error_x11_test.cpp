// The error-dialog duty of Avclnt against a real client of the stand-in game: its window is
// found by the process id, its error pop-up goes, its menu and the game window itself stay.

#include "client_monitor/game_launch/core/game_error_closer.h"
#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"

#include "avsim_runs.h"
#include "real_time_timers.h"
#include "x11_game_suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace av::test {
namespace {

using avclnt::GameErrorCloser;

// The main frame's timers, run in real time: each fires at its period and goes to the duty.
class RealTimers final : public avclnt::CloseErrorTimerHost {
    RealTimeTimers<int> timers_; // first: `fired` refers into it

public:
    void startTimer(int id, int periodMs) override { timers_.start(id, periodMs); }
    void stopTimer(int id) override { timers_.stop(id); }
    bool running(int id) const { return timers_.running(id); }

    bool runUntil(GameErrorCloser& closer, const std::function<bool()>& done,
                  std::chrono::milliseconds limit) {
        return timers_.runUntil([&](int id) { closer.onTimer(id); }, done, limit);
    }

    std::map<int, int>& fired = timers_.fired;
};

// The port of the "LISTEN ... port=N" line of a server's log; 0 until there is one.
int listeningPort(const std::filesystem::path& log) {
    std::istringstream in(fileText(log));
    for (std::string line; std::getline(in, line);) {
        if (!lineHas(line, "LISTEN"))
            continue;
        const auto at = line.find(" port=");
        if (at != std::string::npos)
            return std::atoi(line.c_str() + at + 6);
    }
    return 0;
}

class CloseErrorX11Test : public X11GameSuite {
protected:
    static void SetUpTestSuite() { startSuite("av_x11_close_error"); }

    void SetUp() override {
        requireSuite();
        if (HasFatalFailure())
            return;
        real_ = std::make_unique<LinuxGameWindows>();
        ASSERT_TRUE(real_->hasDisplay());
        windows_ = std::make_unique<LoggedLaunches>(*real_, log_);
        closer_ = std::make_unique<GameErrorCloser>(*windows_, timers_, true, kIntervalMs);

        // A server for the client to fly on, on a free port.
        serverLog_ = log_;
        serverLog_.replace_extension(".server.log");
        std::filesystem::remove(serverLog_);
        const auto server = launchDetached({avsimProgram().string(), "-server", "x11", "-netport",
                                            "0", "--log", serverLog_.string()},
                                           folder_->string());
        ASSERT_TRUE(server);
        started_.push_back(*server);
        ASSERT_TRUE(waitUntil([&] { return listeningPort(serverLog_) != 0; }))
            << fileText(serverLog_);
    }
    void TearDown() override {
        if (windows_)
            started_.insert(started_.end(), windows_->launched.begin(), windows_->launched.end());
        for (ProcessId pid : started_)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    // Starts the game client as Avclnt does and lets the duty find its window.
    ProcessId startClient() {
        const ArgumentVector args =
            clientCommandLine((*folder_ / "simcore.exe").string(), "pilot", "127.0.0.1",
                              static_cast<std::uint16_t>(listeningPort(serverLog_)));
        const auto pid = windows_->launch(args, folder_->string(), {});
        if (!pid) {
            ADD_FAILURE() << "the client did not start";
            return 0;
        }
        EXPECT_EQ(closer_->gameStarted(*pid), avclnt::kFirstCloseErrorTimer);
        runUntil([&] { return closer_->gameWindows().size() == 1; });
        return *pid;
    }

    int events(const std::string& event, const std::string& field = {}) {
        return countLines(log_, event, field);
    }

    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        if (timers_.runUntil(*closer_, done, limit))
            return true;
        ADD_FAILURE() << "still waiting; windows:\n"
                      << describeWindows(*real_) << "log:\n"
                      << fileText(log_);
        return false;
    }

    RealTimers timers_;
    static constexpr int kIntervalMs = 200;
    std::unique_ptr<LinuxGameWindows> real_;
    std::unique_ptr<LoggedLaunches> windows_;
    std::unique_ptr<GameErrorCloser> closer_;
    std::filesystem::path serverLog_;
    std::vector<ProcessId> started_;
};

TEST_F(CloseErrorX11Test, TheErrorPopupGoesWhileTheMenuAndTheGameWindowStay) {
    const ProcessId pid = startClient();
    ASSERT_EQ(closer_->gameWindows().size(), 1u);
    const WindowId game = closer_->gameWindows()[0];
    EXPECT_FALSE(timers_.running(avclnt::kGameWindowSearchTimer));
    ASSERT_TRUE(timers_.running(avclnt::kFirstCloseErrorTimer));

    ::kill(static_cast<pid_t>(pid), SIGUSR2); // the menu
    ASSERT_TRUE(runUntil([&] { return events("MENU_SHOWN") == 1; }));
    ::kill(static_cast<pid_t>(pid), SIGUSR1); // an error pop-up
    ASSERT_TRUE(runUntil([&] { return events("POPUP_OPENED") == 1; }));
    EXPECT_TRUE(runUntil([&] { return events("POPUP_CLOSED") == 1; }));

    // A few more rounds of the duty leave the menu and the game window alone.
    const int rounds = timers_.fired[avclnt::kFirstCloseErrorTimer] + 3;
    runUntil([&] { return timers_.fired[avclnt::kFirstCloseErrorTimer] >= rounds; });
    EXPECT_EQ(events("MENU_CLOSE_REQUEST"), 0);
    EXPECT_EQ(events("MENU_DESTROYED"), 0);
    EXPECT_EQ(events("CLOSE_REQUEST"), 0) << "the game window itself is never closed";
    EXPECT_TRUE(processAlive(pid));
    EXPECT_TRUE(real_->isWindow(game));
}

TEST_F(CloseErrorX11Test, WithTheSwitchOffThePopupStaysUntilItIsTurnedOn) {
    closer_->setCloseError(false);
    const ProcessId pid = startClient();
    ASSERT_EQ(closer_->gameWindows().size(), 1u);
    ::kill(static_cast<pid_t>(pid), SIGUSR1);
    ASSERT_TRUE(runUntil([&] { return events("POPUP_OPENED") == 1; }));
    const int rounds = timers_.fired[avclnt::kFirstCloseErrorTimer] + 5;
    runUntil([&] { return timers_.fired[avclnt::kFirstCloseErrorTimer] >= rounds; });
    EXPECT_EQ(events("POPUP_CLOSED"), 0);

    closer_->setCloseError(true); // from the next tick on
    EXPECT_TRUE(runUntil([&] { return events("POPUP_CLOSED") == 1; }));
}

} // namespace
} // namespace av::test
