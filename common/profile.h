#pragma once
// A settings file in the INI form the programs have always used:
//
//   [Section]
//   Key=value
//
// Rules: section and key names match without regard to ASCII case; blanks around names and
// values are ignored; lines starting with ';' and lines that are neither a section header
// nor key=value are kept but mean nothing. The first section of a name counts, and within it
// the first key of a name; later duplicates are ignored (and kept). A missing file, section
// or key gives the caller's default, and so does every key of a file that cannot be read.
//
// The file is read anew on every call, so two Profile objects on one file see each other's
// writes. A write rewrites the whole file into a temporary file beside it and renames that
// over the original, so a crash never leaves a half-written settings file; every other line
// keeps its bytes and its place, and line ends become CR LF. Two writers on one file at the
// same moment are not coordinated: the programs write their settings from one thread.

#include "common/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

class Profile {
public:
    // Lines are read up to this many bytes; the rest of a longer line is ignored when
    // reading but kept whole when the file is rewritten.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;
    // A settings file holds a few kilobytes. A file beyond this size is taken as unreadable:
    // it is no settings file (a log or an image saved under the name), reading it again for
    // every key would hold up start-up for minutes, and rewriting it would copy it whole for
    // every key written.
    static constexpr std::uintmax_t kMaxFileSize = 4 * 1024 * 1024;

    explicit Profile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    // The value's leading integer: an optional sign and the decimal digits that follow
    // ("12abc" gives 12, "-7" gives -7). A value without leading digits ("abc") gives 0, an
    // empty value gives the default, as the platform's integer reading does. Values beyond
    // the range of int are clamped to it.
    int getInt(std::string_view section, std::string_view key, int def) const;

    // The value without surrounding blanks; an empty value is returned as empty, not as the
    // default.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view def) const;

    // A binary value stored as two letters per byte (see encodeProfileBinary). Nothing when
    // the key is missing or its text is not a valid letter encoding.
    std::optional<std::vector<std::uint8_t>> getBinary(std::string_view section,
                                                       std::string_view key) const;

    // Writes replace the first key of that name in the first section of that name, or add
    // the key at the end of that section (after its last non-empty line), or add the section
    // at the end of the file; the file is created when missing. They refuse (false, file
    // untouched) names or values that cannot be stored on one line: empty names, a line
    // break anywhere, '=' in a key, ']' in a section, a key starting with '[' or ';'. They
    // also fail when the file exists but cannot be read (or is beyond kMaxFileSize), so that
    // its keys are never lost and a file that is not ours stays as it is.
    bool writeInt(std::string_view section, std::string_view key, int value);
    // Written as is; blanks at either end of the value are not kept when it is read back.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeBinary(std::string_view section, std::string_view key, ByteView bytes);

    // The file is there but cannot be read as settings: it is no regular file, cannot be
    // opened, or is beyond kMaxFileSize. Its keys read as the defaults and writes leave it alone.
    bool unreadable() const;

private:
    std::optional<std::string> find(std::string_view section, std::string_view key) const;

    std::filesystem::path file_;
};

// Two letters per byte: 'A' + the low four bits, then 'A' + the high four bits
// (0x3C gives "MD").
std::string encodeProfileBinary(ByteView bytes);

// The reverse; nothing for an odd length or any letter outside 'A' to 'P'.
std::optional<std::vector<std::uint8_t>> decodeProfileBinary(std::string_view text);

} // namespace av
