/*
 * A PreviousStart is turned into the argument vector, working folder and port of a game start, or
 * into the problem that prevents it. Its path is itself a command line: it is split by the given
 * rules, and the words for user, host and port are added behind it. Other tests go the opposite
 * way and write such a path from a folder and arguments or from a server entry. They then feed it
 * to buildGameCommand to see that the same words come back under the Posix and the Windows rules.
 */
#include "client_monitor/game_launch/core/game_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av::avclnt {
namespace {

using Args = ArgumentVector;

constexpr auto kPosix = CommandLineRules::Posix;
constexpr auto kWindows = CommandLineRules::Windows;

// `path` is command line text, so blanks in a file name must already be quoted by the caller.
// `port` is an int so that values outside 16 bits, such as -1 and 65536, can reach the code under
// test. The server name is the same for every start and appears in none of the expected arguments.
PreviousStart previous(std::string path, std::string user, std::string host, int port) {
    PreviousStart p;
    p.server = "Alpha";
    p.path = std::move(path);
    p.user = std::move(user);
    p.host = std::move(host);
    p.port = port;
    return p;
}

// The order is fixed: the words of the path, `-client`, user, host, and then `-netport` with its
// number if there is a port. Port 0 or below leaves out both last words and is reported as 0.
TEST(GameCommand, BuildsTheClientCommandAsAnArgumentVector) {
    struct Case {
        const char* what;
        PreviousStart start;
        Args arguments;
        // Parent folder of the program word. It is empty for a bare program name, where
        // startupProgram would give its work folder instead.
        std::string folder;
        std::uint16_t port;
    };
    // Only the path is split. User and host are added afterwards as finished arguments, so `a b;rm
    // -rf *` stays one argument with its blanks and semicolon, and nobody has to quote it.
    const Case cases[] = {
        {"with a port",
         previous("/g/simcore.exe", "pilot", "10.0.0.9", 7916),
         {"/g/simcore.exe", "-client", "pilot", "10.0.0.9", "-netport", "7916"},
         "/g",
         7916},
        {"the highest port",
         previous("/g/simcore.exe", "pilot", "host", 65535),
         {"/g/simcore.exe", "-client", "pilot", "host", "-netport", "65535"},
         "/g",
         65535},
        {"without a port",
         previous("/g/simcore.exe", "pilot", "server.example", 0),
         {"/g/simcore.exe", "-client", "pilot", "server.example"},
         "/g",
         0},
        {"a negative port is none",
         previous("/g/simcore.exe", "pilot", "host", -1),
         {"/g/simcore.exe", "-client", "pilot", "host"},
         "/g",
         0},
        {"words of the program's command line go first",
         previous("/g/simcore.exe --log /tmp/c.log -x", "pilot", "host", 7915),
         {"/g/simcore.exe", "--log", "/tmp/c.log", "-x", "-client", "pilot", "host", "-netport",
          "7915"},
         "/g",
         7915},
        {"a quoted path with blanks",
         previous("'/my games/simcore.exe'", "pilot", "host", 0),
         {"/my games/simcore.exe", "-client", "pilot", "host"},
         "/my games",
         0},
        {"user and host stay one argument each",
         previous("/g/simcore.exe", "a b;rm -rf *", "$(id) x", 0),
         {"/g/simcore.exe", "-client", "a b;rm -rf *", "$(id) x"},
         "/g",
         0},
        {"a program without a folder",
         previous("simcore.exe", "pilot", "host", 0),
         {"simcore.exe", "-client", "pilot", "host"},
         "",
         0},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, as the compared values alone would not tell
        // which row failed.
        SCOPED_TRACE(c.what);
        const GameCommandResult r = buildGameCommand(c.start, kPosix);
        // The command is compared only after the start was accepted; a refused row ends the whole
        // test here.
        ASSERT_EQ(r.problem, GameCommandProblem::None);
        EXPECT_EQ(r.command.arguments, c.arguments);
        EXPECT_EQ(r.command.workingFolder, c.folder);
        EXPECT_EQ(r.command.port, c.port);
    }
}

// An empty path is Incomplete, like an empty user or host, but three blanks are UnreadablePath:
// the text is there, yet it splits into no words. `'' -x` does split, but its first word is empty
// and names no program. Port 65536 is the first value refused, as 65535 passes in the test above.
TEST(GameCommand, RefusesWhatCannotBeStarted) {
    struct Case {
        const char* what;
        PreviousStart start;
        GameCommandProblem problem;
    };
    const Case cases[] = {
        {"no user", previous("/g/simcore.exe", "", "host", 0), GameCommandProblem::Incomplete},
        {"no host", previous("/g/simcore.exe", "pilot", "", 0), GameCommandProblem::Incomplete},
        {"no path", previous("", "pilot", "host", 0), GameCommandProblem::Incomplete},
        {"unfinished quote", previous("'/g/simcore.exe", "pilot", "host", 0),
         GameCommandProblem::UnreadablePath},
        {"blank path", previous("   ", "pilot", "host", 0), GameCommandProblem::UnreadablePath},
        {"empty program", previous("'' -x", "pilot", "host", 0),
         GameCommandProblem::UnreadablePath},
        {"port beyond 16 bits", previous("/g/simcore.exe", "pilot", "host", 65536),
         GameCommandProblem::BadPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(buildGameCommand(c.start, kPosix).problem, c.problem);
    }
    // A problem need not have a text to show: Incomplete gives an empty line, TooLong does not.
    EXPECT_TRUE(gameCommandProblemLine(GameCommandProblem::Incomplete).empty());
    EXPECT_FALSE(gameCommandProblemLine(GameCommandProblem::TooLong).empty());
}

// The limit counts the terminating byte, so 519 bytes of text are the most that fit and 520 are
// refused.
TEST(GameCommand, TheTextMustFitFiveHundredAndTwentyBytesWithItsEnd) {
    // "/g/DDD/simcore.exe -client pilot host -netport 7916": 48 bytes besides the Ds.
    const auto withLength = [](std::size_t textLength) {
        const std::string path = "/g/" + std::string(textLength - 48, 'd') + "/simcore.exe";
        return previous(path, "pilot", "host", 7916);
    };
    const GameCommandResult fits = buildGameCommand(withLength(519), kPosix);
    ASSERT_EQ(fits.problem, GameCommandProblem::None);
    // The port is the last word of the text, so finding it whole shows that nothing was cut off at
    // the limit.
    EXPECT_EQ(fits.command.arguments.back(), "7916");
    EXPECT_EQ(buildGameCommand(withLength(520), kPosix).problem, GameCommandProblem::TooLong);
    EXPECT_EQ(buildGameCommand(withLength(4000), kPosix).problem, GameCommandProblem::TooLong);
}

// Folder and program name are put together as they are, which is why the name brings its own
// separator. The result is quoted as one word, so a blank in the folder puts the quotes around the
// whole program path. Each argument is then quoted only if it needs it: `/tmp/a b.log` does,
// `-window` does not.
TEST(GameCommand, ThePathOfAStartFromTheCommandLineSplitsIntoTheSameWords) {
    const std::vector<std::string> arguments{"--log", "/tmp/a b.log", "-window"};
    EXPECT_EQ(previousPathWithArguments("/home/me/AVIORA", "/simcore.exe", arguments, kPosix),
              "/home/me/AVIORA/simcore.exe --log '/tmp/a b.log' -window");
    EXPECT_EQ(previousPathWithArguments("/home/me/My Games", "/simcore.exe",
                                        std::vector<std::string>{"-window"}, kPosix),
              "'/home/me/My Games/simcore.exe' -window");

    // Closes the circle: the written path is split again, and its words must stand unchanged
    // before `-client`.
    const GameCommandResult r = buildGameCommand(
        previous(previousPathWithArguments("/home/me/My Games", "/simcore.exe", arguments, kPosix),
                 "p", "h", 0),
        kPosix);
    ASSERT_EQ(r.problem, GameCommandProblem::None);
    EXPECT_EQ(r.command.arguments, (Args{"/home/me/My Games/simcore.exe", "--log", "/tmp/a b.log",
                                         "-window", "-client", "p", "h"}));
    EXPECT_EQ(r.command.workingFolder, "/home/me/My Games");
}

// An entry's path is a plain file path, while the path of a start is a command line, so the blank
// in `/my games` has to be quoted on the way. `%RANDOM` in the user is replaced by three digits: a
// drawn 32 is written as 042, so the drawn value is not used as it stands.
TEST(GameCommand, TheSelectionBecomesThePreviousStartWithItsNumberDrawn) {
    const ServerEntry selection{"Alpha", "pilot%RANDOM", "10.0.0.9", "/my games/simcore.exe", 7916};
    const PreviousStart p = previousStartFrom(
        selection, [] { return 32u; }, kPosix);
    EXPECT_EQ(p.server, "Alpha");
    EXPECT_EQ(p.user, "pilot042");
    EXPECT_EQ(p.host, "10.0.0.9");
    EXPECT_EQ(p.port, 7916);
    EXPECT_EQ(p.path, "'/my games/simcore.exe'");
    // The entry itself keeps `%RANDOM`, so another start from it can draw a new number.
    EXPECT_EQ(selection.user, "pilot%RANDOM");
    // The user holds no `%RANDOM`, so no function for drawing is needed and an empty one will do.
    EXPECT_EQ(previousStartFrom({"B", "u", "h", "/g/simcore.exe", 0}, {}, kPosix).path,
              "/g/simcore.exe");
}

// The Posix rules would take the backslashes of `C:\AVIORA\simcore.exe` as escapes and drop them.
// The rules passed in have to fit the system the path was written for.
TEST(GameCommand, ByWindowsRulesThePathKeepsItsBackslashes) {
    struct Case {
        const char* what;
        std::string path;
        Args arguments;
    };
    const Case cases[] = {
        {"a plain path",
         "C:\\AVIORA\\simcore.exe -x",
         {"C:\\AVIORA\\simcore.exe", "-x", "-client", "p", "h"}},
        {"a quoted path with blanks",
         "\"C:\\My Games\\simcore.exe\" \"a b\"",
         {"C:\\My Games\\simcore.exe", "a b", "-client", "p", "h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameCommandResult r = buildGameCommand(previous(c.path, "p", "h", 0), kWindows);
        ASSERT_EQ(r.problem, GameCommandProblem::None);
        EXPECT_EQ(r.command.arguments, c.arguments);
    }
    // An empty quoted program is refused under these rules as well, although the line splits.
    EXPECT_EQ(buildGameCommand(previous("\"\" -x", "p", "h", 0), kWindows).problem,
              GameCommandProblem::UnreadablePath);
}

TEST(GameCommand, ByWindowsRulesWhatIsWrittenReadsBack) {
    // `C:\a b\` is the hard case: it needs quotes for its blank, and its final backslash must then
    // be doubled so that the closing quote still closes.
    const std::vector<std::string> arguments{"--log", "C:\\a b\\", "-window"};
    const std::string path =
        previousPathWithArguments("C:\\My Games", "\\simcore.exe", arguments, kWindows);
    EXPECT_EQ(path, "\"C:\\My Games\\simcore.exe\" --log \"C:\\a b\\\\\" -window");
    const GameCommandResult r = buildGameCommand(previous(path, "p", "h", 0), kWindows);
    ASSERT_EQ(r.problem, GameCommandProblem::None);
    EXPECT_EQ(r.command.arguments, (Args{"C:\\My Games\\simcore.exe", "--log", "C:\\a b\\",
                                         "-window", "-client", "p", "h"}));

    // The same path is written from an entry instead of from a folder and arguments, and its
    // program must come back without the quotes.
    const ServerEntry selection{"Alpha", "pilot", "h", "C:\\My Games\\simcore.exe", 0};
    const PreviousStart p = previousStartFrom(selection, {}, kWindows);
    EXPECT_EQ(p.path, "\"C:\\My Games\\simcore.exe\"");
    EXPECT_EQ(buildGameCommand(p, kWindows).command.arguments.front(), "C:\\My Games\\simcore.exe");
}

} // namespace
} // namespace av::avclnt
