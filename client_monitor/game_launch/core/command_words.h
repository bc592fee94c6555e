#pragma once
// A user's command line (the start-up program setting) split into its words the way a POSIX
// shell splits them, without running a shell: nothing is expanded or substituted, so the text
// can only ever name one program and its arguments.
//
// Blanks (spaces, tabs, line ends) separate words. Inside single quotes every character is
// literal. Inside double quotes a backslash escapes only ", \, $, ` and a line end. Outside
// quotes a backslash makes the next character literal. Quotes join with the text around them
// ('a'"b"c is one word abc); "" is an empty word.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// nullopt for an unterminated quote or a backslash at the very end.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view commandLine);

// The word as it must be written so that splitCommandWords gives it back whole: as it is when
// it holds nothing the split treats specially, else in single quotes (a quote inside written
// as '\''); an empty word is ''.
std::string quoteCommandWord(std::string_view word);

// The words quoted as needed and joined by single blanks, so that the split gives them back.
std::string joinCommandWords(std::span<const std::string> words);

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
                                           const std::filesystem::path& workingFolder);

} // namespace av
