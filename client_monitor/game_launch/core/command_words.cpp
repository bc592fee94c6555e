/*
 * Picks the POSIX or Windows word rules for splitting and quoting, and builds line joining and
 * start-up program parsing on that choice. Quoting and splitting must use the same rules value, or
 * the words do not come back whole.
 */
#include "client_monitor/game_launch/core/command_words.h"

#include "client_monitor/game_launch/core/command_word_rules.h"

namespace av {

std::optional<std::vector<std::string>> splitCommandWords(std::string_view line,
                                                          CommandLineRules rules) {
    if (rules == CommandLineRules::Windows)
        return splitWindowsCommandWords(line);
    return splitPosixCommandWords(line);
}

std::string quoteCommandWord(std::string_view word, CommandLineRules rules) {
    if (rules == CommandLineRules::Windows)
        return quoteWindowsCommandWord(word);
    return quotePosixCommandWord(word);
}

std::string quoteProgramWord(std::string_view program, CommandLineRules rules) {
    if (rules == CommandLineRules::Windows)
        return quoteWindowsProgramWord(program);
    // POSIX rules treat the first word like the others, so the program needs no quoting of its
    // own.
    return quotePosixCommandWord(program);
}

std::string joinCommandWords(std::span<const std::string> words, CommandLineRules rules) {
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            line.push_back(' ');
        line += quoteCommandWord(words[i], rules);
    }
    return line;
}

std::optional<ProgramStart> startupProgram(std::string_view commandLine,
                                           const std::filesystem::path& workingFolder,
                                           CommandLineRules rules) {
    const auto words = splitCommandWords(commandLine, rules);
    // Also guards the access to the first word and the begin() + 1 below.
    if (!words || words->empty())
        return std::nullopt;
    const std::filesystem::path program((*words)[0]);
    // Started in its own folder, as a program started from its icon would be.
    ProgramStart start;
    start.program = (*words)[0];
    start.arguments.assign(words->begin() + 1, words->end());
    // With /home/u as workingFolder, "bin/tool -x" starts in /home/u/bin, while /opt/t/run starts
    // in /opt/t because an absolute parent replaces workingFolder. The program name itself stays
    // as written.
    start.folder =
        program.has_parent_path() ? workingFolder / program.parent_path() : workingFolder;
    return start;
}

} // namespace av
