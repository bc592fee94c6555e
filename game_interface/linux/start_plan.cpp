/*
 * Decides how a program is to be run, without starting it. The first bytes of the file choose the
 * route: a program without the Windows magic keeps its arguments untouched, while a Windows one is
 * given an absolute path and put behind a Wine executable looked up on PATH, together with Wine's
 * environment. When Wine cannot be found, the result holds a problem line in place of a plan.
 */
#include "game_interface/linux/start_plan.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace av {

namespace {

// Folders usually carry the execute bit too, so access() alone would accept one.
bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path result = std::filesystem::absolute(path, ec);
    return ec ? path : result.string();
}

} // namespace

bool isWindowsProgramFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, kWindowsProgramMagic.size()> start{};
    // A file shorter than the magic fails this read and counts as not a Windows program.
    if (!file.read(start.data(), start.size()))
        return false;
    return isWindowsProgramStart(std::string_view(start.data(), start.size()));
}

std::optional<std::string> findExecutable(std::string_view command) {
    // A name with a NUL inside would be cut there by c_str(), and a different file would be
    // checked.
    if (command.empty() || command.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (command.find('/') != std::string_view::npos) {
        const std::string path = absolute(std::string(command));
        return isExecutableFile(path) ? std::optional(path) : std::nullopt;
    }
    const char* searchPath = std::getenv("PATH");
    // An unset PATH gets the default folders; a PATH set to nothing is one empty entry, the
    // current folder.
    std::string_view rest = searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry is the current folder, as the shell takes it.
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : std::string(folder)) / command;
        if (isExecutableFile(candidate))
            return absolute(candidate.string());
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

StartPlanResult planStart(const ArgumentVector& arguments, const WineSettings& wine) {
    // The empty test must come first, since the other one reads arguments[0].
    if (arguments.empty() || !isWindowsProgramFile(arguments[0]))
        return {StartPlan{arguments, {}, false}, {}};
    const std::string program = absolute(arguments[0]);
    const std::optional<std::string> winePath = findExecutable(wine.command);
    if (!winePath)
        return {std::nullopt, wineMissingLine(wine.command, program)};
    ArgumentVector withProgram = arguments;
    withProgram[0] = program;
    WineSettings used = wine;
    if (!used.prefix.empty())
        used.prefix = absolute(used.prefix); // Wine takes only an absolute prefix
    return {StartPlan{wineCommandLine(*winePath, withProgram), wineEnvironment(used), true}, {}};
}

} // namespace av
