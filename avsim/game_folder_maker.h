#pragma once
// Lays out a small game folder for the stand-in game: the four executables of the game's
// builds (links to avsim), an aircraft catalogue and scenery lists as the game keeps them.
//
//   simcoreo.exe simcore.exe simcoredx.exe simcoresvr.exe   -> avsim
//   aircraft/air_jets.lst, aircraft/AIR_Props.LST, aircraft/Air_Heli.Lst and their data files
//   scenery/sce_main.lst, scenery/SCE_Islands.LST and the start-position files they name
//
// The data files are written as the game's home platform writes them: CR LF line ends, names
// in mixed letter case that the lists spell differently, "\" and "/" in relative paths.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// What the catalogue holds, for checks: each list file and the identities its data files
// give, in list order (lines without an identity left out).
struct GameFolderPack {
    std::string_view listFile; // name below aircraft/
    std::vector<std::string_view> identities;
};
const std::vector<GameFolderPack>& gameFolderPacks();

struct GameFolderField {
    std::string_view name;
    std::string_view listFile;      // name below scenery/
    std::string_view positionsFile; // path below the game folder as written on disk
    std::vector<std::string_view> startPositions;
};
const std::vector<GameFolderField>& gameFolderFields();

// Creates the folder (and its parents) and writes everything; `executable` is what the four
// build names link to (copied when links cannot be made). An existing file is replaced.
bool makeGameFolder(const std::filesystem::path& folder, const std::filesystem::path& executable,
                    std::string& error);

} // namespace av
