#pragma once
// The command line of avsim. The game's own forms come first:
//
//   avsim -server NAME [-netport P] [options]         a game server
//   avsim -client USER HOST [-netport P] [options]    a game client
//
// and ours:
//
//   avsim --bot SCRIPT [--bot SCRIPT]... [--bot-file FILE] [-netport P] [options]   bots only
//   avsim --make-game-folder DIR [--exe FILE]
//
// Started under one of the game's executable names (simcoreo.exe, simcore.exe, simcoredx.exe,
// simcoresvr.exe) avsim behaves as that build; under any other name it opens no window and
// reads no terminal unless --build says otherwise.

#include "avsim/bot_script.h"
#include "avsim/sim_server.h"
#include "game_interface/core/game_program.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

enum class AvsimMode { Server, Client, Bots, MakeGameFolder, Help };

struct AvsimOptions {
    AvsimMode mode = AvsimMode::Help;
    // The build avsim plays; nothing for the plain stand-in (no window, no terminal).
    std::optional<ExeType> build;
    std::string handleName; // -server NAME
    std::string user;       // -client USER HOST
    std::string host;
    std::uint16_t port = kDefaultPort; // -netport; 0 lets the server take a free port
    std::string logFile;               // empty: standard output
    std::string listenAddress = "0.0.0.0";
    SimServerConfig server;
    // The client's own bot first (when -client is given), then those of --bot and --bot-file.
    std::vector<BotScript> bots;
    // The -client line carried script keys, or --no-window: the client flies without a window.
    bool clientWithoutWindow = false;
    std::optional<int> popupAfterMs;
    std::optional<int> menuAfterMs;
    std::optional<double> exitAfterSeconds;
    std::string gameFolder; // --make-game-folder
    std::string executable; // --exe
};

// The build a program name stands for: the executable names of the game, matched without
// regard to letter case; nothing for any other name.
std::optional<ExeType> buildFromProgramName(std::string_view programPath);

// Parses the arguments after the program name. Nothing, and a message in `error`, for an
// unknown option, a missing or bad value, or a command line that asks for nothing.
std::optional<AvsimOptions> parseAvsimOptions(const std::vector<std::string>& args,
                                              std::string_view programPath, std::string& error);

// The text of --help.
std::string avsimUsage();

} // namespace av
