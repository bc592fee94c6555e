#pragma once
// The game starts of the client monitor: the server selection's "接続", "クイック接続(&Q)" and
// the command-line start. Each start takes the previous start's values, resolves the server
// address off the interface thread, launches the game client through the window system, adds
// its port to the server port list, names the next connection window after the server and
// hands the started client to the error-dialog duty.

#include "client_monitor/app/avclnt_live_parts.h"
#include "client_monitor/core/avclnt_settings.h"
#include "client_monitor/core/connection_router.h"
#include "client_monitor/core/game_command.h"
#include "client_monitor/core/game_error_closer.h"
#include "client_monitor/core/server_list.h"
#include "client_monitor/core/server_port_list.h"
#include "client_monitor/net/close_error_qt_timers.h"
#include "common/error_log.h"
#include "game_interface/core/game_windows.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>

namespace av {

class GameStarter {
public:
    // `settings` are the values in force (the previous start, BaseDir, BaseExe, Port,
    // CloseError, CloseErrorInterval); all must outlive the object. Relative names count from
    // `workingFolder`.
    GameStarter(avclnt::Settings& settings, ServerPortList& ports, ConnectionRouter& router,
                AvclntLiveParts& parts, const ErrorLog& errorLog,
                std::filesystem::path workingFolder);
    ~GameStarter();

    GameStarter(const GameStarter&) = delete;
    GameStarter& operator=(const GameStarter&) = delete;

    // The five values become the previous start (a "%RANDOM" in the user name replaced by a
    // number for this start only), then quickConnect.
    bool connectTo(const avclnt::ServerEntry& selection);
    // Starts the game client with the previous start's values once the server address is
    // known. False when nothing was begun: a value is missing (silently) or the command line
    // is refused (one error-log line).
    bool quickConnect();
    // PrevPath := BaseDir + BaseExe + " " + the arguments, then quickConnect.
    bool quickConnectWithArguments(std::span<const std::string> arguments);
    // Starts whose address lookup has not answered yet.
    int startsPending() const { return startsPending_; }

    // A started game client: its port joins the server port list, its server name names the
    // next new connection window, and the search for its window begins.
    void gameStarted(PendingLaunch launch, std::uint16_t port);
    // A port of a start joins the list; one placed in the empty slot 0 becomes the setting.
    void addServerPort(std::uint16_t port);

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
    // The start once the server address is known (empty when it did not resolve); a start
    // that fails is not reported.
    void finishStart(const avclnt::GameCommand& command, const std::string& serverName,
                     const std::string& address);

    avclnt::Settings& settings_;
    ServerPortList& ports_;
    ConnectionRouter& router_;
    AvclntLiveParts& parts_;
    const ErrorLog& errorLog_;
    std::filesystem::path workingFolder_;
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
