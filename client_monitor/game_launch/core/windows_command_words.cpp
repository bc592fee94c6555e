#include "client_monitor/game_launch/core/command_word_rules.h"

namespace av {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t skipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

// The program: quotes only group, backslashes are literal. Returns where it ends.
std::size_t readProgram(std::string_view line, std::size_t i, std::string& program) {
    bool inQuotes = false;
    for (; i < line.size() && (inQuotes || !isBlank(line[i])); ++i) {
        if (line[i] == '"')
            inQuotes = !inQuotes;
        else
            program.push_back(line[i]);
    }
    return i;
}

// An argument, from a character that is not a blank. Returns where it ends.
std::size_t readArgument(std::string_view line, std::size_t i, std::string& word) {
    bool inQuotes = false;
    while (i < line.size() && (inQuotes || !isBlank(line[i]))) {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i < line.size() && line[i] == '"') {
            word.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                word.push_back('"');
            } else if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
                word.push_back('"'); // "" inside quotes: a quote, and the quotes go on
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            ++i;
            continue;
        }
        word.append(backslashes, '\\');
        if (i < line.size() && (inQuotes || !isBlank(line[i]))) {
            word.push_back(line[i]);
            ++i;
        }
    }
    return i;
}

bool needsQuotes(std::string_view word) {
    return word.empty() || word.find_first_of(" \t\"") != std::string_view::npos;
}

} // namespace

// Blanks ahead of the program are passed over: a typed line may well begin with one.
std::vector<std::string> splitWindowsCommandWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = skipBlanks(line, 0);
    if (i == line.size())
        return words;
    std::string word;
    i = readProgram(line, i, word);
    words.push_back(std::move(word));
    for (i = skipBlanks(line, i); i < line.size(); i = skipBlanks(line, i)) {
        word.clear();
        i = readArgument(line, i, word);
        words.push_back(std::move(word));
    }
    return words;
}

std::string quoteWindowsCommandWord(std::string_view word) {
    if (!needsQuotes(word))
        return std::string(word);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes ahead of a quote are doubled and the quote escaped; elsewhere literal.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    quoted.append(2 * backslashes, '\\'); // ahead of the closing quote
    quoted.push_back('"');
    return quoted;
}

std::string quoteWindowsProgramWord(std::string_view program) {
    std::string bare;
    for (const char c : program) {
        if (c != '"')
            bare.push_back(c);
    }
    if (!bare.empty() && bare.find_first_of(" \t") == std::string::npos)
        return bare;
    return '"' + bare + '"';
}

} // namespace av
