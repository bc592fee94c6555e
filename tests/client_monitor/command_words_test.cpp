#include "client_monitor/core/command_words.h"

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

TEST(CommandWords, QuotedWordReadsBackAsOneWord) {
    const struct {
        std::string_view word;
        std::string_view quoted;
    } cases[] = {
        {"/usr/bin/voice", "/usr/bin/voice"},
        {"/opt/my tools/run", "'/opt/my tools/run'"},
        {"/opt/it's/run", "'/opt/it'\\''s/run'"},
        {"/opt/a\"b\\c\td", "'/opt/a\"b\\c\td'"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoteCommandWord(c.word), c.quoted) << c.word;
        const auto words = splitCommandWords(quoteCommandWord(c.word));
        ASSERT_TRUE(words) << c.word;
        EXPECT_EQ(*words, std::vector<std::string>{std::string(c.word)}) << c.word;
    }
}

} // namespace
} // namespace av
