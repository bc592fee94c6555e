/*
 * Maps game type numbers to builds and assembles the argument lists that start the game as server
 * or client. Plain numbers are range-checked by exeTypeFromIndex before they reach the build
 * table, and an unknown one comes back as an empty result.
 */
#include "game_interface/core/game_program.h"

#include <filesystem>

#include <utility>

namespace av {

std::optional<ExeType> exeTypeFromIndex(int index) {
    if (index < 0 || index >= kExeTypeCount)
        return std::nullopt;
    return static_cast<ExeType>(index);
}

const GameBuild& gameBuild(ExeType exeType) {
    // No range check here: the caller must pass a valid ExeType, since its value is the table
    // index.
    return kGameBuilds[static_cast<std::size_t>(exeType)];
}

std::optional<GameBuild> gameBuild(int exeType) {
    const auto type = exeTypeFromIndex(exeType);
    if (!type)
        return std::nullopt;
    return gameBuild(*type);
}

std::string_view executableName(int exeType) {
    const auto build = gameBuild(exeType);
    return build ? build->executable : std::string_view{};
}

ArgumentVector serverCommandLine(std::string_view folderPath, ExeType exeType,
                                 std::string_view handleName, std::uint16_t port) {
    std::string program(folderPath);
    program += '/';
    program += gameBuild(exeType).executable;
    return {std::move(program), std::string(kServerOption), std::string(handleName),
            std::string(kPortOption), std::to_string(port)};
}

ArgumentVector clientCommandLine(std::string_view gamePath, std::string_view userName,
                                 std::string_view serverAddress,
                                 std::optional<std::uint16_t> port) {
    ArgumentVector args{std::string(gamePath), std::string(kClientOption), std::string(userName),
                        std::string(serverAddress)};
    // The option and its number go in together or not at all, giving six elements with a port and
    // four without.
    if (port) {
        args.emplace_back(kPortOption);
        args.push_back(std::to_string(*port));
    }
    return args;
}

std::string defaultGameFolder(std::string_view homeFolder) {
    // With no home folder, the default name is returned with nothing in front.
    if (homeFolder.empty())
        return std::string(kDefaultGameFolderName);
    return (std::filesystem::path(homeFolder) / kDefaultGameFolderName).string();
}

} // namespace av
