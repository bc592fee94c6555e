#pragma once
// A user's command line (the start-up program setting, PrevPath) split into its words without
// running a shell: nothing is expanded or substituted, so the text can only ever name one
// program and its arguments. Users write it by the rules of their system, which the platform
// chooses once (platform_command_line_rules.h).
//
// POSIX rules, as a shell splits: blanks (spaces, tabs, line ends) separate words. Inside
// single quotes every character is literal. Inside double quotes a backslash escapes only ",
// \, $, ` and a line end. Outside quotes a backslash makes the next character literal. Quotes
// join with the text around them ('a'"b"c is one word abc); "" is an empty word.
//
// Windows rules, as the C runtime splits a program's command line: spaces and tabs separate
// words, double quotes group and join with the text around them, "" is an empty word. A
// backslash is literal (C:\Games stays C:\Games) except before a double quote: 2n backslashes
// and a quote give n backslashes and the quote groups, 2n+1 give n and a literal quote; inside
// quotes "" is a literal quote. The first word, the program, ends at the first blank outside
// quotes, and its backslashes are always literal. A quote left open runs to the end of the line.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

enum class CommandLineRules {
    Posix,
    Windows,
};

// nullopt, by POSIX rules, for an unterminated quote or a backslash at the very end; by
// Windows rules every line splits.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view commandLine,
                                                          CommandLineRules rules);

// An argument as it must be written, after the first word, so that splitCommandWords gives it
// back whole: as it is when it holds nothing the split treats specially; else, by POSIX rules
// in single quotes (a quote inside written as '\''), by Windows rules in double quotes
// (backslashes doubled before a quote and at the end, a quote inside written as \"). An empty
// word is '' or "".
std::string quoteCommandWord(std::string_view word, CommandLineRules rules);

// The program, the first word, written so that splitCommandWords gives it back whole. By POSIX
// rules as quoteCommandWord; by Windows rules in double quotes when it holds blanks, with its
// backslashes as they are. Windows names no program with a double quote and its first word
// cannot hold one: one is left out.
std::string quoteProgramWord(std::string_view program, CommandLineRules rules);

// Arguments (words after the program) quoted as needed and joined by single blanks, so that
// the split gives them back.
std::string joinCommandWords(std::span<const std::string> words, CommandLineRules rules);

// A program to start: the program, its arguments, the folder it starts in.
struct ProgramStart {
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path folder;

    bool operator==(const ProgramStart&) const = default;
};

// The start-up program of a user's command line: its first word names the program, the rest
// are its arguments, and it starts in the program's own folder (relative names count from
// `workingFolder`; a program named without a folder starts in `workingFolder`). nullopt for a
// line without words or one that does not split.
std::optional<ProgramStart> startupProgram(std::string_view commandLine,
                                           const std::filesystem::path& workingFolder,
                                           CommandLineRules rules);

} // namespace av
