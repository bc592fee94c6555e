#pragma once
// The start positions of the field a connection flies in, from the game's scenery data, so the
// player list can name the start position nearest to each aircraft.
//
// Scenery lists <game folder>/scenery/sce*.lst hold one field per line: tokens separated by
// blanks or tabs, the first the field's name and the third its start-position file (relative
// to the game folder). A start-position file holds blocks such as
//
//   N RUNWAY01
//   C POSITION 100.0m 0.0m -250.0m
//   C ATTITUDE ...
//
// Game files are read as bytes, lines up to kMaxLineLength bytes (the rest of a longer line
// is dropped). Nothing here is ever written back.

#include "common/fixed_text.h"

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string_view>
#include <vector>

namespace av {

class StartPositionTable {
public:
    static constexpr std::size_t kMaxLineLength = 1023;
    // The longest start-position file path the table keeps (game folder, separator and the
    // list's relative path); a longer one is treated as missing.
    static constexpr std::size_t kMaxPathLength = 259;

    struct Entry {
        ItemName name;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };

    // Looks the field up in the game folder's scenery lists (folder and file names matched
    // without regard to case, lists in name order). A line matches when it begins with the
    // bytes of `fieldName` (a prefix: "AIR" matches the line of "AIRBASE1"). The first match
    // sets the field name (its first token) and the start-position file (empty when the line
    // has fewer than three tokens) and gives true. No match, or an empty name: false and the
    // table is unchanged.
    bool FindField(const std::filesystem::path& gameFolder, std::string_view fieldName);
    // The same over one scenery list.
    bool FindFieldInList(std::istream& list, const std::filesystem::path& gameFolder,
                         std::string_view fieldName);

    // Reads the start-position file found last into the entries. A file that cannot be opened
    // keeps the current entries (false).
    bool Load();
    // Replaces the entries with those of a start-position file's contents.
    void Load(std::istream& in);

    // The name of the entry nearest to (x, z) in the horizontal plane; height plays no part and
    // of equally near entries the first wins. Empty without entries. No allocation; the text
    // stays valid until the next load.
    std::string_view Nearest(double x, double y, double z) const;

    const ItemName& fieldName() const { return fieldName_; }
    const std::filesystem::path& startPositionFile() const { return startFile_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    ItemName fieldName_;
    std::filesystem::path startFile_;
    std::vector<Entry> entries_;
};

} // namespace av
