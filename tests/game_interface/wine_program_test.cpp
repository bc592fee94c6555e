/*
 * Checks the rules for running the game's Windows programs through Wine: telling such a program by
 * its first bytes, building Wine's command line and environment, and wording the error when Wine
 * is missing. The last two tests cover the way back, recognising the game's window by its class
 * or, for a console, by its title. The functions are given plain values and compared by result, so
 * no Wine, game or display is needed.
 */
#include "game_interface/core/game_server_window.h"
#include "game_interface/core/wine_program.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

using namespace std::string_literals;

TEST(WineProgram, AFileIsAWindowsProgramWhenItBeginsWithMZ) {
    // The s suffix keeps zero bytes: "MZ\x90\0"s has four bytes, while "\0MZ" without it would be
    // cut to an empty string. The ELF literal is split because a hex escape takes every hex digit
    // that follows, and the E would become part of \x7f.
    const struct {
        std::string firstBytes;
        bool windows;
    } cases[] = {
        {"MZ\x90\0"s, true},
        {"MZ", true},
        {"\x7f"
         "ELF\x02",
         false},
        {"#!/bin/sh\n", false},
        {"M", false},
        {"", false},
        {"mz\x90\0"s, false},
        {"ZM", false},
        {"\0MZ"s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWindowsProgramStart(c.firstBytes), c.windows)
            << testing::PrintToString(c.firstBytes);
}

TEST(WineProgram, WineGetsTheProgramAndTheSameArgumentsInOrder) {
    const ArgumentVector server =
        serverCommandLine("/home/u/AVIORA", ExeType::Cpu, "my server", 7915);
    // "my server" stays one element with no quotes added, as the arguments are passed on as a
    // vector and not as one string.
    EXPECT_EQ(wineCommandLine("/usr/bin/wine", server),
              (ArgumentVector{"/usr/bin/wine", "/home/u/AVIORA/simcore.exe", "-server", "my server",
                              "-netport", "7915"}));
    // Without a port the client's command line has no -netport at all.
    const ArgumentVector client =
        clientCommandLine("/g/simcoreo.exe", "pilot", "10.88.0.1", std::nullopt);
    EXPECT_EQ(wineCommandLine("wine", client),
              (ArgumentVector{"wine", "/g/simcoreo.exe", "-client", "pilot", "10.88.0.1"}));
    // An empty command still gives Wine itself, so the result has at least one element.
    EXPECT_EQ(wineCommandLine("wine", {}), ArgumentVector{"wine"});
}

TEST(WineProgram, OnlyAConfiguredPrefixReachesWinesEnvironment) {
    EXPECT_TRUE(wineEnvironment(WineSettings{}).empty());
    EXPECT_TRUE(wineEnvironment({"wine", ""}).empty());
    const auto environment = wineEnvironment({"wine", "/srv/aviora-prefix"});
    // Stops the test here if the list is empty, before element 0 is read.
    ASSERT_EQ(environment.size(), 1u);
    EXPECT_EQ(environment[0], (EnvironmentOverride{"WINEPREFIX", "/srv/aviora-prefix"}));
}

TEST(WineProgram, TheMissingWineLineNamesTheCommandAndTheProgram) {
    EXPECT_EQ(wineMissingLine("wine", "/g/simcore.exe"),
              "Cannot start /g/simcore.exe: Wine command \"wine\" not found");
}

TEST(WineProgram, WinesWindowClassNamesAnExecutableInAnyCase) {
    // The whole name must match, ignoring case: a trailing space or a missing ".exe" is enough to
    // be refused.
    const struct {
        std::string className;
        bool names;
    } cases[] = {
        {"simcore.exe", true},    {"SIMCORE.EXE", true},
        {"simcoreo.exe", true},   {"SimCoreDX.exe", true},
        {"simcoresvr.exe", true}, {"simcore", false},
        {"simcore.exe ", false},  {"explorer.exe", false},
        {"AVIORAWINDOW", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesGameExecutable(c.className), c.names) << c.className;
}

TEST(GameServerWindow, TheGamesClassWinesClassOrTheConsoleWithItsTitle) {
    constexpr WindowId kOwner = 7;
    // Neither class nor title is enough by itself for a console: row 8 has the console's class
    // with another title, row 9 the right title under another class. The sixth value, given only
    // in row 5, is the shown flag. Row 10 has a class of 12 + 300 = 312 characters that merely
    // begins with the game's name, so a match on the beginning would wrongly accept it.
    const struct {
        TopLevelWindow window;
        bool game;
    } cases[] = {
        {{1, kNoWindow, 10, "AVIORAWINDOW", "AVIORA CPU"}, true},
        {{2, kNoWindow, 10, "simcore.exe", "AVIORA CPU"}, true},
        {{3, kNoWindow, 10, "SIMCOREO.EXE", ""}, true},
        // Wine gives the program's pop-ups and hidden helpers the same class.
        {{4, kOwner, 10, "simcore.exe", "AVIORA error"}, false},
        {{5, kNoWindow, 10, "simcore.exe", "Default IME", false}, false},
        {{6, kNoWindow, 10, "explorer.exe", "simcore.exe"}, false},
        {{7, kNoWindow, 10, "ConsoleWindowClass", "Z:\\g\\simcoresvr.exe"}, true},
        {{8, kNoWindow, 10, "ConsoleWindowClass", "bash"}, false},
        {{9, kNoWindow, 10, "XTerm", "simcoresvr.exe"}, false},
        // Class names are read into 256 characters.
        {{10, kNoWindow, 10, "AVIORAWINDOW" + std::string(300, 'x'), ""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isGameServerWindow(c.window), c.game) << c.window.id;
}

} // namespace
} // namespace av
