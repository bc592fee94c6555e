/*
 * Finds a field in the scenery lists, reads the start positions from the file its line names, and
 * answers which one is nearest to a point. The calls build on each other: FindField sets the file
 * path, Load() fills the entries from it, and Nearest searches them. A successful FindField does
 * not touch the entries, so Nearest goes on answering from the previous ones until a load
 * succeeds.
 */
#include "client_monitor/flight/core/start_position_table.h"

#include "common/case_insensitive_path.h"
#include "common/text_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

namespace av {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPositionPrefix = "C POSITION";
constexpr std::string_view kTokenSeparators = " \t";

// The text of a line as the game's C strings see it: up to the first NUL.
std::string_view cString(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

// The next token at blanks and tabs (runs of them count as one), or empty at the end.
std::string_view nextToken(std::string_view& rest) {
    const auto start = rest.find_first_not_of(kTokenSeparators);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // find_first_of gives npos for the last token, and the minimum turns that into the end of the
    // text.
    const auto end = std::min(rest.find_first_of(kTokenSeparators), rest.size());
    const std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    return token;
}

// The token's leading decimal number, so "120.5m" reads 120.5; 0 when it starts with none.
// Independent of the process's locale, which the windowed programs take from the desktop.
double leadingNumber(std::string_view token) {
    // nextToken splits at blanks and tabs alone, so a token can still begin with one of these
    // characters, such as a carriage return.
    const auto start = token.find_first_not_of("\r\v\f\n");
    if (start == std::string_view::npos)
        return 0.0;
    token.remove_prefix(start);
    // from_chars takes a leading minus but not a plus.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    (void)ptr;
    return ec == std::errc() ? value : 0.0;
}

} // namespace

bool StartPositionTable::FindField(const fs::path& gameFolder, std::string_view fieldName) {
    const auto folder = findEntryIgnoringCase(gameFolder, "scenery");
    if (!folder)
        return false;
    for (const auto& listFile : listFilesIgnoringCase(*folder, "sce*.lst")) {
        std::ifstream list(listFile, std::ios::binary);
        if (list.is_open() && FindFieldInList(list, gameFolder, fieldName))
            return true;
    }
    return false;
}

bool StartPositionTable::FindFieldInList(std::istream& list, const fs::path& gameFolder,
                                         std::string_view fieldName) {
    fieldName = cString(fieldName);
    // Every line begins with the empty text; an empty name would pick an arbitrary field.
    if (fieldName.empty())
        return false;
    LineReader reader(list, kMaxLineLength);
    std::string line;
    while (reader.next(line)) {
        std::string_view rest = cString(line);
        // The raw line is compared, before any blanks are skipped, so an indented line does not
        // match a name that starts with a letter.
        if (!rest.starts_with(fieldName))
            continue;
        const std::string_view name = nextToken(rest);
        // Steps over the second token, which is not used, to reach the third.
        nextToken(rest);
        const std::string_view startFile = nextToken(rest);
        fieldName_.assign(name);
        // Cleared first, so that a line without a file, or with too long a path, makes the next
        // Load() return false and not read the previous field's file.
        startFile_.clear();
        if (!startFile.empty() &&
            gameFolder.native().size() + 1 + startFile.size() <= kMaxPathLength) {
            const auto found = resolvePathIgnoringCase(gameFolder, startFile);
            startFile_ = found ? *found : gameFolder / fs::path(std::string(startFile));
        }
        return true;
    }
    return false;
}

bool StartPositionTable::Load() {
    if (startFile_.empty())
        return false;
    std::error_code ec;
    // Some systems let a directory be opened as a stream. Reading it would clear the entries and
    // yield none, so it is turned away before the open.
    if (fs::is_directory(startFile_, ec))
        return false;
    std::ifstream in(startFile_, std::ios::binary);
    if (!in.is_open())
        return false;
    Load(in);
    return true;
}

void StartPositionTable::Load(std::istream& in) {
    entries_.clear();
    LineReader reader(in, kMaxLineLength);
    std::string line;
    while (reader.next(line)) {
        const std::string_view text = cString(line);
        if (text.starts_with('N')) {
            // Skips the "N" and its separator: "N RUNWAY01" leaves "RUNWAY01", and a bare "N"
            // starts an entry with an empty name.
            std::string_view rest = text.size() > 2 ? text.substr(2) : std::string_view();
            entries_.emplace_back().name.assign(nextToken(rest));
        } else if (text.starts_with(kPositionPrefix) && !entries_.empty()) {
            // The position goes to the entry begun last, and one that precedes the first "N" line
            // is ignored. Missing coordinates read as 0, and a second position in the same block
            // replaces the first.
            std::string_view rest = text.substr(kPositionPrefix.size());
            Entry& entry = entries_.back();
            entry.x = leadingNumber(nextToken(rest));
            entry.y = leadingNumber(nextToken(rest));
            entry.z = leadingNumber(nextToken(rest));
        }
    }
}

std::string_view StartPositionTable::Nearest(double x, double /*y*/, double z) const {
    double best = std::numeric_limits<double>::infinity();
    std::string_view result;
    for (const auto& entry : entries_) {
        const double dx = x - entry.x;
        const double dz = z - entry.z;
        const double d = dx * dx + dz * dz;
        // Squared distances order the same way as real ones, so no root is needed. The strict
        // comparison keeps the first of equals, and a NaN distance never wins, so a NaN x or z
        // gives an empty name.
        if (d < best) {
            best = d;
            result = entry.name.view();
        }
    }
    return result;
}

} // namespace av
