/*
 * Tables of command lines and words are run through the splitting, quoting and start-up functions
 * under two rule sets, Posix and Windows. Splitting is checked first, against fixed results. The
 * quoting tests then use it as the judge: what a quoting function writes must match an expected
 * text and also split back into the words it came from. The start-up tests take a whole line and
 * check the program, its arguments and the folder it starts in. The cases share no state, apart
 * from one word list that grows through the quoting test.
 */
#include "client_monitor/game_launch/core/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using Words = std::vector<std::string>;

constexpr auto kPosix = CommandLineRules::Posix;
constexpr auto kWindows = CommandLineRules::Windows;

// An empty `words` means the line is accepted and holds no words. That differs from a refused
// line, for which the splitter returns no value and which therefore has no place in these tables.
struct SplitCase {
    std::string line;
    Words words;
};

// A refused line ends this helper at the ASSERT, before the result is dereferenced, so the cases
// after it are not run. The ASSERT leaves only the helper: a check placed after the call in a test
// would still run.
void expectSplits(std::span<const SplitCase> cases, CommandLineRules rules) {
    for (const SplitCase& c : cases) {
        const auto words = splitCommandWords(c.line, rules);
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

// Outside quotes a backslash makes the next character literal, and a backslash before a line break
// disappears with it. Single quotes keep everything up to the next single quote. Inside double
// quotes the backslash works before a quote or another backslash, but `\n` stays two characters.
// Quoted and bare pieces that touch form one word, so `a'b'"c"d` gives `abcd`, while `""` alone
// still counts as an empty word.
TEST(CommandWords, SplitsLikeAShellWithoutExpanding) {
    const SplitCase cases[] = {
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
        {"C:\\Games\\run.exe", {"C:Gamesrun.exe"}}, // what a Windows path becomes here
    };
    expectSplits(cases, kPosix);
}

// The first word follows simpler rules than the rest: its backslashes are literal even before a
// quote, so `"C:\dir\" x` is the program `C:\dir\` and the argument `x`. In a later word `\"` is a
// literal quote, which is why the same folder needs `"C:\dir\\"` there. A quote left open runs to
// the end of the line and is accepted, unlike under the Posix rules.
TEST(CommandWords, SplitsLikeTheWindowsRuntime) {
    // For `"say ""hi"""` the first quote opens the group, each following pair gives one literal
    // quote, and the last single quote closes it: `say "hi"`. Single quotes have no meaning here,
    // so `'a b'` falls apart into `'a` and `b'`.
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"C:\\Games\\AVIORA\\simcoreo.exe -x", {"C:\\Games\\AVIORA\\simcoreo.exe", "-x"}},
        {"  prog  -a\tb  ", {"prog", "-a", "b"}},
        {"\"C:\\My Games\\run.exe\" \"a b\"", {"C:\\My Games\\run.exe", "a b"}},
        {"C:\\\"My Games\"\\run.exe", {"C:\\My Games\\run.exe"}}, // quotes group within a word
        {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}}, // the program's backslashes are all literal
        {"p a\\b a\\\\b \\\\server\\share", {"p", "a\\b", "a\\\\b", "\\\\server\\share"}},
        {"p a\\\"b", {"p", "a\"b"}},         // 2n+1 backslashes: n and a quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}}, // 2n: n, and the quote groups
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},   // 3: one and a quote
        {"p \"C:\\dir\\\\\" x", {"p", "C:\\dir\\", "x"}},
        {"p \"\" x\"\"y", {"p", "", "xy"}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}}, // "" inside quotes
        {"p 'a b' $HOME %PATH% ;x", {"p", "'a", "b'", "$HOME", "%PATH%", ";x"}},
        {"p \"open to the end", {"p", "open to the end"}},
        {"\"C:\\open to the end", {"C:\\open to the end"}},
        {"p a\\", {"p", "a\\"}},
        {"p\na", {"p\na"}}, // only spaces and tabs separate
    };
    expectSplits(cases, kWindows);
}

// The third line ends in a quote, but the backslash before it makes it literal, so the word is
// still open. The fourth ends in a backslash with nothing left to act on. The Windows table
// accepts both an open quote and a final backslash, so only the Posix rules are checked here.
TEST(CommandWords, RefusesUnfinishedQuotes) {
    for (std::string_view line : {"prog 'open", "prog \"open", "prog \"a\\\"", "prog a\\"})
        EXPECT_FALSE(splitCommandWords(line, kPosix)) << line;
}

// Each word is put after `prog ` because quoteCommandWord writes for argument positions. As the
// first word on Windows, a doubled backslash before the closing quote would stay doubled.
TEST(CommandWords, QuotedWordsSplitBackWhole) {
    struct Case {
        std::string word;
        std::string posix;
        std::string windows;
    };
    // Quotes are added only where the word would otherwise not survive splitting. A Posix single
    // quote has to leave the quoted part: `it's` becomes `'it'`, then `\'`, then `'s'`. On
    // Windows, backslashes are doubled only in front of a quote: `a\"b` needs two for its own
    // backslash and one more for the quote, three in all. The final backslash of `C:\My Games\` is
    // doubled too, or it would turn the closing quote into a literal one.
    const Case cases[] = {
        {"/games/AVIORA/simcore.exe", "/games/AVIORA/simcore.exe", "/games/AVIORA/simcore.exe"},
        {"C:\\Games\\simcore.exe", "'C:\\Games\\simcore.exe'", "C:\\Games\\simcore.exe"},
        {"--popup-after", "--popup-after", "--popup-after"},
        {"$HOME;`id`*%x%", "$HOME;`id`*%x%", "$HOME;`id`*%x%"}, // nothing is expanded anyway
        {"/home/me/My Games/simcore.exe", "'/home/me/My Games/simcore.exe'",
         "\"/home/me/My Games/simcore.exe\""},
        {"it's", "'it'\\''s'", "it's"},
        {"say \"hi\"", "'say \"hi\"'", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "'a\\\"b'", "\"a\\\\\\\"b\""},
        {"C:\\My Games\\", "'C:\\My Games\\'", "\"C:\\My Games\\\\\""},
        {"tab\there", "'tab\there'", "\"tab\there\""},
        {"", "''", "\"\""},
    };
    // Collects every case's word behind the program, so that the joined line below also tests the
    // words as neighbours, with an empty one at the end.
    Words words{"prog"};
    for (const Case& c : cases) {
        EXPECT_EQ(quoteCommandWord(c.word, kPosix), c.posix) << c.word;
        EXPECT_EQ(quoteCommandWord(c.word, kWindows), c.windows) << c.word;
        for (const auto rules : {kPosix, kWindows}) {
            const std::string line = "prog " + quoteCommandWord(c.word, rules);
            EXPECT_EQ(splitCommandWords(line, rules), (Words{"prog", c.word})) << line;
        }
        words.push_back(c.word);
    }
    for (const auto rules : {kPosix, kWindows}) {
        // The program is written out by hand and skipped in the span, yet it must reappear as the
        // first word of the split line.
        const std::string line = "prog " + joinCommandWords(std::span(words).subspan(1), rules);
        EXPECT_EQ(splitCommandWords(line, rules), words) << line;
    }
    EXPECT_EQ(joinCommandWords(Words{"a", "b c"}, kPosix), "a 'b c'");
    EXPECT_EQ(joinCommandWords(Words{"a", "b c"}, kWindows), "a \"b c\"");
    EXPECT_EQ(joinCommandWords(Words{}, kWindows), "");
}

// Under the Windows rules the program is quoted without doubling any backslash, since the first
// word reads them literally: `C:\My Games\` becomes `"C:\My Games\"`, where quoteCommandWord
// writes two at the end. An empty program still has to be written as a pair of quotes, or the
// first argument would take its place.
TEST(CommandWords, QuotedProgramsSplitBackWhole) {
    struct Case {
        std::string program;
        std::string posix;
        std::string windows;
    };
    const Case cases[] = {
        {"/games/AVIORA/simcore.exe", "/games/AVIORA/simcore.exe", "/games/AVIORA/simcore.exe"},
        {"C:\\Games\\AVIORA\\simcoreo.exe", "'C:\\Games\\AVIORA\\simcoreo.exe'",
         "C:\\Games\\AVIORA\\simcoreo.exe"},
        {"C:\\Program Files\\Voice\\voice.exe", "'C:\\Program Files\\Voice\\voice.exe'",
         "\"C:\\Program Files\\Voice\\voice.exe\""},
        {"C:\\My Games\\", "'C:\\My Games\\'", "\"C:\\My Games\\\""},
        {"\\\\server\\share\\run.exe", "'\\\\server\\share\\run.exe'",
         "\\\\server\\share\\run.exe"},
        {"", "''", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteProgramWord(c.program, kPosix), c.posix) << c.program;
        EXPECT_EQ(quoteProgramWord(c.program, kWindows), c.windows) << c.program;
        for (const auto rules : {kPosix, kWindows}) {
            // The last argument holds both quotes and a final backslash, so it only comes back
            // whole if the program's own quoting has ended where it should. The first word goes
            // through quoteProgramWord and the others through joinCommandWords, as their backslash
            // rules differ on Windows.
            const Words words{c.program, "-x", "a \"b\"\\"};
            const std::string line = quoteProgramWord(c.program, rules) + ' ' +
                                     joinCommandWords(std::span(words).subspan(1), rules);
            EXPECT_EQ(splitCommandWords(line, rules), words) << line;
        }
    }
    // No Windows program holds a quote, and no first word can: it is left out.
    EXPECT_EQ(quoteProgramWord("say \"hi\".exe", kWindows), "\"say hi.exe\"");
}

// The folder is the program's parent folder, and a relative one is taken from `work`: `tools/'my
// voice'` starts in `/home/me/avclnt/tools`, while a bare `voice` starts in `work` itself. The
// program keeps the relative form it was written in. A line that is blank or cannot be split gives
// no start at all.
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
        EXPECT_EQ(startupProgram(c.line, work, kPosix), c.start) << c.line;
}

TEST(CommandWords, TheStartUpProgramByWindowsRules) {
    struct Case {
        std::string line;
        std::string program;
        Words arguments;
        // Kept as text and compared separately, because std::filesystem::path splits at
        // backslashes only on Windows. Elsewhere `C:\Games\run.exe` is a single file name without
        // a parent folder.
        std::string folder; // only where paths are Windows paths
    };
    const Case cases[] = {
        {"C:\\Games\\AVIORA\\simcoreo.exe -x",
         "C:\\Games\\AVIORA\\simcoreo.exe",
         {"-x"},
         "C:\\Games\\AVIORA"},
        {"\"C:\\Program Files\\Voice\\voice.exe\" \"a b\" c\\d",
         "C:\\Program Files\\Voice\\voice.exe",
         {"a b", "c\\d"},
         "C:\\Program Files\\Voice"},
        {"tools\\voice.exe", "tools\\voice.exe", {}, "C:\\avclnt\\tools"},
        {"voice.exe", "voice.exe", {}, "C:\\avclnt"},
    };
    const std::filesystem::path work = "C:\\avclnt";
    for (const Case& c : cases) {
        const auto start = startupProgram(c.line, work, kWindows);
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(start) << c.line;
        EXPECT_EQ(start->program, c.program) << c.line;
        EXPECT_EQ(start->arguments, c.arguments) << c.line;
        if constexpr (std::filesystem::path::preferred_separator == '\\') {
            EXPECT_EQ(start->folder, std::filesystem::path(c.folder)) << c.line;
        }
    }
    EXPECT_FALSE(startupProgram("  \t", work, kWindows));
}

} // namespace
} // namespace av
