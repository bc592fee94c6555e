#pragma once
// The pack list: which aircraft pack (add-on collection) holds each aircraft identity, read
// from a text file such as
//
//   (empty line)
//   Pack=airjets
//   JET_A
//   JET_B
//
// Both programs keep one table for the pack column of their lists; the builder keeps a
// private one to skip aircraft the output file already holds.

#include "common/fixed_text.h"

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string_view>
#include <vector>

namespace av {

class LineReader;

inline constexpr std::string_view kDefaultPackFile = "Packlist.txt";
inline constexpr std::string_view kPackHeader = "Pack=";

class CPacklist {
public:
    // Bytes of one file line that are read. The rest of a longer line is dropped, so a long
    // line never turns into extra identities.
    static constexpr std::size_t kMaxLineLength = 63;

    // Replaces the contents with the file's and returns the number of entries now held. An
    // empty path or a file that cannot be opened leaves the table empty (0). Identity lines
    // above the first "Pack=" line belong to no pack and are not kept.
    std::size_t Load(const std::filesystem::path& path);
    std::size_t Load(std::istream& in);

    // On a hit: the entry's pack name into `pack`, the entry moves to the front (players in the
    // air are looked up again and again), true. On a miss: `pack` empty, false. The identity is
    // compared as the game sends it, over at most 31 bytes, ASCII letters folded, ending at a
    // NUL; it is not trimmed and its spaces are not replaced. No allocation.
    bool Lookup(std::string_view identity, ItemName& pack);

    std::size_t size() const { return entries_.size(); }
    std::size_t packCount() const { return packs_.size(); }

    // For tests and diagnostics: the entries in their current order.
    struct Entry {
        ItemName identity;    // spaces already replaced by "_"
        std::size_t pack = 0; // index into the pack sequence
    };
    const std::vector<Entry>& entries() const { return entries_; }
    const ItemName& packName(std::size_t index) const { return packs_[index]; }

private:
    void clear();
    std::size_t read(LineReader& reader);

    std::vector<ItemName> packs_; // in file order; a repeated name is a further record
    std::vector<Entry> entries_;
};

} // namespace av
