/*
 * Turns the values of a previous start into an argument vector through a series of checks, the
 * first failure ending the build with its problem code. The full command text is only measured;
 * the arguments come from splitting the path and adding the client options. The other functions
 * produce such values, quoting the program so that the later split by the same rules returns it as
 * one word.
 */
#include "client_monitor/game_launch/core/game_command.h"

#include "client_monitor/game_launch/core/command_words.h"

#include <filesystem>
#include <optional>

namespace av::avclnt {

namespace {

constexpr int kHighestPort = 65535;

// The path counts as written, quotes included: g.exe, bob, h and port 2300 give "g.exe -client bob
// h -netport 2300", 33 characters.
std::string commandLineText(const PreviousStart& previous, std::optional<std::uint16_t> port) {
    std::string text = previous.path;
    text += ' ';
    text += kClientOption;
    text += ' ';
    text += previous.user;
    text += ' ';
    text += previous.host;
    if (port) {
        text += ' ';
        text += kPortOption;
        text += ' ';
        text += std::to_string(*port);
    }
    return text;
}

} // namespace

GameCommandResult buildGameCommand(const PreviousStart& previous, CommandLineRules rules) {
    GameCommandResult result;
    // Tested first, so a missing value is reported as Incomplete even if the port is out of range
    // too.
    if (previous.user.empty() || previous.host.empty() || previous.path.empty()) {
        result.problem = GameCommandProblem::Incomplete;
        return result;
    }
    // Must come before the narrowing cast below, which would turn 65536 into 0, the value for no
    // port.
    if (previous.port > kHighestPort) {
        result.problem = GameCommandProblem::BadPort;
        return result;
    }
    std::optional<std::uint16_t> port;
    if (previous.port > 0)
        port = static_cast<std::uint16_t>(previous.port);
    // The buffer size includes the terminator, so 519 characters is the longest text accepted.
    if (commandLineText(previous, port).size() >= kGameCommandLineBuffer) {
        result.problem = GameCommandProblem::TooLong;
        return result;
    }
    const auto words = splitCommandWords(previous.path, rules);
    // A path that is not empty can still name nothing: "" splits into one empty word.
    if (!words || words->empty() || words->front().empty()) {
        result.problem = GameCommandProblem::UnreadablePath;
        return result;
    }
    GameCommand& command = result.command;
    command.arguments = clientCommandLine(words->front(), previous.user, previous.host, port);
    // The path's extra words go in directly behind the program, so "game -w" yields game, -w and
    // then the client options.
    command.arguments.insert(command.arguments.begin() + 1, words->begin() + 1, words->end());
    command.workingFolder = std::filesystem::path(words->front()).parent_path().string();
    command.port = port.value_or(0);
    return result;
}

std::string_view gameCommandProblemLine(GameCommandProblem problem) {
    switch (problem) {
    case GameCommandProblem::TooLong:
        return "Game command line too long. Game not started.";
    case GameCommandProblem::UnreadablePath:
        return "Game path is not a command. Game not started.";
    case GameCommandProblem::BadPort:
        return "Game port out of range. Game not started.";
    case GameCommandProblem::None:
    case GameCommandProblem::Incomplete:
        break;
    }
    return {};
}

std::string previousPathWithArguments(std::string_view baseDir, std::string_view baseExe,
                                      std::span<const std::string> arguments,
                                      CommandLineRules rules) {
    std::string program(baseDir);
    // Joined as plain text with no separator added, so baseDir has to bring its own: "/g/" and
    // "run" give "/g/run".
    program += baseExe;
    std::string path = quoteProgramWord(program, rules);
    path += ' ';
    path += joinCommandWords(arguments, rules);
    return path;
}

PreviousStart previousStartFrom(const ServerEntry& selection, const RandomSource& random,
                                CommandLineRules rules) {
    PreviousStart previous;
    previous.server = selection.name;
    previous.user = withUserNumber(selection.user, random);
    previous.host = selection.address;
    previous.port = selection.port;
    // An empty path stays empty so that buildGameCommand reports Incomplete; quoted by POSIX rules
    // it would become '' and be reported as UnreadablePath.
    previous.path =
        selection.path.empty() ? std::string() : quoteProgramWord(selection.path, rules);
    return previous;
}

} // namespace av::avclnt
