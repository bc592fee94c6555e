/*
 * Checks the usage text built from a ConsoleProgram description. Each test starts from the same
 * windowed description, changes the fields it is about on a copy, and looks for the resulting
 * wording and layout. Together they cover the synopsis at the top, the option entries, and the
 * parts that come and go with the description.
 */
#include "console/core/console_usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace av {
namespace {

const ConsoleProgram kWindowed{.name = "Prog",
                               .about = "A program.",
                               .windowed = true,
                               .windows = "a window",
                               .output = "what it shows",
                               .maxLocalAddresses = 4,
                               .localAddressSource = "the host name",
                               .gameArguments = {}};

TEST(ConsoleUsage, NamesTheProgramAndEveryOptionInLinesOfEightyColumns) {
    const std::string text = consoleUsage(kWindowed);
    EXPECT_TRUE(
        text.starts_with("Usage: Prog [--headless] [--replay FILE] [--local-address A]... "
                         "[--exit-after S]\n       Prog --help | --version\n\nA program.\n"))
        << text;
    for (const char* option : {"  --headless           run without a window; print what it shows",
                               "  --replay FILE", "  --local-address A", "up to 4 times",
                               "the host name", "  --exit-after S", "  --help", "  --version"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    EXPECT_TRUE(text.ends_with("show the version\n"));
    // getline strips the line break, so the 80 columns count visible characters only.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

TEST(ConsoleUsage, GameArgumentsGetAUsageLineAndAnEntry) {
    ConsoleProgram program = kWindowed;
    // A non-empty text switches on both the extra synopsis line, which has to stand just before
    // the help line, and the entry that closes the list.
    program.gameArguments = "words for the game";
    const std::string text = consoleUsage(program);
    EXPECT_NE(text.find("\n       Prog [--local-address A]... [--exit-after S] [--] "
                        "GAME-ARGUMENT...\n       Prog --help | --version\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("  GAME-ARGUMENT        words for the game\n")) << text;
}

TEST(ConsoleUsage, AProgramWithoutWindowsNeedsHeadless) {
    ConsoleProgram console = kWindowed;
    // Without windows --headless is no longer optional, so its brackets go.
    console.windowed = false;
    // An empty description must leave no gap of its own: one blank line separates the synopsis
    // from the options.
    console.about = "";
    const std::string text = consoleUsage(console);
    EXPECT_TRUE(text.starts_with("Usage: Prog --headless [--replay FILE]")) << text;
    EXPECT_NE(text.find("--version\n\n  --headless"), std::string::npos) << text;
}

} // namespace
} // namespace av
