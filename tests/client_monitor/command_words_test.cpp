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

} // namespace
} // namespace av
