/*
 * Sends each window request to one of two places by its id: an id with a bit set above the lower
 * 32 belongs to a console terminal, any other to the X11 connection, which may be null. Without
 * that connection, requests for X11 windows answer false or nothing. Launching first turns the
 * arguments into a start plan, then runs it detached or on a new terminal; only a terminal start
 * is recorded here, and later shows up in the window list.
 */
#include "game_interface/linux/linux_game_windows.h"

#include "game_interface/linux/process_launch.h"
#include "game_interface/linux/start_plan.h"

namespace av {

LinuxGameWindows::LinuxGameWindows() : x11_(X11Windows::open()) {}

LinuxGameWindows::LinuxGameWindows(std::unique_ptr<X11Windows> display)
    : x11_(std::move(display)) {}

LinuxGameWindows::~LinuxGameWindows() = default;

std::vector<TopLevelWindow> LinuxGameWindows::topLevelWindows() {
    std::vector<TopLevelWindow> list;
    if (x11_)
        list = x11_->topLevelWindows();
    // windows() drops terminals whose server has ended and returns a fresh list, so its strings
    // can be moved out.
    for (TopLevelWindow& terminal : terminals_.windows())
        list.push_back(std::move(terminal));
    return list;
}

std::optional<PopupWindow> LinuxGameWindows::enabledPopup(WindowId owner) {
    // A console server shows no pop-ups.
    if (ConsoleTerminals::isTerminalId(owner) || !x11_)
        return std::nullopt;
    return x11_->enabledPopup(owner);
}

bool LinuxGameWindows::postKey(WindowId window, KeystrokeKind kind, char code) {
    // A terminal ignores kind and takes the code as a character; false can also mean that its
    // input is full.
    if (ConsoleTerminals::isTerminalId(window))
        return terminals_.type(window, code);
    return x11_ && x11_->postKey(window, kind, code);
}

bool LinuxGameWindows::postClose(WindowId window) {
    // True means the hang-up signal was sent, not that the server has ended; isWindow tells that.
    if (ConsoleTerminals::isTerminalId(window))
        return terminals_.hangUp(window);
    return x11_ && x11_->postClose(window);
}

bool LinuxGameWindows::postMinimize(WindowId window) {
    // A terminal nobody sees cannot be minimised; asking is not an error.
    if (ConsoleTerminals::isTerminalId(window))
        return terminals_.isAlive(window);
    return x11_ && x11_->postMinimize(window);
}

bool LinuxGameWindows::isWindow(WindowId window) {
    if (ConsoleTerminals::isTerminalId(window))
        return terminals_.isAlive(window);
    return x11_ && x11_->isWindow(window);
}

bool LinuxGameWindows::isMinimized(WindowId window) {
    // A console server's terminal is shown nowhere: as minimised as a window can be.
    if (ConsoleTerminals::isTerminalId(window))
        return terminals_.isAlive(window);
    return x11_ && x11_->isMinimized(window);
}

bool LinuxGameWindows::showAndActivate(WindowId window) {
    if (ConsoleTerminals::isTerminalId(window))
        return terminals_.isAlive(window);
    return x11_ && x11_->showAndActivate(window);
}

std::optional<ProcessId> LinuxGameWindows::launch(const ArgumentVector& arguments,
                                                  const std::string& workingFolder,
                                                  const LaunchOptions& options) {
    const StartPlanResult planned = planStart(arguments, options.wine);
    if (!planned.plan) {
        // Only a planning failure is reported through the callback; a start that fails later just
        // returns nothing.
        if (options.reportProblem && !planned.problem.empty())
            options.reportProblem(planned.problem);
        return std::nullopt;
    }
    const StartPlan& plan = *planned.plan;
    if (!options.onTerminal)
        return launchDetached(plan.arguments, workingFolder, plan.environment);
    // On success terminals_ takes over masterFd and closes it once the server is found ended or
    // this object is destroyed. The title is the whole first argument, for example
    // "/home/u/AVIORA/simcoresvr.exe", which holds the marker isGameServerWindow looks for.
    const std::optional<TerminalLaunch> started =
        launchOnTerminal(plan.arguments, workingFolder, plan.environment);
    if (!started)
        return std::nullopt;
    // The terminal is named after the game's program, not after Wine.
    terminals_.add(started->processId, started->masterFd, arguments.front(),
                   plan.underWine ? TerminalReader::WineConsole : TerminalReader::Program);
    return started->processId;
}

} // namespace av
