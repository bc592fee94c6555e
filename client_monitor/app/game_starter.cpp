/*
 * Turns the previous start's values into a running game client. A start has two halves:
 * quickConnect builds the command and asks for the server's address, and finishStart, called with
 * the answer, launches the client and passes it to the port list, the error closer and the router.
 * The window system and the error closer are made on first use and then kept.
 */
#include "client_monitor/app/game_starter.h"

#include "client_monitor/app/game_launch_options.h"
#include "client_monitor/net/host_lookup.h"

namespace av {

namespace fs = std::filesystem;

GameStarter::GameStarter(avclnt::Settings& settings, ServerPortList& ports,
                         ConnectionRouter& router, AvclntLiveParts& parts, const ErrorLog& errorLog,
                         fs::path workingFolder)
    : settings_(settings), ports_(ports), router_(router), parts_(parts), errorLog_(errorLog),
      workingFolder_(std::move(workingFolder)),
      closeTimers_([this](int timerId) { closeErrorTimerDue(timerId); }),
      random_(std::random_device{}()) {}

GameStarter::~GameStarter() {
    // The router holds a bare pointer to the closer, so it is taken back before the closer is
    // destroyed. Without a closer the router was never given one.
    if (errorCloser_)
        router_.setCloseErrorTimers(nullptr);
}

GameWindows& GameStarter::gameWindows() {
    if (!gameWindows_)
        gameWindows_ = parts_.gameWindows();
    return *gameWindows_;
}

avclnt::GameErrorCloser& GameStarter::errorCloser() {
    if (!errorCloser_) {
        errorCloser_ = std::make_unique<avclnt::GameErrorCloser>(
            gameWindows(), closeTimers_, settings_.closeError, settings_.closeErrorInterval);
        // From here on the router can stop a start's timer when its connection ends.
        router_.setCloseErrorTimers(errorCloser_.get());
    }
    return *errorCloser_;
}

bool GameStarter::connectTo(const avclnt::ServerEntry& selection) {
    settings_.previous = avclnt::previousStartFrom(
        selection, [this] { return static_cast<std::uint32_t>(random_()); });
    return quickConnect();
}

bool GameStarter::quickConnectWithArguments(std::span<const std::string> arguments) {
    // Only the path is replaced; host, server name and the other values stay those of the previous
    // start.
    settings_.previous.path =
        avclnt::previousPathWithArguments(settings_.baseDir, settings_.baseExe, arguments);
    return quickConnect();
}

bool GameStarter::quickConnect() {
    const avclnt::GameCommandResult built = avclnt::buildGameCommand(settings_.previous);
    if (built.problem != avclnt::GameCommandProblem::None) {
        if (const std::string_view line = avclnt::gameCommandProblemLine(built.problem);
            !line.empty())
            errorLog_.write(line);
        return false;
    }
    ++startsPending_;
    // The command and server name are copied into the callback, because another start may
    // overwrite settings_.previous before the address arrives.
    lookUpFirstIPv4(settings_.previous.host, &lookupContext_,
                    [this, command = built.command,
                     server = settings_.previous.server](const std::string& address) {
                        --startsPending_;
                        finishStart(command, server, address);
                    });
    return true;
}

void GameStarter::finishStart(const avclnt::GameCommand& command, const std::string& serverName,
                              const std::string& address) {
    // Added before the launch, so the port is listed even if the launch fails. gameStarted adds it
    // again because it can also be called directly.
    addServerPort(command.port);
    // Relative names count from the program's working folder, as every other file does.
    const fs::path folder = workingFolder_ / command.workingFolder;
    lastGameFolder_ = folder;
    ArgumentVector arguments = command.arguments;
    // An absolute program path passes through unchanged, since joining paths with / drops the left
    // side then. The command must hold at least the program name.
    arguments[0] = (workingFolder_ / arguments[0]).string();
    const std::optional<ProcessId> pid =
        gameWindows().launch(arguments, folder.string(), launchOptions(settings_, errorLog_));
    if (!pid)
        return;
    gameStarted(PendingLaunch{*pid, address, 0, serverName}, command.port);
}

void GameStarter::addServerPort(std::uint16_t port) {
    ports_.add(port);
    if (ports_.port() != settings_.port)
        settings_.port = ports_.port(); // a port placed in the empty slot 0 is the setting
}

void GameStarter::gameStarted(PendingLaunch launch, std::uint16_t port) {
    addServerPort(port);
    // The timer id has to be in the launch before it is moved to the router, which copies it into
    // the entry of each port it opens.
    launch.closeErrorTimer = errorCloser().gameStarted(static_cast<ProcessId>(launch.processId));
    router_.setPendingLaunch(std::move(launch));
}

} // namespace av
