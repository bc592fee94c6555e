/*
 * Turns deny entries into lines of text and back, and moves whole lists between memory and disk.
 * The stream reader and the file reader both pass their lines through readEntries to
 * parseDenyLine, which cuts views off the front of the line and copies each word into the entry.
 * Saving runs the other way: formatDenyLine builds each line, and the complete text exists in
 * memory before the file is replaced.
 */
#include "server_monitor/denylist/core/deny_list_file.h"

#include "common/file_replace.h"

#include "common/text_file.h"

#include <fstream>
#include <system_error>

namespace av {

namespace fs = std::filesystem;

namespace {

// A CR counts as a blank too, so that a file with stray CR bytes at line ends still splits
// into the same words.
constexpr bool isWordBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Blanks alone give an empty view, which parseDenyLine takes as "no further word".
std::string_view skipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isWordBlank(s[i]))
        ++i;
    return s.substr(i);
}

// Splits off the word at the start of `s` (which starts with a non-blank).
std::string_view takeWord(std::string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && !isWordBlank(s[i]))
        ++i;
    const std::string_view word = s.substr(0, i);
    // The caller's view now starts at the separator, so skipBlanks must run before the next word
    // is taken.
    s = s.substr(i);
    return word;
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && isWordBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

void appendField(std::string& out, std::string_view field) {
    for (const char c : field)
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

void readEntries(LineReader& reader, std::vector<DenyEntry>& entries) {
    std::string line;
    while (reader.next(line)) {
        // Entries keep the order of their lines, and duplicates stay as separate entries.
        if (auto entry = parseDenyLine(line))
            entries.push_back(std::move(*entry));
    }
}

} // namespace

std::optional<DenyEntry> parseDenyLine(std::string_view line) {
    std::string_view rest = skipBlanks(line);
    if (rest.empty())
        return std::nullopt;
    DenyEntry entry;
    entry.address = std::string(takeWord(rest));
    rest = skipBlanks(rest);
    if (rest.empty()) {
        entry.mask = std::string(kHostMask);
        return entry;
    }
    entry.mask = std::string(takeWord(rest));
    entry.comment = std::string(trimEnd(skipBlanks(rest)));
    return entry;
}

std::vector<DenyEntry> readDenyList(std::istream& in) {
    LineReader reader(in, kDenyListLineMax);
    std::vector<DenyEntry> entries;
    readEntries(reader, entries);
    return entries;
}

std::optional<std::vector<DenyEntry>> loadDenyListFile(const fs::path& file, bool* complete) {
    LineReader reader(file, kDenyListLineMax);
    // Cleared before the open check, so a file that cannot be opened also reports false.
    if (complete)
        *complete = false;
    if (!reader.isOpen())
        return std::nullopt;
    std::vector<DenyEntry> entries;
    readEntries(reader, entries);
    // After a read error the entries read so far are still returned, so this flag is what tells a
    // short list from a whole one.
    if (complete)
        *complete = !reader.failed();
    return entries;
}

std::string formatDenyLine(const DenyEntry& entry) {
    std::string line;
    line.reserve(entry.address.size() + entry.mask.size() + entry.comment.size() + 4);
    appendField(line, entry.address);
    line.push_back('\t');
    appendField(line, entry.mask);
    line.push_back('\t');
    appendField(line, entry.comment);
    line.append("\r\n");
    return line;
}

bool saveDenyListFile(const fs::path& file, std::span<const DenyEntry> entries) {
    // An empty list leaves this empty, so the file is replaced by one without lines.
    std::string bytes;
    for (const auto& entry : entries)
        bytes += formatDenyLine(entry);

    return replaceFile(replacementTarget(file), [&](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;
    });
}

} // namespace av
