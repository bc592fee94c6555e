#pragma once
// The game is a Windows program; on this platform it runs under Wine. A program file that
// begins with "MZ" is a Windows program and is started through the configured Wine command,
// with its path and the same arguments after it, in the same working folder, with the Wine
// prefix the user chose (none: Wine's own, from WINEPREFIX or ~/.wine).
//
// Wine shows a program's windows to X11 with the executable's lower-case file name as their
// class (never the class the program registered), so that name marks a game window too.

#include "game_interface/core/game_program.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace av {

// [Wine] of both settings files; no other section reads these keys.
namespace wine {
inline constexpr std::string_view kSection = "Wine";
inline constexpr std::string_view kCommandKey = "Command";
inline constexpr std::string_view kPrefixKey = "Prefix";
// Found on PATH unless it names a path.
inline constexpr std::string_view kDefaultCommand = "wine";
// The environment variable that names the prefix for Wine.
inline constexpr std::string_view kPrefixVariable = "WINEPREFIX";
} // namespace wine

struct WineSettings {
    std::string command{wine::kDefaultCommand};
    std::string prefix; // empty: Wine's own choice

    bool operator==(const WineSettings&) const = default;
};

// The first two bytes of every Windows executable.
inline constexpr std::string_view kWindowsProgramMagic = "MZ";

// Whether a program file's first bytes make it a Windows program.
bool isWindowsProgramStart(std::string_view firstBytes);

// {wineProgram, arguments[0], arguments[1], ...}: Wine takes the program's path and passes it
// the rest as they are.
ArgumentVector wineCommandLine(std::string_view wineProgram, const ArgumentVector& arguments);

// An environment variable the started program gets in place of the one it would inherit.
using EnvironmentOverride = std::pair<std::string, std::string>;

// WINEPREFIX=prefix when a prefix is set; nothing otherwise, so Wine chooses as it does.
std::vector<EnvironmentOverride> wineEnvironment(const WineSettings& settings);

// The error-log line of a Windows program that cannot start because its Wine is missing.
std::string wineMissingLine(std::string_view wineCommand, std::string_view program);

// Wine's class of a window: the executable's file name in lower case. True when `className`
// names one of the game's four executables, in any case.
bool namesGameExecutable(std::string_view className);

// A console server run by Wine reads its terminal through Wine's console, which takes a lone
// Escape for the start of an escape sequence and never passes it on; two Escapes in a row
// reach the program as one (Alt+Escape, whose character is Escape).
inline constexpr std::string_view kWineConsoleEscape = "\x1b\x1b";

} // namespace av
