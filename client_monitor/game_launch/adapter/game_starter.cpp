/*
 * Runs a game start in two halves: start() builds the command and hands the host name to an
 * asynchronous lookup, and finishStart() launches the process when the answer arrives. The window
 * system and the error closer are created on first use, and ticks of closeTimers_ come back to the
 * closer through closeErrorTimerDue(). A launched process is registered with the closer before the
 * router hears of it, because the timer id the closer returns travels inside the pending launch.
 */
#include "client_monitor/game_launch/adapter/game_starter.h"

#include "client_monitor/game_launch/adapter/host_lookup.h"
#include "client_monitor/game_launch/core/game_launch_options.h"
#include "client_monitor/game_launch/core/platform_command_line_rules.h"

namespace av {

namespace fs = std::filesystem;

GameStarter::GameStarter(ServerPortList& ports, ConnectionRouter& router,
                         MakeGameWindows gameWindows, const ErrorLog& errorLog,
                         fs::path workingFolder,
                         std::function<void(std::uint16_t port)> portSettingChanged)
    : ports_(ports), router_(router), makeGameWindows_(std::move(gameWindows)), errorLog_(errorLog),
      workingFolder_(std::move(workingFolder)), portSettingChanged_(std::move(portSettingChanged)),
      closeTimers_([this](int timerId) { closeErrorTimerDue(timerId); }),
      random_(std::random_device{}()) {}

// The router outlives this object and was given a raw pointer to the closer, so that pointer is
// cleared before the members are destroyed.
GameStarter::~GameStarter() {
    if (errorCloser_)
        router_.setCloseErrorTimers(nullptr);
}

void GameStarter::applySettings(const GameStartSettings& settings) {
    settings_ = settings;
    // Without a closer there is nothing to update: errorCloser() reads settings_ when it builds
    // one.
    if (errorCloser_) {
        errorCloser_->setCloseError(settings_.closeError);
        errorCloser_->setIntervalMs(settings_.closeErrorIntervalMs);
    }
}

GameWindows& GameStarter::gameWindows() {
    if (!gameWindows_)
        gameWindows_ = makeGameWindows_();
    return *gameWindows_;
}

// The closer keeps references to the window system and closeTimers_; both members are declared
// before errorCloser_ and are therefore destroyed after it.
avclnt::GameErrorCloser& GameStarter::errorCloser() {
    if (!errorCloser_) {
        errorCloser_ = std::make_unique<avclnt::GameErrorCloser>(
            gameWindows(), closeTimers_, settings_.closeError, settings_.closeErrorIntervalMs);
        router_.setCloseErrorTimers(errorCloser_.get());
    }
    return *errorCloser_;
}

avclnt::PreviousStart GameStarter::previousStartFor(const avclnt::ServerEntry& selection) {
    return avclnt::previousStartFrom(
        selection, [this] { return static_cast<std::uint32_t>(random_()); },
        platformCommandLineRules());
}

bool GameStarter::start(const avclnt::PreviousStart& previous) {
    const avclnt::GameCommandResult built =
        avclnt::buildGameCommand(previous, platformCommandLineRules());
    if (built.problem != avclnt::GameCommandProblem::None) {
        if (const std::string_view line = avclnt::gameCommandProblemLine(built.problem);
            !line.empty())
            errorLog_.write(line);
        return false;
    }
    ++startsPending_;
    // The command and server name are captured by copy because `previous` belongs to the caller
    // and may be gone when the answer arrives.
    lookUpFirstIPv4(
        previous.host, &lookupContext_,
        [this, command = built.command, server = previous.server](const std::string& address) {
            --startsPending_;
            finishStart(command, server, address);
        });
    return true;
}

void GameStarter::finishStart(const avclnt::GameCommand& command, const std::string& serverName,
                              const std::string& address) {
    // Done ahead of the launch, so the port is kept even when no process id comes back.
    addServerPort(command.port);
    // Relative names count from the program's working folder, as every other file does.
    const fs::path folder = workingFolder_ / command.workingFolder;
    lastGameFolder_ = folder;
    ArgumentVector arguments = command.arguments;
    // An absolute program path replaces workingFolder_ in this join; a relative one is appended,
    // so /opt/g and bin/game give /opt/g/bin/game.
    arguments[0] = (workingFolder_ / arguments[0]).string();
    // The command carries the host as it was entered, not the resolved address, so a failed lookup
    // still launches the game and just leaves the pending launch's address empty.
    const std::optional<ProcessId> pid =
        gameWindows().launch(arguments, folder.string(), launchOptions(settings_.wine, errorLog_));
    if (!pid)
        return;
    gameStarted(PendingLaunch{*pid, address, 0, serverName}, command.port);
}

void GameStarter::addServerPort(std::uint16_t port) {
    const std::uint16_t setting = ports_.port();
    ports_.add(port);
    if (ports_.port() != setting && portSettingChanged_)
        portSettingChanged_(ports_.port()); // a port placed in the empty slot 0 is the setting
}

void GameStarter::gameStarted(PendingLaunch launch, std::uint16_t port) {
    addServerPort(port);
    launch.closeErrorTimer = errorCloser().gameStarted(static_cast<ProcessId>(launch.processId));
    router_.setPendingLaunch(std::move(launch));
}

} // namespace av
