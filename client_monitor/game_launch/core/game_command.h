#pragma once
// The game client's start from the values of the previous start (PrevUser, PrevHost, PrevPath,
// PrevPort): its command line as an argument vector, never run through a shell, and its
// working folder.
//
// PrevPath is itself a small command, written by the platform's command-line rules: the game
// program's path as the first word of splitCommandWords (quoted when it holds blanks),
// optionally followed by words for the game that go ahead of the client options. The user name
// and the server address are one argument each, whatever they hold.

#include "client_monitor/game_launch/core/command_words.h"
#include "client_monitor/game_launch/core/previous_start.h"
#include "client_monitor/game_launch/core/random_user_number.h"
#include "client_monitor/game_launch/core/server_list.h"
#include "game_interface/core/game_program.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace av::avclnt {

// The command line is laid out as text in a buffer of this many bytes, its end included; a
// longer one is refused whole, never cut.
inline constexpr std::size_t kGameCommandLineBuffer = 520;

enum class GameCommandProblem {
    None,
    Incomplete,     // no user name, server address or game path: nothing to start, silently
    TooLong,        // longer than the buffer
    UnreadablePath, // PrevPath names no program (empty, or an unfinished quote)
    BadPort,        // PrevPort beyond 65535
};

struct GameCommand {
    ArgumentVector arguments;
    std::string workingFolder; // the game program's folder; empty: the current folder
    std::uint16_t port = 0;    // the port given to the game; 0: none
};

struct GameCommandResult {
    GameCommandProblem problem = GameCommandProblem::None;
    GameCommand command;
};

// PrevPath's words, then "-client", the user name and the server address, then "-netport" and
// the port when PrevPort is above 0. The text "PrevPath -client USER HOST[ -netport PORT]"
// must fit the buffer.
GameCommandResult buildGameCommand(const PreviousStart& previous, CommandLineRules rules);

// The error-log line of a refused start; empty when there is nothing to report.
std::string_view gameCommandProblemLine(GameCommandProblem problem);

// PrevPath for a start from the program's own command line: BaseDir + BaseExe as one word,
// a blank, and the program's arguments, each written so that it stays one word.
std::string previousPathWithArguments(std::string_view baseDir, std::string_view baseExe,
                                      std::span<const std::string> arguments,
                                      CommandLineRules rules);

// "接続" of the server selection: the five values become the previous start. A "%RANDOM" in
// the user name is replaced by a number here, for this start only; the favourite keeps it.
// The game path becomes PrevPath as one word.
PreviousStart previousStartFrom(const ServerEntry& selection, const RandomSource& random,
                                CommandLineRules rules);

} // namespace av::avclnt
