// The Win32 layer against the stand-in: its window found by process id and class, minimised,
// its pop-up found and closed, keys posted to the windowed and the console build, and the
// console server's window found by process id although a console host draws it.

#include "game_interface/adapter/system_game.h"
#include "game_interface/core/game_server_window.h"
#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include "standin_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace av::test {
namespace {

using namespace std::chrono_literals;

// Calls GameWindows directly, with no server control in between, so the tests do their own finding
// and waiting.
class Win32GameWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(makeStandinGameFolder(game)); }
    void TearDown() override {
        for (ProcessId pid : started)
            killProcess(pid);
        _putenv_s("AVSTANDIN_POPUP_MS", "");
    }

    // Only the console server asks for a terminal. A failed launch is reported here and gives 0,
    // so the test runs on and fails at its later checks.
    ProcessId launch(ExeType type) {
        LaunchOptions options;
        options.onTerminal = type == ExeType::ConsoleServer;
        const auto pid = windows->launch(
            serverCommandLine(game.string(), type, "standin", kDefaultPort), game.string(),
            options);
        EXPECT_TRUE(pid.has_value());
        if (pid)
            started.push_back(*pid);
        return pid.value_or(0);
    }

    // The owner check keeps out the pop-up, which has the same process id as the main window, and
    // the shown check keeps out hidden windows.
    std::optional<TopLevelWindow> mainWindowOf(ProcessId pid) {
        for (const TopLevelWindow& w : windows->topLevelWindows()) {
            if (w.processId == pid && w.parent == kNoWindow && w.shown)
                return w;
        }
        return std::nullopt;
    }

    // On a timeout the caller gets a default window rather than a read from an empty optional; the
    // expectation has already recorded the failure.
    TopLevelWindow waitForWindow(ProcessId pid) {
        std::optional<TopLevelWindow> found;
        // The lambda stores each look in found, so the window that ended the wait is the one
        // returned, without a second search.
        EXPECT_TRUE(waitUntil([&] { return (found = mainWindowOf(pid)).has_value(); }, 30s));
        return found.value_or(TopLevelWindow{});
    }

    int lines(const std::string& line) const { return standinLines(game, line); }
    // Takes a lower-case letter, as standinLetters works out the capital by offset: 'r' is 114,
    // and 114 - 97 + 65 gives 82, 'R'.
    int letters(const std::string& lower) const { return standinLetters(game, lower[0]); }
    std::string log() const { return fileText(game / "standin.log"); }

    TempFolder temp;
    const std::filesystem::path game = temp / "AVIORA";
    std::unique_ptr<GameWindows> windows = systemGameWindows();
    std::vector<ProcessId> started;
};

TEST_F(Win32GameWindowsTest, TheWindowedBuildIsFoundMinimisedAndDriven) {
    _putenv_s("AVSTANDIN_POPUP_MS", "300");
    const ProcessId pid = launch(ExeType::OpenGl);
    const TopLevelWindow window = waitForWindow(pid);
    EXPECT_EQ(window.className, "AVIORAWINDOW");
    EXPECT_EQ(window.title, "AVIORA stand-in OpenGL");
    EXPECT_TRUE(isGameServerWindow(window));
    ASSERT_TRUE(waitUntil([&] { return lines("started -server standin -netport 7915") == 1; }))
        << log();

    // Its pop-up, owned by it and shown with its process's id, is listed and closed.
    std::optional<PopupWindow> popup;
    // ASSERT rather than EXPECT, because popup is dereferenced right below.
    ASSERT_TRUE(waitUntil([&] { return (popup = windows->enabledPopup(window.id)).has_value(); }))
        << log();
    EXPECT_EQ(popup->className, "AVSTANDINERROR");
    EXPECT_TRUE(windows->postClose(popup->id));
    // The log line and the vanished pop-up are two separate signs that need not appear together,
    // so each has its own wait.
    EXPECT_TRUE(waitUntil([&] { return lines("popup closed") == 1; })) << log();
    EXPECT_TRUE(waitUntil([&] { return !windows->enabledPopup(window.id).has_value(); }));
    // Closing the pop-up must leave its owner open.
    EXPECT_TRUE(windows->isWindow(window.id));

    EXPECT_TRUE(windows->postMinimize(window.id));
    // A successful post says only that the message was queued; the window acts on it later, so the
    // effect is waited for.
    EXPECT_TRUE(waitUntil([&] { return windows->isMinimized(window.id); })) << log();
    // Shown and brought forward, as a found server is; it stays minimised.
    EXPECT_TRUE(windows->showAndActivate(window.id));

    EXPECT_TRUE(windows->postKey(window.id, KeystrokeKind::KeyDown, kKeyReconstruction));
    EXPECT_TRUE(waitUntil([&] { return lines("keydown 82") == 1; })) << log();

    EXPECT_TRUE(windows->postClose(window.id));
    EXPECT_TRUE(waitUntil([&] { return lines("ended") == 1; })) << log();
    EXPECT_TRUE(waitUntil([&] { return !windows->isWindow(window.id); }));
    EXPECT_FALSE(windows->postClose(window.id));
}

TEST_F(Win32GameWindowsTest, TheConsoleServersWindowIsFoundAndTyped) {
    const ProcessId pid = launch(ExeType::ConsoleServer);
    const TopLevelWindow window = waitForWindow(pid);
    EXPECT_EQ(window.className, "ConsoleWindowClass") << "under whatever class its host draws it";
    EXPECT_TRUE(isGameServerWindow(window)) << window.title;
    ASSERT_TRUE(waitUntil([&] { return lines("started -server standin -netport 7915") == 1; }))
        << log();

    // Each key arrives once (a letter in lower case under Wine, whose console host makes the
    // character from the key alone).
    for (char key : {kKeyReconstruction, kKeyInterceptMission})
        EXPECT_TRUE(windows->postKey(window.id, KeystrokeKind::Character, key));
    // The keys are typed in order, so once the second has been logged the first must be there too,
    // and it can be checked without a wait.
    EXPECT_TRUE(waitUntil([&] { return letters("i") == 1; })) << log();
    EXPECT_EQ(letters("r"), 1) << log();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(windows->postKey(window.id, KeystrokeKind::Character, kKeyEscape));
    EXPECT_TRUE(waitUntil([&] { return lines("ended") == 1; })) << log();
    EXPECT_EQ(lines("char 27"), 3) << log();
}

// Three kinds of failure are tried: a program that does not exist, an existing program with a
// missing working folder, and an empty command line. Each returns a false result and leaves
// reportProblem uncalled.
TEST_F(Win32GameWindowsTest, AStartThatCannotHappenFailsWithoutAWord) {
    std::vector<std::string> problems;
    LaunchOptions options;
    options.reportProblem = [&](std::string_view line) { problems.emplace_back(line); };
    EXPECT_FALSE(windows->launch({(game / "missing.exe").string()}, game.string(), options));
    EXPECT_FALSE(windows->launch({(game / "simcore.exe").string()}, (game / "no").string(),
                                 options));
    EXPECT_FALSE(windows->launch({}, game.string(), options));
    EXPECT_FALSE(startProgramDetached((game / "missing.exe").string(), {}, game, options));
    EXPECT_TRUE(problems.empty());

    // A start that works runs on its own, with its arguments as they were.
    ASSERT_TRUE(startProgramDetached((game / "simcore.exe").string(), {"-client", "a b", "x"},
                                     game, options));
    // The argument with a space appears in quotes and the others without, so "a b" arrived as one
    // argument.
    EXPECT_TRUE(waitUntil([&] { return lines("started -client \"a b\" x") == 1; })) << log();
    // The detached start is used here only as a yes or no, so the process id is taken from its
    // window and noted for TearDown.
    EXPECT_TRUE(waitUntil([&] {
        for (const TopLevelWindow& w : windows->topLevelWindows()) {
            if (w.className == "AVIORAWINDOW" && w.title == "AVIORA stand-in CPU") {
                started.push_back(w.processId);
                return true;
            }
        }
        return false;
    }));
}

} // namespace
} // namespace av::test
