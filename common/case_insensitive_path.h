#pragma once
// Finding the game's data files on a case-sensitive file system. The game names its files as
// on its home platform: "\" (or "/") between folders and letter case that does not matter,
// so "Aircraft\F16.DAT" in a list file must find aircraft/f16.dat on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace av {

// Byte-wise equality with ASCII letters folded to one case; other bytes compare as they are.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Whether a name matches a pattern of '*' (any run of bytes, also none) and '?' (one byte),
// ASCII letters folded: "air*.lst" matches "AIR_jets.LST".
bool matchesIgnoringCase(std::string_view name, std::string_view pattern);

// The entry of `folder` named `name` without regard to case. An entry spelt exactly so wins;
// otherwise the first matching name in byte order, so the answer never depends on the order
// in which the directory happens to list its entries. Game names are Shift-JIS bytes, while
// the files of a game installed on this platform carry UTF-8 names: a name with non-ASCII
// bytes is also tried in its UTF-8 form.
std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder,
                                                           std::string_view name);

// Resolves a relative path as the game writes it (Shift-JIS bytes, "\" or "/" between
// components) below `base`, one component at a time. Empty components and "." are skipped,
// ".." steps up one level. A byte that follows a Shift-JIS lead byte is part of the character,
// never a separator. Nothing when some component is not found; `base` itself is taken as it
// is, and an empty relative path gives `base`.
std::optional<std::filesystem::path> resolvePathIgnoringCase(const std::filesystem::path& base,
                                                             std::string_view relative);

// resolvePathIgnoringCase for a run over many paths below the same few folders, such as every
// aircraft of the game's catalogue: each folder is read once, when a path first passes through
// it, and its names are kept for the object's life. Same answers as resolvePathIgnoringCase
// while the folders do not change; entries added later are not seen.
class CaseInsensitiveFolders {
public:
    std::optional<std::filesystem::path> resolve(const std::filesystem::path& base,
                                                 std::string_view relative);

private:
    struct Listing {
        std::unordered_set<std::string> names;                 // as spelt on disk
        std::unordered_map<std::string, std::string> smallest; // folded -> smallest spelling
    };
    std::optional<std::filesystem::path> find(const std::filesystem::path& folder,
                                              std::string_view name);
    const Listing& listing(const std::filesystem::path& folder);

    // By the folder's path, in the platform's own form (wide on Windows).
    std::unordered_map<std::filesystem::path::string_type, Listing> listings_;
};

// The entries of `folder` that are not folders and whose names match `pattern` (see
// matchesIgnoringCase), sorted by their names with letters folded (then by their bytes), the
// order the game's home platform lists them in. Empty when the folder cannot be read.
std::vector<std::filesystem::path> listFilesIgnoringCase(const std::filesystem::path& folder,
                                                         std::string_view pattern);

} // namespace av
