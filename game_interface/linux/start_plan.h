#pragma once
// How a program is started on this platform: a native program as it is; a Windows program
// (a file that begins with "MZ") through Wine, found on PATH, with the configured prefix.

#include "game_interface/core/game_program.h"
#include "game_interface/core/wine_program.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct StartPlan {
    ArgumentVector arguments; // what exec runs
    std::vector<EnvironmentOverride> environment;
    bool underWine = false;
};

struct StartPlanResult {
    std::optional<StartPlan> plan;
    std::string problem; // why there is none, as an error-log line; may be empty
};

// Whether the file at `path` begins with "MZ". A file that cannot be read is not one (its
// start then fails as it always did).
bool isWindowsProgramFile(const std::string& path);

// The executable `command` names: a path when it holds a '/', else the first match on PATH.
std::optional<std::string> findExecutable(std::string_view command);

// Relative program paths and a relative prefix count from the caller's current folder.
StartPlanResult planStart(const ArgumentVector& arguments, const WineSettings& wine);

} // namespace av
