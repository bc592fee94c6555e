// Windows programs are started through Wine. A small shell script stands in for Wine here: it
// writes down what it was given, so the rule is tested without Wine installed.

#include "game_interface/linux/console_terminals.h"
#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/start_plan.h"

#include "tests/common/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace av::test {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before the execute permission is added and before a test can start it.
void writeFile(const fs::path& path, const std::string& text, bool executable) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Replaces PATH for one test.
class PathScope {
public:
    explicit PathScope(const std::string& path) {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv replaces the variable.
        if (const char* old = std::getenv("PATH"))
            old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathScope() { ::setenv("PATH", old_.c_str(), 1); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    std::string old_;
};

class WineLaunchTest : public ::testing::Test {
protected:
    // The script collects its record in wine-run.txt.new and renames it as the last step. A test
    // that polls wine-run.txt therefore sees either no file or the whole record, not half of the
    // arguments.
    WineLaunchTest() {
        fs::create_directories(game);
        fs::create_directories(bin);
        // What Wine was given: its arguments one per line, its folder and its prefix. On a
        // terminal it then reads four bytes of what is typed.
        writeFile(bin / "wine",
                  "#!/bin/sh\nout=\"" + (temp / "wine-run.txt").string() +
                      "\"\nfor a in \"$@\"; do echo \"$a\"; done > \"$out.new\"\n"
                      "pwd >> \"$out.new\"\necho \"prefix=${WINEPREFIX-unset}\" >> \"$out.new\"\n"
                      "mv \"$out.new\" \"$out\"\n"
                      "if [ -t 0 ]; then head -c 4 > \"" +
                      (temp / "typed.txt").string() + "\"; fi\n",
                  true);
        // The explicit length of 8 keeps the zero bytes; built from the literal alone, the string
        // would end after the third byte.
        writeFile(game / "simcore.exe", std::string("MZ\x90\0\3\0\0\0", 8), false);
        writeFile(game / "native.sh", "#!/bin/sh\necho native > \"$1\"\n", true);
    }
    ~WineLaunchTest() override {
        for (ProcessId pid : started)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    // The options are taken by value, so the reporting callback is set on a copy and replaces
    // whatever the caller put there. A successful start is noted for the destructor to kill; a
    // failed one returns an empty optional and leaves its lines in `problems`.
    std::optional<ProcessId> launch(const ArgumentVector& arguments, LaunchOptions options) {
        options.reportProblem = [this](std::string_view line) { problems.emplace_back(line); };
        const auto pid = windows.launch(arguments, game.string(), options);
        if (pid)
            started.push_back(*pid);
        return pid;
    }
    std::string wineRun() { return fileText(temp / "wine-run.txt"); }

    // Must stay ahead of `game` and `bin`, whose initialisers use it: members are initialised in
    // the order of declaration.
    TempFolder temp;
    // The space is deliberate test data: a path that was split on the way would show up as two
    // lines in the script's record.
    const fs::path game = temp / "game folder";
    const fs::path bin = temp / "bin";
    std::vector<std::string> problems;
    std::vector<ProcessId> started;
    LinuxGameWindows windows{nullptr};
};

TEST_F(WineLaunchTest, AWindowsProgramRunsUnderTheConfiguredWineAndPrefix) {
    LaunchOptions options;
    options.wine = {(bin / "wine").string(), (temp / "prefix").string()};
    ASSERT_TRUE(launch(serverCommandLine(game.string(), ExeType::Cpu, "my server", 7915), options));
    ASSERT_TRUE(waitUntil([&] { return !wineRun().empty(); }));
    // The record reads from top to bottom: the program's path, its five arguments, the working
    // folder, then the prefix. "my server" on one line shows that the name arrived as a single
    // argument.
    EXPECT_EQ(wineRun(), (game / "simcore.exe").string() +
                             "\n-server\nmy server\n-netport\n7915\n" + game.string() +
                             "\nprefix=" + (temp / "prefix").string() + "\n");
    EXPECT_TRUE(problems.empty());
}

TEST_F(WineLaunchTest, TheDefaultWineIsFoundOnPathAndKeepsItsOwnPrefix) {
    const PathScope path("/nonexistent:" + bin.string() + ":/usr/bin:/bin");
    ::unsetenv("WINEPREFIX");
    ASSERT_TRUE(launch({(game / "simcore.exe").string(), "-client", "pilot", "10.88.0.1"}, {}));
    ASSERT_TRUE(waitUntil([&] { return !wineRun().empty(); }));
    // The script's ${WINEPREFIX-unset} gives "unset" only when the variable is absent. Had the
    // launch passed an empty prefix, the line would end right after "prefix=".
    EXPECT_EQ(wineRun(), (game / "simcore.exe").string() + "\n-client\npilot\n10.88.0.1\n" +
                             game.string() + "\nprefix=unset\n");
}

TEST_F(WineLaunchTest, WithoutWineTheLaunchFailsWithOneErrorLine) {
    const PathScope path(bin.string() + "/none");
    // The bare name is looked up on PATH, which here holds just a missing folder; the second is a
    // full path to a file that should not exist. Both must give the same form of error.
    for (const std::string command : {"wine", "/usr/lib/no-such-wine/wine"}) {
        problems.clear();
        LaunchOptions options;
        options.wine.command = command;
        const std::string program = (game / "simcore.exe").string();
        EXPECT_FALSE(launch({program, "-server", "s"}, options)) << command;
        // Comparing the whole vector also proves that there is exactly one line, since `problems`
        // is cleared on each round.
        EXPECT_EQ(problems,
                  std::vector<std::string>{"Cannot start " + program + ": Wine command \"" +
                                           command + "\" not found"});
    }
    // A native program needs no Wine.
    problems.clear();
    LaunchOptions noWine;
    noWine.wine.command = "no-such-wine";
    // PATH still names the missing folder. The script can run all the same, because /bin/sh is
    // given by its full path and echo is built into the shell.
    ASSERT_TRUE(launch({(game / "native.sh").string(), (temp / "native.txt").string()}, noWine));
    EXPECT_TRUE(waitUntil([&] { return fileText(temp / "native.txt") == "native\n"; }));
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(wineRun().empty());
}

TEST_F(WineLaunchTest, TheConsoleServerUnderWineIsNamedForItselfAndGetsEscapeTwice) {
    writeFile(game / "simcoresvr.exe", "MZ", false);
    LaunchOptions options;
    options.onTerminal = true;
    options.wine.command = (bin / "wine").string();
    const auto pid =
        launch(serverCommandLine(game.string(), ExeType::ConsoleServer, "s", 7915), options);
    ASSERT_TRUE(pid);
    const auto list = windows.topLevelWindows();
    ASSERT_EQ(list.size(), 1u);
    // The title is the game program's path, although the command that was started is the Wine
    // script.
    EXPECT_EQ(list[0].title, (game / "simcoresvr.exe").string());
    EXPECT_EQ(list[0].processId, *pid);
    ASSERT_TRUE(waitUntil([&] { return !wineRun().empty(); }));
    // Three keys are sent and four bytes are expected, R, escape, escape, E, which is also the
    // count the script's head waits for before it ends.
    for (char c : {'R', '\x1b', 'E'})
        EXPECT_TRUE(windows.postKey(list[0].id, KeystrokeKind::Character, c));
    ASSERT_TRUE(waitUntil([&] { return fileText(temp / "typed.txt").size() == 4; }));
    // The literal is split because E is a hexadecimal digit: written together, it would be taken
    // as part of the \x1b escape.
    EXPECT_EQ(fileText(temp / "typed.txt"), "R\x1b\x1b"
                                            "E");
}

TEST(StartPlan, OnlyAFileThatBeginsWithMZGoesThroughWine) {
    TempFolder temp;
    writeFile(temp / "game.exe", "MZ\x90", false);
    writeFile(temp / "script.sh", "#!/bin/sh\n", true);
    // One byte is less than the two-byte mark, so the check must cope with a file that ends too
    // early. The missing file and the folder below must give false as well.
    writeFile(temp / "short", "M", false);
    EXPECT_TRUE(isWindowsProgramFile((temp / "game.exe").string()));
    EXPECT_FALSE(isWindowsProgramFile((temp / "script.sh").string()));
    EXPECT_FALSE(isWindowsProgramFile((temp / "short").string()));
    EXPECT_FALSE(isWindowsProgramFile((temp / "missing").string()));
    EXPECT_FALSE(isWindowsProgramFile(temp.path().string()));

    const StartPlanResult native = planStart({(temp / "script.sh").string(), "-x"}, {});
    ASSERT_TRUE(native.plan);
    EXPECT_FALSE(native.plan->underWine);
    // A native plan keeps the arguments as given, with nothing put in front and no environment
    // changes.
    EXPECT_EQ(native.plan->arguments, (ArgumentVector{(temp / "script.sh").string(), "-x"}));
    EXPECT_TRUE(native.plan->environment.empty());

    // A relative prefix counts from the caller's folder: Wine takes only an absolute one.
    const StartPlanResult windows =
        planStart({(temp / "game.exe").string()}, {"/bin/sh", "relative-prefix"});
    ASSERT_TRUE(windows.plan);
    EXPECT_TRUE(windows.plan->underWine);
    // The Wine command becomes the first argument and the original vector follows unchanged.
    // /bin/sh serves as a command that exists.
    EXPECT_EQ(windows.plan->arguments, (ArgumentVector{"/bin/sh", (temp / "game.exe").string()}));
    EXPECT_EQ(windows.plan->environment,
              (std::vector<EnvironmentOverride>{
                  {"WINEPREFIX", (fs::current_path() / "relative-prefix").string()}}));
}

// Sends the same two keys to both kinds of reader through a pipe. Escape then R arrives as two
// bytes for a plain program and as three for a Wine console.
TEST(ConsoleTerminals, OnlyAWineConsoleGetsEscapeTwice) {
    for (const auto reader : {TerminalReader::Program, TerminalReader::WineConsole}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ConsoleTerminals terminals;
        // This process stands in for the server: it is alive for the whole test.
        const WindowId id =
            terminals.add(static_cast<ProcessId>(::getpid()), fds[1], "simcoresvr.exe", reader);
        for (char c : {'\x1b', 'R'})
            EXPECT_TRUE(terminals.type(id, c));
        char typed[8] = {};
        // A single read is enough only if type() has written its bytes by the time it returns. The
        // buffer of eight leaves room for extra bytes, which would then fail the comparison.
        const ssize_t n = ::read(fds[0], typed, sizeof typed);
        // A failed read returns -1, which is turned into an empty string rather than a huge
        // length.
        EXPECT_EQ(std::string(typed, n > 0 ? static_cast<std::size_t>(n) : 0),
                  reader == TerminalReader::WineConsole ? "\x1b\x1bR" : "\x1bR");
        ::close(fds[0]);
    }
}

} // namespace
} // namespace av::test
