#include "client_monitor/game_launch/core/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitsLikeAShellWithoutExpanding) {
    struct Case {
        std::string line;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"/opt/tool/run", {"/opt/tool/run"}},
        {"  prog  -a\tb  ", {"prog", "-a", "b"}},
        {"'/opt/my tools/run' --x", {"/opt/my tools/run", "--x"}},
        {"\"/opt/my tools/run\" \"a \\\"b\\\" \\\\ \\n\"", {"/opt/my tools/run", "a \"b\" \\ \\n"}},
        {"prog 'it''s' a\\ b", {"prog", "its", "a b"}},
        {"prog \"\" ''", {"prog", "", ""}},
        {"a'b'\"c\"d", {"abcd"}},
        {"prog $HOME `id` $(id) *.txt ~ ;rm",
         {"prog", "$HOME", "`id`", "$(id)", "*.txt", "~", ";rm"}},
        {"prog 'a\\b'", {"prog", "a\\b"}},
        {"prog a\\\nb", {"prog", "ab"}},
    };
    for (const Case& c : cases) {
        const auto words = splitCommandWords(c.line);
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(CommandWords, RefusesUnfinishedQuotes) {
    for (std::string_view line : {"prog 'open", "prog \"open", "prog \"a\\\"", "prog a\\"})
        EXPECT_FALSE(splitCommandWords(line)) << line;
}

TEST(CommandWords, QuotedWordsSplitBackWhole) {
    struct Case {
        std::string word;
        std::string written;
    };
    const Case cases[] = {
        {"/games/AVIORA/simcore.exe", "/games/AVIORA/simcore.exe"},
        {"--popup-after", "--popup-after"},
        {"$HOME;`id`*", "$HOME;`id`*"}, // nothing is expanded anyway
        {"/home/me/My Games/simcore.exe", "'/home/me/My Games/simcore.exe'"},
        {"it's", "'it'\\''s'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"back\\slash", "'back\\slash'"},
        {"tab\there", "'tab\there'"},
        {"", "''"},
    };
    Words words;
    for (const Case& c : cases) {
        EXPECT_EQ(quoteCommandWord(c.word), c.written) << c.word;
        EXPECT_EQ(splitCommandWords(c.written), Words{c.word}) << c.written;
        words.push_back(c.word);
    }
    EXPECT_EQ(splitCommandWords(joinCommandWords(words)), words);
    EXPECT_EQ(joinCommandWords(Words{"a", "b c"}), "a 'b c'");
    EXPECT_EQ(joinCommandWords(Words{}), "");
}

TEST(CommandWords, TheStartUpProgramStartsInItsOwnFolder) {
    struct Case {
        std::string line;
        std::optional<ProgramStart> start;
    };
    const std::filesystem::path work = "/home/me/avclnt";
    const Case cases[] = {
        {"/usr/bin/voice --quiet", ProgramStart{"/usr/bin/voice", {"--quiet"}, "/usr/bin"}},
        {"tools/'my voice' \"a b\"", ProgramStart{"tools/my voice", {"a b"}, work / "tools"}},
        {"voice", ProgramStart{"voice", {}, work}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"'unfinished", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startupProgram(c.line, work), c.start) << c.line;
}

} // namespace
} // namespace av
