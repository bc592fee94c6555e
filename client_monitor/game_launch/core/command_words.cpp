#include "client_monitor/game_launch/core/command_words.h"

namespace av {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool escapableInDoubleQuotes(char c) {
    return c == '"' || c == '\\' || c == '$' || c == '`' || c == '\n';
}

bool needsQuotes(std::string_view word) {
    if (word.empty())
        return true;
    for (const char c : word) {
        if (isBlank(c) || c == '\'' || c == '"' || c == '\\')
            return true;
    }
    return false;
}

} // namespace

std::optional<std::vector<std::string>> splitCommandWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word.append(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i >= line.size())
                    return std::nullopt;
                const char d = line[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < line.size() && escapableInDoubleQuotes(line[i + 1])) {
                    if (line[i + 1] != '\n') // an escaped line end joins the lines
                        word.push_back(line[i + 1]);
                    i += 2;
                    continue;
                }
                word.push_back(d);
                ++i;
            }
        } else if (c == '\\') {
            if (i + 1 >= line.size())
                return std::nullopt;
            if (line[i + 1] != '\n')
                word.push_back(line[i + 1]);
            i += 2;
        } else {
            word.push_back(c);
            ++i;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string quoteCommandWord(std::string_view word) {
    if (!needsQuotes(word))
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

std::string joinCommandWords(std::span<const std::string> words) {
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            line.push_back(' ');
        line += quoteCommandWord(words[i]);
    }
    return line;
}

std::optional<ProgramStart> startupProgram(std::string_view commandLine,
                                           const std::filesystem::path& workingFolder) {
    const auto words = splitCommandWords(commandLine);
    if (!words || words->empty())
        return std::nullopt;
    const std::filesystem::path program((*words)[0]);
    // Started in its own folder, as a program started from its icon would be.
    ProgramStart start;
    start.program = (*words)[0];
    start.arguments.assign(words->begin() + 1, words->end());
    start.folder =
        program.has_parent_path() ? workingFolder / program.parent_path() : workingFolder;
    return start;
}

} // namespace av
