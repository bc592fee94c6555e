#pragma once
// The game starts of the client monitor: the server selection's "接続", "クイック接続(&Q)" and
// the command-line start. A start takes the values of a previous start, resolves the server
// address off the interface thread, launches the game client through the window system, adds
// its port to the server port list, names the next connection window after the server and
// hands the started client to the error-dialog duty.

#include "client_monitor/connections/core/connection_router.h"
#include "client_monitor/connections/core/server_port_list.h"
#include "client_monitor/game_launch/adapter/close_error_qt_timers.h"
#include "client_monitor/game_launch/core/game_command.h"
#include "client_monitor/game_launch/core/game_error_closer.h"
#include "client_monitor/game_launch/core/previous_start.h"
#include "client_monitor/game_launch/core/server_list.h"
#include "common/error_log.h"
#include "game_interface/core/game_windows.h"
#include "game_interface/core/wine_program.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace av {

// What the game starts read of the settings. The starter keeps its own copy: its owner hands
// it in at start-up and again whenever the settings sheet changes them.
struct GameStartSettings {
    bool closeError = false;      // CloseError, read at every tick of the error-dialog duty
    int closeErrorIntervalMs = 0; // CloseErrorInterval, for the duty's timers started afterwards
    WineSettings wine;            // [Wine], for the launches that follow

    bool operator==(const GameStartSettings&) const = default;
};

class GameStarter {
public:
    using MakeGameWindows = std::function<std::unique_ptr<GameWindows>()>;

    // `ports` and `router` must outlive the object. `gameWindows` makes the window system when
    // the first game starts. `portSettingChanged` is told when a start's port took the empty
    // slot 0 of the port list, which is the Port setting. Relative names count from
    // `workingFolder`.
    GameStarter(ServerPortList& ports, ConnectionRouter& router, MakeGameWindows gameWindows,
                const ErrorLog& errorLog, std::filesystem::path workingFolder,
                std::function<void(std::uint16_t port)> portSettingChanged);
    ~GameStarter();

    GameStarter(const GameStarter&) = delete;
    GameStarter& operator=(const GameStarter&) = delete;

    // The settings in force from now on (the error-dialog duty takes CloseError and the
    // interval at once).
    void applySettings(const GameStartSettings& settings);
    const GameStartSettings& settings() const { return settings_; }

    // "接続": the five values of the selection as a previous start, a "%RANDOM" in the user
    // name replaced by a number for this start only.
    avclnt::PreviousStart previousStartFor(const avclnt::ServerEntry& selection);
    // Starts the game client with `previous` once the server address is known. False when
    // nothing was begun: a value is missing (silently) or the command line is refused (one
    // error-log line).
    bool start(const avclnt::PreviousStart& previous);
    // Starts whose address lookup has not answered yet.
    int startsPending() const { return startsPending_; }

    // A started game client: its port joins the server port list, its server name names the
    // next new connection window, and the search for its window begins.
    void gameStarted(PendingLaunch launch, std::uint16_t port);

    // A timer of the error-dialog duty is due.
    void closeErrorTimerDue(int timerId) { errorCloser().onTimer(timerId); }
    // The duty; nullptr before the first start.
    const avclnt::GameErrorCloser* errorCloser() const { return errorCloser_.get(); }
    const CloseErrorQtTimers& closeErrorTimers() const { return closeTimers_; }

    // The folder of the last game start, searched for start positions before BaseDir.
    const std::filesystem::path& lastGameFolder() const { return lastGameFolder_; }

private:
    avclnt::GameErrorCloser& errorCloser();
    GameWindows& gameWindows();
    // A port of a start joins the list; one placed in the empty slot 0 becomes the setting.
    void addServerPort(std::uint16_t port);
    // The start once the server address is known (empty when it did not resolve); a start
    // that fails is not reported.
    void finishStart(const avclnt::GameCommand& command, const std::string& serverName,
                     const std::string& address);

    ServerPortList& ports_;
    ConnectionRouter& router_;
    MakeGameWindows makeGameWindows_;
    const ErrorLog& errorLog_;
    std::filesystem::path workingFolder_;
    std::function<void(std::uint16_t)> portSettingChanged_;
    GameStartSettings settings_;
    std::unique_ptr<GameWindows> gameWindows_; // made at the first start
    CloseErrorQtTimers closeTimers_;
    std::unique_ptr<avclnt::GameErrorCloser> errorCloser_;
    std::filesystem::path lastGameFolder_;
    std::mt19937 random_;
    int startsPending_ = 0;
    // Last, so it goes first: no lookup answer reaches a member already gone.
    QObject lookupContext_;
};

} // namespace av
