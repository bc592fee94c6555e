#pragma once
// Building a pack list from the game's aircraft catalogue: every list file
// <game folder>/aircraft/air*.lst is one pack named after the file; each of its lines names an
// aircraft data file whose "IDENTIFY" line gives the aircraft's identity. Identities that the
// output file does not hold yet are appended to it under "Pack=" headers.
//
// The page of the settings window scans, asks for the output file, loads the private table
// and runs BuildPacklist on a worker thread; everything here is free of any window.

#include "packlist/core/packlist.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// The page keeps at most this many list file paths.
inline constexpr std::size_t kMaxListFiles = 300;

// Bytes read of one line: list files, aircraft data files.
inline constexpr std::size_t kMaxListLineLength = 1023;
inline constexpr std::size_t kMaxDataLineLength = 255;

inline constexpr std::string_view kIdentifyPrefix = "IDENTIFY";

// The build's own log lines.
inline constexpr std::string_view kBuildStartLog = "Scaning aircraft/air*.lst ...";
inline constexpr std::string_view kBuildDoneLog = "Done";
// Shown by the page when the scan finds nothing (caption "Error").
inline constexpr std::string_view kNoAircraftFolderMessage = "aircraftフォルダが見つかりません";

using BuildLogFn = std::function<void(std::string_view line)>;
using BuildProgressFn = std::function<void(std::size_t position)>;

// The list files <gameFolder>/aircraft/air*.lst, folder and names matched without regard to
// case, in the order the game's home platform lists them (names sorted with letters folded).
// At most kMaxListFiles; each further file is named through `log` and left out. Empty when
// the folder is missing or holds no list file.
std::vector<std::filesystem::path> ScanListFiles(const std::filesystem::path& gameFolder,
                                                 const BuildLogFn& log);

// The identity in an aircraft data file: the rest of the first line that begins with
// "IDENTIFY", blanks at both ends removed, then double quotes removed, then spaces made "_".
// Nothing when the file cannot be read, has no such line, or the identity comes out empty
// (an empty identity would write a line that reads back as nothing). Lines are read up to
// kMaxDataLineLength bytes; the rest of a longer line is dropped.
std::optional<std::string> ReadAircraftIdentity(const std::filesystem::path& dataFile);
std::optional<std::string> ReadAircraftIdentity(std::istream& in);

// The pack a list file stands for: its file name without the extension (air_jets.lst gives
// air_jets).
std::string PackNameOf(const std::filesystem::path& listFile);

struct PacklistBuildResult {
    std::size_t listFilesRead = 0;     // list files opened and read to their end
    std::size_t identitiesWritten = 0; // identity lines appended to the output
    bool stopped = false;              // the running flag was cleared before the last file
};

// The build loop. Logs kBuildStartLog, then for each list file while `running` holds (tested
// before each file): logs its path, appends its new identities to `output` and reports the
// progress position (index + 1) when the list file could be read, then logs kBuildDoneLog.
// Data file paths in the list files are relative to `gameFolder` and found without regard
// to case. `known` is the table loaded from `output` before the build; it is only searched,
// with the answers of CPacklist::Lookup.
// The output is opened for appending per list file and flushed after every line; when it
// cannot be opened that file's lines are lost and the build goes on.
PacklistBuildResult BuildPacklist(const std::vector<std::filesystem::path>& listFiles,
                                  const std::filesystem::path& gameFolder,
                                  const std::filesystem::path& output, const CPacklist& known,
                                  const std::atomic<bool>& running, const BuildLogFn& log,
                                  const BuildProgressFn& progress);

} // namespace av
