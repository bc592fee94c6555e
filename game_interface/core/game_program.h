#pragma once
// What the monitors rely on from the game program, in one place: its executables, the command
// lines that start it, its window classes and title markers, the keys it obeys, its default
// port and the data files the monitors read. The game is an outside program; nothing else in
// the code spells these values.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// Which build of the game runs. The value is the one the settings store.
enum class ExeType : int { OpenGl = 0, Cpu = 1, Direct3D = 2, ConsoleServer = 3 };
inline constexpr int kExeTypeCount = 4;

// How a keystroke reaches a build's window: the windowed builds take key presses, the console
// server reads characters from its terminal.
enum class KeystrokeKind { KeyDown, Character };

struct GameBuild {
    ExeType exeType;
    std::string_view executable;  // file name in the game folder
    std::string_view titleMarker; // text in the window title that names the build
    KeystrokeKind keystroke;
};

inline constexpr std::array<GameBuild, kExeTypeCount> kGameBuilds{{
    {ExeType::OpenGl, "simcoreo.exe", "OpenGL", KeystrokeKind::KeyDown},
    {ExeType::Cpu, "simcore.exe", "CPU", KeystrokeKind::KeyDown},
    {ExeType::Direct3D, "simcoredx.exe", "Direct3D", KeystrokeKind::KeyDown},
    {ExeType::ConsoleServer, "simcoresvr.exe", "simcoresvr.exe", KeystrokeKind::Character},
}};

// A stored exe type is an int that may be anything; only 0 to 3 name a build.
std::optional<ExeType> exeTypeFromIndex(int index);
const GameBuild& gameBuild(ExeType exeType);
std::optional<GameBuild> gameBuild(int exeType);
// The executable's file name, empty for an exe type outside 0 to 3.
std::string_view executableName(int exeType);

// Window classes of the game server's window: the windowed builds' own class, and the
// terminal that shows the console server (recognised by kConsoleServerTitleMarker in its title).
inline constexpr std::string_view kGameWindowClass = "AVIORAWINDOW";
inline constexpr std::string_view kConsoleWindowClass = "ConsoleWindowClass";
inline constexpr std::string_view kConsoleServerTitleMarker = "simcoresvr.exe";

// The game server's keyboard commands for timed events, and the key that leads to its exit.
inline constexpr char kKeyReconstruction = 'R';         // ground-object reconstruction
inline constexpr char kKeyEnduranceModeJet = 'E';       // Endurance Mode (Jet)
inline constexpr char kKeyInterceptMission = 'I';       // Intercept Mission
inline constexpr char kKeyCloseAirSupportMission = 'P'; // Close Air Support Mission
inline constexpr char kKeyEscape = 27;

inline constexpr std::uint16_t kDefaultPort = 7915;

// Where a user of this platform usually keeps the game: a folder of this name in the home
// folder (the game needs no system-wide installation).
inline constexpr std::string_view kDefaultGameFolderName = "AVIORA";

// <home>/AVIORA; "AVIORA" in the working folder when no home folder is known. The home folder
// is passed in so that the caller decides where it comes from.
std::string defaultGameFolder(std::string_view homeFolder);

// Command-line options the game understands.
inline constexpr std::string_view kServerOption = "-server";
inline constexpr std::string_view kClientOption = "-client";
inline constexpr std::string_view kPortOption = "-netport";

// Data files under the game folder: the aircraft catalogue lists "aircraft/air*.lst", whose
// data files carry an "IDENTIFY" line, and the scenery lists "scenery/sce*.lst".
inline constexpr std::string_view kAircraftFolder = "aircraft";
inline constexpr std::string_view kAircraftListPrefix = "air";
inline constexpr std::string_view kSceneryFolder = "scenery";
inline constexpr std::string_view kSceneryListPrefix = "sce";
inline constexpr std::string_view kListSuffix = ".lst";
inline constexpr std::string_view kIdentifyKey = "IDENTIFY";

// A program and its arguments, handed to the launcher as they are: no shell ever splits or
// interprets them, so names with blanks or shell characters stay one argument each.
using ArgumentVector = std::vector<std::string>;

// {folderPath/executable, "-server", handleName, "-netport", port}; the game folder is also the
// server's working folder.
ArgumentVector serverCommandLine(std::string_view folderPath, ExeType exeType,
                                 std::string_view handleName, std::uint16_t port);

// {gamePath, "-client", userName, serverAddress, "-netport", port}, or without the port pair
// when no port is given (the game then uses its own default).
ArgumentVector clientCommandLine(std::string_view gamePath, std::string_view userName,
                                 std::string_view serverAddress, std::optional<std::uint16_t> port);

} // namespace av
