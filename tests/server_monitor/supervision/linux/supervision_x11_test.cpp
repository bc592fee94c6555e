/*
 * Drives a ServerControl through LinuxGameWindows on an X display, with programs actually started
 * and timers that fire in real time. The fixture puts a LoggedLaunches between the two, which
 * records the launched process ids. Tests act on the control or send the process a signal, then
 * call runUntil, which keeps the control's timers going until a condition holds. What reached the
 * server is judged by counting event lines in the shared log file, so a test has to wait for a
 * line before it relies on it.
 */
#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"
#include "server_monitor/supervision/core/server_control.h"

#include "tests/game_interface/linux/avsim_runs.h"
#include "tests/game_interface/linux/real_time_control_host.h"
#include "tests/game_interface/linux/x11_game_suite.h"
#include "tests/support/linux/x11_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace av::test {
namespace {

class SupervisionX11Test : public X11GameSuite {
protected:
    static void SetUpTestSuite() { startSuite("av_x11_supervision"); }

    void SetUp() override {
        requireSuite();
        // A failed ASSERT inside requireSuite() returns from that function alone, so the failure
        // has to be checked here before the set-up goes on.
        if (HasFatalFailure())
            return;
        real_ = std::make_unique<LinuxGameWindows>();
        ASSERT_TRUE(real_->hasDisplay());
        windows_ = std::make_unique<LoggedLaunches>(*real_, log_);
        control_ = std::make_unique<ServerControl>(*windows_, clock_, timers_);
    }
    void TearDown() override {
        // TearDown also runs when SetUp gave up early, and windows_ is then still null. The
        // negative id in the kill addresses the whole process group, so helpers in the server's
        // group end with it and nothing is left for the next test.
        if (windows_) {
            for (ProcessId pid : windows_->launched)
                ::kill(-static_cast<pid_t>(pid), SIGKILL);
        }
    }

    ServerSettings settings(ExeType type) const {
        ServerSettings s;
        s.folderPath = folder_->string();
        s.exeType = static_cast<int>(type);
        s.handleName = "supervised server";
        s.port = 0; // the server takes a free port
        return s;
    }

    int events(const std::string& event, const std::string& field = {}) {
        return countLines(log_, event, field);
    }

    // Keeps the timers serving control_ until done() holds. On a timeout it records a failure
    // itself, with the process, the windows and the log, so a caller that ignores the result still
    // fails the test. Callers that can't go on without the condition wrap it in ASSERT_TRUE.
    bool runUntil(std::function<bool()> done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        if (timers_.runUntil(*control_, std::move(done), limit))
            return true;
        ADD_FAILURE() << "still waiting; process " << control_->processId() << " (alive "
                      << processAlive(control_->processId()) << "), windows:\n"
                      << describeWindows(*real_) << "log:\n"
                      << fileText(log_);
        return false;
    }

    // Members are destroyed in reverse order: control_ goes first, then the window layers, then
    // the timers and the clock it was built on. Keep the order when adding members.
    SystemClock clock_;
    RealTimers timers_;
    std::unique_ptr<LinuxGameWindows> real_;
    std::unique_ptr<LoggedLaunches> windows_;
    std::unique_ptr<ServerControl> control_;
};

TEST_F(SupervisionX11Test, LaunchFindsMinimisesTakesKeysAndTerminates) {
    ServerSettings s = settings(ExeType::OpenGl);
    s.minimizeAV = true;
    control_->applySettings(s);
    ASSERT_TRUE(control_->launch());
    const ProcessId pid = control_->processId();
    // Exactly one process was started, and it is the one the control reports.
    ASSERT_EQ(windows_->launched, (std::vector<ProcessId>{pid}));

    // Found by its process id, then minimised; both timers stop by themselves.
    ASSERT_TRUE(runUntil([&] {
        return !timers_.running(ControlTimer::FindWindow) &&
               !timers_.running(ControlTimer::Minimize);
    }));
    const WindowId window = control_->gameWindow();
    ASSERT_NE(window, kNoWindow);
    EXPECT_TRUE(real_->isMinimized(window));
    EXPECT_GE(events("MINIMISED"), 1);

    EXPECT_TRUE(control_->postKey(kKeyReconstruction));
    // The key travels through the display to another process, so postKey() returning true doesn't
    // mean it has been handled. The log line is the proof.
    EXPECT_TRUE(runUntil([&] { return events("KEY", "key=R") == 1; }));

    control_->terminate();
    // Control is given up at once, while the process may still be running. The wait that follows
    // is needed because the closing is carried on by timers, which run only inside runUntil.
    EXPECT_FALSE(control_->underControl());
    EXPECT_TRUE(runUntil([&] { return !processAlive(pid); }));
    // Counted after the process has gone, when the server can log nothing more: three Escapes and
    // one close request make up the whole closing.
    EXPECT_EQ(events("KEY", "key=ESC"), 3);
    EXPECT_EQ(events("CLOSE_REQUEST"), 1);
    EXPECT_EQ(timers_.log, (std::vector<std::string>{"Start server", "Terminate server"}));
}

TEST_F(SupervisionX11Test, ThePopupDutyClosesAnErrorPopupButNotAMenu) {
    control_->applySettings(settings(ExeType::Cpu));
    ASSERT_TRUE(control_->launch());
    const auto pid = static_cast<pid_t>(control_->processId());
    // Waiting for the window shows that the program is up. A SIGUSR1 or SIGUSR2 that arrives
    // before a handler is installed ends the process by default.
    ASSERT_TRUE(runUntil([&] { return control_->gameWindow() != kNoWindow; }));

    ::kill(pid, SIGUSR2); // a menu
    ASSERT_TRUE(runUntil([&] { return events("MENU_SHOWN") == 1; }));
    ::kill(pid, SIGUSR1); // an error pop-up
    ASSERT_TRUE(runUntil([&] { return events("POPUP_OPENED") == 1; }));
    EXPECT_TRUE(runUntil([&] { return events("POPUP_CLOSED") == 1; }));
    // A few more rounds of the duty leave the menu open.
    const int rounds = timers_.fired[ControlTimer::ClosePopups] + 3;
    // The result isn't checked because runUntil reports a timeout itself. If the duty has fired 4
    // times so far, this waits for the 7th.
    runUntil([&] { return timers_.fired[ControlTimer::ClosePopups] >= rounds; });
    EXPECT_EQ(events("MENU_CLOSE_REQUEST"), 0);
    EXPECT_EQ(events("MENU_DESTROYED"), 0);
    EXPECT_EQ(events("CLOSE_REQUEST"), 0) << "the game window itself is never closed";
    EXPECT_TRUE(control_->underControl());
}

TEST_F(SupervisionX11Test, AKilledServerIsStartedAgainAtTheNextCheck) {
    ServerSettings s = settings(ExeType::Direct3D);
    s.checkRunning = true;
    control_->applySettings(s);
    ASSERT_TRUE(control_->launch());
    const ProcessId first = control_->processId();
    ASSERT_TRUE(runUntil([&] { return control_->gameWindow() != kNoWindow; }));

    // Read before the kill, so that a check firing straight after it is counted too.
    const int checksBefore = timers_.fired[ControlTimer::CheckAlive];
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(runUntil([&] { return windows_->launched.size() == 2; }));
    // The check runs every second: a restart at the first or second check after the kill is
    // a restart within two seconds.
    EXPECT_LE(timers_.fired[ControlTimer::CheckAlive] - checksBefore, 2);
    // The restart goes through terminate as well as launch, which is why a "Terminate server" line
    // stands between the two starts.
    EXPECT_EQ(timers_.log,
              (std::vector<std::string>{"Start server", "Terminate server", "Start server"}));

    // The new server's window may well carry the id the old one had: the display hands the
    // new program the old one's place. That is why the window already gone got nothing.
    ASSERT_TRUE(runUntil([&] { return control_->gameWindow() != kNoWindow; }));
    EXPECT_NE(control_->processId(), first);
    EXPECT_TRUE(processAlive(control_->processId()));
    // Starts as false so that a window missing from the list fails the test just as one with the
    // wrong owner does.
    bool ownedByTheNewServer = false;
    for (const TopLevelWindow& w : real_->topLevelWindows()) {
        if (w.id == control_->gameWindow())
            ownedByTheNewServer = w.processId == control_->processId();
    }
    EXPECT_TRUE(ownedByTheNewServer);
    EXPECT_EQ(events("KEY", "key=ESC"), 0) << "nothing is posted to the window that is gone";
    EXPECT_EQ(events("CLOSE_REQUEST"), 0);
}

TEST_F(SupervisionX11Test, TheConsoleBuildGetsItsKeysThroughItsTerminal) {
    ServerSettings s = settings(ExeType::ConsoleServer);
    s.minimizeAV = true;
    control_->applySettings(s);
    ASSERT_TRUE(control_->launch());
    const ProcessId pid = control_->processId();
    ASSERT_TRUE(runUntil([&] {
        return !timers_.running(ControlTimer::FindWindow) &&
               !timers_.running(ControlTimer::Minimize);
    }));
    EXPECT_EQ(timers_.fired[ControlTimer::Minimize], 1) << "stops at its first tick";

    for (char key : {'R', 'E', 'I', 'P'})
        EXPECT_TRUE(control_->postKey(key));
    // Waits for the total first. With four lines in all and one for each letter below, no key was
    // lost or delivered twice.
    EXPECT_TRUE(runUntil([&] { return events("KEY") == 4; }));
    for (const char* key : {"key=R", "key=E", "key=I", "key=P"})
        EXPECT_EQ(events("KEY", key), 1) << key;

    control_->terminate();
    EXPECT_TRUE(runUntil([&] { return !processAlive(pid); }));
    EXPECT_EQ(events("KEY", "key=ESC"), 3);
}

} // namespace
} // namespace av::test
