/*
 * Starts real shell scripts through the launcher and looks at what they leave behind: files they
 * write, their entries in /proc and the terminals listed for them. The first tests cover a program
 * started without a terminal, the later ones a console program that is given one and is then
 * handled like a window. The programs run on their own, so results are awaited by polling, and an
 * Ender kills those that could outlast a test.
 */
#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"

#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace av::test {
namespace {

const std::string kShell = "/bin/sh";

// Fields of /proc/<pid>/stat after the name: state, parent, process group, session.
struct ProcStat {
    char state = '?';
    long parent = 0, group = 0, session = 0;
};

// The name stands in parentheses and may hold blanks or ')' itself, so the fields are counted from
// the last ')'. For "42 (a b) S 1 42 42" that is position 7, and reading from 9 gives state S,
// parent 1, group 42 and session 42.
std::optional<ProcStat> procStat(ProcessId pid) {
    const std::string text = fileText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream in(text.substr(close + 2));
    ProcStat s;
    in >> s.state >> s.parent >> s.group >> s.session;
    return in ? std::optional(s) : std::nullopt;
}

// A final newline adds no line, but an empty line in the middle is kept, which the test with an
// empty argument depends on.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Ends a launched process (not our child, so nothing to reap) when the test is over.
struct Ender {
    std::vector<ProcessId> pids;
    // As a destructor this also runs when a failed ASSERT leaves the test early, provided the id
    // was added right after the launch.
    ~Ender() {
        for (ProcessId pid : pids)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
};

TEST(LaunchDetached, PassesEveryArgumentAsItIsInTheWorkingFolder) {
    TempFolder temp;
    const auto work = temp / "game folder";
    std::filesystem::create_directories(work);
    const auto out = temp / "out.txt";
    // After "-c" and the script, the next argument becomes $0, the output file, and the last four
    // become "$@". They hold text that a shell would split, expand or run if the launcher ever
    // passed them through one.
    const ArgumentVector args{kShell,
                              "-c",
                              "printf '%s\\n' \"$PWD\" \"$$\" \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" "
                              "\"$0\"; readlink /proc/$$/fd/0 /proc/$$/fd/2 >> \"$0\"",
                              out.string(),
                              "My Server; rm -rf $HOME",
                              "*",
                              "$(touch pwned)",
                              ""};
    const auto pid = launchDetached(args, work.string());
    ASSERT_TRUE(pid);
    // Eight lines are the folder, the process id, four arguments and the targets of descriptors 0
    // and 2. The last two are appended after the file is renamed, so its existence alone isn't
    // enough.
    ASSERT_TRUE(waitUntil([&] { return lines(fileText(out)).size() == 8; }));
    // The second line is the script's own $$, so the id returned has to be that of the program and
    // not of a helper in between.
    EXPECT_EQ(
        lines(fileText(out)),
        (std::vector<std::string>{work.string(), std::to_string(*pid), "My Server; rm -rf $HOME",
                                  "*", "$(touch pwned)", "", "/dev/null", "/dev/null"}));
    EXPECT_FALSE(std::filesystem::exists(work / "pwned"));
}

TEST(LaunchDetached, TheProgramBelongsToNoProcessOfOursAndLeadsItsOwnSession) {
    TempFolder temp;
    Ender ender;
    // With exec, sleep takes over the shell's process id, so killing that id leaves no sleep
    // behind.
    const auto pid = launchDetached({kShell, "-c", "exec sleep 30"}, temp.path().string());
    ASSERT_TRUE(pid);
    ender.pids.push_back(*pid);
    const auto stat = procStat(*pid);
    ASSERT_TRUE(stat);
    EXPECT_NE(stat->parent, static_cast<long>(::getpid()));
    // A process whose session id equals its own id is the leader of that session.
    EXPECT_EQ(stat->session, static_cast<long>(*pid));
}

TEST(LaunchDetached, ARelativeProgramIsFoundFromTheCallersFolder) {
    TempFolder temp;
    const auto tools = temp / "tools";
    const auto work = temp / "work";
    std::filesystem::create_directories(tools);
    std::filesystem::create_directories(work);
    {
        // The block closes the stream before the launch: the text has to be written out, and Linux
        // can refuse to run a file that is still open for writing.
        std::ofstream script(tools / "game.sh");
        script << "#!/bin/sh\necho ran > \"$1\"\n";
    }
    ::chmod((tools / "game.sh").c_str(), 0755);
    // The current folder belongs to the whole process, so it is put back before the first ASSERT
    // can leave the test. The script is under temp and not under work, so looking it up after the
    // change to the working folder would fail.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    const auto pid = launchDetached({"tools/game.sh", (temp / "ran.txt").string()}, work.string());
    std::filesystem::current_path(before);
    ASSERT_TRUE(pid);
    EXPECT_TRUE(waitUntil([&] { return fileText(temp / "ran.txt") == "ran\n"; }));
}

TEST(LaunchDetached, FailsForWhatCannotBeStarted) {
    TempFolder temp;
    {
        std::ofstream notExecutable(temp / "plain.txt");
        notExecutable << "text\n";
    }
    struct Case {
        const char* name;
        ArgumentVector args;
        std::string folder;
    };
    // The explicit length 4 keeps the NUL inside the last string. A C argument ends at the NUL, so
    // the program would get just "-c".
    const std::vector<Case> cases = {
        {"no arguments", {}, temp.path().string()},
        {"missing program", {(temp / "simcore.exe").string()}, temp.path().string()},
        {"not executable", {(temp / "plain.txt").string()}, temp.path().string()},
        {"missing working folder", {kShell, "-c", "true"}, (temp / "nowhere").string()},
        {"argument with a NUL", {kShell, std::string("-c\0x", 4)}, temp.path().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of launching have to report the failure to the caller, even where it shows
        // only when the program is about to run.
        EXPECT_FALSE(launchDetached(c.args, c.folder));
        EXPECT_FALSE(launchOnTerminal(c.args, c.folder));
    }
}

// Scripts run on a terminal with the temporary folder as $0, so they can name their files from it.
// Members are destroyed from the last up: the window system first, then the Ender kills what is
// left, and the folder goes at the end.
class ConsoleServerTest : public ::testing::Test {
protected:
    std::optional<ProcessId> launch(const std::string& script) {
        LaunchOptions options;
        options.onTerminal = true;
        const auto pid = windows.launch({kShell, "-c", script, temp.path().string()},
                                        temp.path().string(), options);
        if (pid)
            ender.pids.push_back(*pid);
        return pid;
    }
    // Finds the window by process id, with kNoWindow when the program has none listed.
    WindowId terminalOf(ProcessId pid) {
        for (const TopLevelWindow& w : windows.topLevelWindows()) {
            if (w.processId == pid)
                return w.id;
        }
        return kNoWindow;
    }

    TempFolder temp;
    Ender ender;
    LinuxGameWindows windows{nullptr}; // no display: terminals only
};

TEST_F(ConsoleServerTest, KeysArriveOneByOneThroughItsOwnTerminal) {
    // head ends after four bytes, and no Enter is sent. A terminal that collects whole lines would
    // hold the keys back, so the file fills only if each key is passed on at once.
    const auto pid = launch("tty > \"$0/tty.txt\"; head -c 4 > \"$0/keys.txt\"");
    ASSERT_TRUE(pid);
    const WindowId terminal = terminalOf(*pid);
    ASSERT_NE(terminal, kNoWindow);
    const auto list = windows.topLevelWindows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].className, "ConsoleWindowClass");
    EXPECT_EQ(list[0].title, kShell);
    EXPECT_EQ(list[0].parent, kNoWindow);

    EXPECT_TRUE(windows.isWindow(terminal));
    EXPECT_TRUE(windows.isMinimized(terminal)) << "a terminal nobody sees";
    EXPECT_TRUE(windows.postMinimize(terminal));
    EXPECT_FALSE(windows.enabledPopup(terminal));
    for (char c : {'R', 'e', '\x1b', 'P'})
        EXPECT_TRUE(windows.postKey(terminal, KeystrokeKind::Character, c));
    ASSERT_TRUE(waitUntil([&] { return fileText(temp / "keys.txt").size() == 4; }));
    EXPECT_EQ(fileText(temp / "keys.txt"), "Re\x1bP");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(fileText(temp / "tty.txt").rfind("/dev/pts/", 0), 0u);

    // The program has ended: its terminal is no window any more and is not listed.
    EXPECT_TRUE(waitUntil([&] { return !windows.isWindow(terminal); }));
    // The list is read anew, so the ended program has to be gone from it as well as from isWindow.
    EXPECT_TRUE(windows.topLevelWindows().empty());
    EXPECT_FALSE(windows.postKey(terminal, KeystrokeKind::Character, 'R'));
}

TEST_F(ConsoleServerTest, ACloseRequestHangsTheTerminalUp) {
    // Waiting for "ready" makes sure the script is running when the request comes. If only sleep
    // were ended, the shell would go on and write "late".
    const auto pid = launch("echo ready > \"$0/ready.txt\"; sleep 60; echo late > \"$0/late\"");
    ASSERT_TRUE(pid);
    ASSERT_TRUE(waitUntil([&] { return fileText(temp / "ready.txt") == "ready\n"; }));
    const WindowId terminal = terminalOf(*pid);
    ASSERT_TRUE(windows.postClose(terminal));
    EXPECT_TRUE(waitUntil([&] { return !processAlive(*pid); }));
    EXPECT_FALSE(windows.isWindow(terminal));
    EXPECT_FALSE(std::filesystem::exists(temp / "late"));
}

TEST_F(ConsoleServerTest, ItsOutputIsDrainedSoItNeverBlocks) {
    // Each line is 42 characters and a newline, so 2000 of them make 86,000 bytes, more than a
    // terminal buffers. Unless someone reads them, echo blocks and done.txt is never written.
    const auto pid = launch("i=0; while [ $i -lt 2000 ]; do echo 'line of output to fill the "
                            "terminal buffer'; i=$((i+1)); done; echo done > \"$0/done.txt\"");
    ASSERT_TRUE(pid);
    EXPECT_TRUE(waitUntil([&] { return fileText(temp / "done.txt") == "done\n"; }));
}

TEST(ConsoleServer, OutlivesTheMonitorsSideOfItsTerminal) {
    TempFolder temp;
    Ender ender;
    ProcessId pid = 0;
    {
        // The inner block destroys the window system while the program runs; the Ender outside
        // still has its id.
        LinuxGameWindows windows(nullptr);
        LaunchOptions options;
        options.onTerminal = true;
        const auto started =
            windows.launch({kShell, "-c", "sleep 60"}, temp.path().string(), options);
        ASSERT_TRUE(started);
        pid = *started;
        ender.pids.push_back(pid);
    }
    // Unlike postClose, giving up the monitor's side must not end the program.
    EXPECT_TRUE(processAlive(pid));
    const auto stat = procStat(pid);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->session, static_cast<long>(pid));
    EXPECT_NE(stat->parent, static_cast<long>(::getpid()));
}

} // namespace
} // namespace av::test
