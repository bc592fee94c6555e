#pragma once
// The deny list's entries and their file "ipfilter.txt": one entry per line, address, a tab,
// mask, a tab, comment, CR LF.
//
// Reading: a line is cut at 255 bytes (the rest of a longer line is skipped); the first word
// (words are separated by blanks and tabs) is the address, the second the mask, and the rest
// of the line after the mask, without blanks at its ends, is the comment. The comment is
// taken whole rather than as one word, so that a comment with blanks that the program wrote
// reads back as it was. One word gives the host mask and an empty comment; a line without
// words is skipped. Bytes are kept as they are.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

inline constexpr std::string_view kDenyListFileName = "ipfilter.txt";
inline constexpr std::string_view kHostMask = "255.255.255.255";
inline constexpr std::size_t kDenyListLineMax = 255;

// Texts as typed or read; nothing is converted when stored.
struct DenyEntry {
    std::string address; // dotted IPv4 address of a host or a network
    std::string mask;    // dotted mask, kHostMask for one host
    std::string comment; // free text; the user name for a banned host

    friend bool operator==(const DenyEntry&, const DenyEntry&) = default;
};

// One line without its end; nothing for a line without words.
std::optional<DenyEntry> parseDenyLine(std::string_view line);

// Every entry of a stream in the file's form.
std::vector<DenyEntry> readDenyList(std::istream& in);

// The entries of a file; nothing when it cannot be opened. `complete` (when given) says
// whether the file was read to its end without an error.
std::optional<std::vector<DenyEntry>> loadDenyListFile(const std::filesystem::path& file,
                                                       bool* complete = nullptr);

// One line in the file's form with its CR LF. A line break inside a field would split the
// entry into two lines, so CR and LF in a field are written as blanks.
std::string formatDenyLine(const DenyEntry& entry);

// Replaces the file with the entries, through a temporary file beside it, so that a failed
// write never leaves half a list. False when the file cannot be written.
bool saveDenyListFile(const std::filesystem::path& file, std::span<const DenyEntry> entries);

} // namespace av
