/*
 * Reads and rewrites INI settings files line by line. The getters go through find, which opens the
 * file, scans to the first match and converts nothing itself. The writers go through writeString,
 * which checks the names and streams the old file through rewrite into the output that replaceFile
 * provides. Both directions use parseLine and sameName to recognise sections and keys. The object
 * holds only the path, so no state is carried from one call to the next.
 */
#include "common/profile.h"

#include "common/file_replace.h"
#include "common/text_file.h"

#include <functional>
#include <limits>
#include <system_error>
#include <utility>

namespace av {

namespace fs = std::filesystem;

namespace {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds A to Z only, whatever the locale; bytes of 0x80 and above are compared exactly.
constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// What one line of the file means. The same parser serves reading and rewriting, so the two
// always agree on where sections and keys are.
struct ProfileLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // trimmed, entries only
};

// The views in the result point into the caller's line, so they are valid only until that buffer
// is filled with the next one.
ProfileLine parseLine(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';')
        return {};
    if (t.front() == '[') {
        const auto close = t.find(']');
        if (close == std::string_view::npos)
            return {}; // an unclosed header is neither a section nor a key
        // Text after the bracket is ignored: "[ Net ] x" gives the section "Net".
        return {ProfileLine::Kind::Section, trim(t.substr(1, close - 1)), {}};
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return {};
    // Only the first '=' splits, so "a=b=c" gives the key "a" and the value "b=c".
    return {ProfileLine::Kind::Entry, trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool validSection(std::string_view section) {
    return !section.empty() && !hasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

// A key refused here would be read back by parseLine as a header, a comment or a shorter key, so
// it could never be found again.
bool validKey(std::string_view key) {
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';';
}

int leadingInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One more than the largest int is the magnitude of the smallest, so "-2147483648" comes out
    // exactly. "2147483648" also reaches the limit and is brought down to 2147483647 below. The
    // 64-bit type leaves room for the multiplication by ten before the clamp.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit; // stays clamped however many digits follow
    }
    const std::int64_t v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// Copies `in` to `out` with the key set to `value`, following the write rules of Profile.
void rewrite(LineReader& in, std::ostream& out, std::string_view section, std::string_view key,
             std::string_view value) {
    const auto putEntry = [&] {
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        out.put('=');
        out.write(value.data(), static_cast<std::streamsize>(value.size()));
        out.write("\r\n", 2);
    };
    bool inSection = false; // inside the first section of that name
    bool seenSection = false;
    bool done = false;
    // Empty lines are held back so that a key added at the end of a section goes right after
    // its last line, not after the blank lines that separate it from the next section.
    std::size_t heldEmpty = 0;
    const auto releaseEmpty = [&] {
        for (; heldEmpty > 0; --heldEmpty)
            out.write("\r\n", 2);
    };

    std::string line;
    while (in.next(line)) {
        const ProfileLine p = parseLine(line);
        if (p.kind == ProfileLine::Kind::Section) {
            // The wanted section ends here without the key. The entry goes out before the held
            // empty lines, which then still separate it from this header.
            if (inSection && !done) {
                putEntry();
                done = true;
            }
            // Once the section has been seen, a later one of the same name never sets inSection
            // again, so its keys are copied unchanged.
            inSection = !seenSection && sameName(p.name, section);
            seenSection = seenSection || inSection;
        } else if (inSection && !done && p.kind == ProfileLine::Kind::Entry &&
                   sameName(p.name, key)) {
            // These empty lines stood above the old key and have to stay there.
            releaseEmpty();
            putEntry();
            done = true;
            continue; // the old line, including any rest beyond the cap, is dropped
        } else if (line.empty()) {
            ++heldEmpty;
            continue;
        }
        releaseEmpty();
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        // line holds only the part up to the cap; the rest is copied straight from the reader so
        // that a long line is not shortened.
        if (in.cut())
            in.copyRest(out);
        out.write("\r\n", 2);
    }
    // The section was the last one in the file, so no header came to trigger the write above.
    if (inSection && !done) {
        putEntry();
        done = true;
    }
    releaseEmpty();
    // No section of that name was found. Setting Port to 7915 in Net appends "[Net]" and then
    // "Port=7915".
    if (!done) {
        out.put('[');
        out.write(section.data(), static_cast<std::streamsize>(section.size()));
        out.write("]\r\n", 3);
        putEntry();
    }
}

bool tooLarge(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // A size that cannot be read does not count as too large, so a missing file passes here and is
    // dealt with by the caller.
    return !ec && size > Profile::kMaxFileSize;
}

} // namespace

Profile::Profile(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<std::string> Profile::find(std::string_view section, std::string_view key) const {
    // parseLine trims the names it finds, so the names asked for must be trimmed too or they would
    // not match.
    section = trim(section);
    key = trim(key);
    if (section.empty() || key.empty())
        return std::nullopt;
    if (tooLarge(file_))
        return std::nullopt;
    LineReader in(file_, kMaxLineLength);
    if (!in.isOpen())
        return std::nullopt;
    bool inSection = false;
    std::string line;
    while (in.next(line)) {
        const ProfileLine p = parseLine(line);
        if (p.kind == ProfileLine::Kind::Section) {
            if (inSection)
                return std::nullopt; // only the first section of the name counts
            inSection = sameName(p.name, section);
        } else if (inSection && p.kind == ProfileLine::Kind::Entry && sameName(p.name, key)) {
            return std::string(p.value);
        }
    }
    return std::nullopt;
}

int Profile::getInt(std::string_view section, std::string_view key, int def) const {
    const auto value = find(section, key);
    // A missing key and an empty value both give the default; text without leading digits goes on
    // to leadingInt and gives 0.
    if (!value || value->empty())
        return def;
    return leadingInt(*value);
}

std::string Profile::getString(std::string_view section, std::string_view key,
                               std::string_view def) const {
    auto value = find(section, key);
    return value ? std::move(*value) : std::string(def);
}

std::optional<std::vector<std::uint8_t>> Profile::getBinary(std::string_view section,
                                                            std::string_view key) const {
    const auto value = find(section, key);
    if (!value)
        return std::nullopt;
    return decodeProfileBinary(*value);
}

bool Profile::unreadable() const {
    std::error_code ec;
    // A file that is plainly missing is not unreadable; an error while looking for it is.
    if (!fs::exists(file_, ec))
        return static_cast<bool>(ec);
    if (!fs::is_regular_file(file_, ec) || tooLarge(file_))
        return true;
    LineReader in(file_, kMaxLineLength);
    return !in.isOpen();
}

bool Profile::writeInt(std::string_view section, std::string_view key, int value) {
    return writeString(section, key, std::to_string(value));
}

bool Profile::writeBinary(std::string_view section, std::string_view key, ByteView bytes) {
    return writeString(section, key, encodeProfileBinary(bytes));
}

bool Profile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (!validSection(section) || !validKey(key) || hasLineBreak(value))
        return false;

    const fs::path target = replacementTarget(file_);
    std::error_code ec;
    const bool existed = fs::exists(target, ec);
    // If it is unknown whether the file exists, treating it as missing could replace it with one
    // that holds only this key.
    if (ec)
        return false;
    if (existed && tooLarge(target))
        return false;
    LineReader in(target, kMaxLineLength);
    if (existed && !in.isOpen())
        return false; // unreadable: rewriting it would lose every other key

    return replaceFile(target, [&](std::ostream& out) {
        rewrite(in, out, section, key, value);
        // rewrite does not report read errors itself, so the reader is asked here, and the result
        // tells replaceFile whether the copy is complete.
        const bool whole = !in.failed();
        in.close(); // before the new file takes the old one's place
        return whole;
    });
}

std::string encodeProfileBinary(ByteView bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    // The low half comes first: 0xA5 gives 'F' for 5 and then 'K' for 10.
    for (const std::uint8_t b : bytes) {
        text.push_back(static_cast<char>('A' + (b & 0x0F)));
        text.push_back(static_cast<char>('A' + (b >> 4)));
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> decodeProfileBinary(std::string_view text) {
    // An empty text passes and decodes to an empty vector, which differs from nothing.
    if (text.size() % 2 != 0)
        return std::nullopt;
    const auto nibble = [](char c) { return (c >= 'A' && c <= 'P') ? c - 'A' : -1; };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int low = nibble(text[i]);
        const int high = nibble(text[i + 1]);
        // One bad letter discards the whole value, so a partly decoded one is never returned.
        if (low < 0 || high < 0)
            return std::nullopt;
        // "FK" gives low 5 and high 10, which join to 0xA5 again.
        bytes.push_back(static_cast<std::uint8_t>((high << 4) | low));
    }
    return bytes;
}

} // namespace av
