#include "server_monitor/supervision/core/server_control.h"

#include "game_interface/core/game_server_window.h"

#include <algorithm>

namespace av {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The build a title names; the markers are tested in this order because a title may hold
// more than one of them ("CPU" wins over "OpenGL").
std::optional<ExeType> exeTypeFromTitle(std::string_view title) {
    constexpr std::array<ExeType, 4> order{ExeType::Cpu, ExeType::OpenGl, ExeType::Direct3D,
                                           ExeType::ConsoleServer};
    for (ExeType type : order) {
        if (contains(title, gameBuild(type).titleMarker))
            return type;
    }
    return std::nullopt;
}

int validExeType(int exeType) {
    return exeTypeFromIndex(exeType) ? exeType : static_cast<int>(ExeType::Cpu);
}

} // namespace

ServerControl::ServerControl(GameWindows& windows, const Clock& clock, ServerControlHost& host)
    : windows_(windows), clock_(clock), host_(host) {}

void ServerControl::applySettings(const ServerSettings& settings) {
    settings_ = settings;
    settings_.exeType = validExeType(settings.exeType);
    state_.exeType.store(settings_.exeType);
    if (underControl() && settings_.closeErrorDialog)
        host_.startTimer(ControlTimer::ClosePopups, closeInterval());
}

int ServerControl::closeInterval() const {
    return std::max(settings_.closeIntervalMs, kMinimumCloseIntervalMs);
}

void ServerControl::configureBreaker(bool enabled, int restarts, int minutes) {
    const bool wasTripped = breaker_.tripped();
    breaker_.configure(enabled, restarts, minutes);
    if (wasTripped && !breaker_.tripped()) {
        state_.restartsHeld.store(false);
        host_.restartsHeldChanged(false);
    }
}

// The watch thread may already have cleared the shared flag for its launch; the breaker's own
// state says whether the host was told of a hold.
void ServerControl::releaseBreaker() {
    const bool wasTripped = breaker_.tripped();
    breaker_.reset();
    state_.restartsHeld.store(false);
    if (wasTripped)
        host_.restartsHeldChanged(false);
}

bool ServerControl::launch() {
    if (underControl())
        return false;
    releaseBreaker();
    return launchServer();
}

bool ServerControl::launchServer() {
    if (underControl())
        return false;

    const int exeType = validExeType(state_.exeType.load());
    const auto type = static_cast<ExeType>(exeType);
    const ArgumentVector arguments =
        serverCommandLine(settings_.folderPath, type, settings_.handleName, settings_.port);
    LaunchOptions options;
    options.onTerminal = type == ExeType::ConsoleServer;
    options.startMinimised = settings_.minimizeAV && type == ExeType::ConsoleServer;
    options.wine = wine_;
    options.reportProblem = [this](std::string_view line) { host_.writeErrorLog(line); };
    const std::optional<ProcessId> pid = windows_.launch(arguments, settings_.folderPath, options);

    processId_ = pid.value_or(0);
    // Both times are set even when the start failed; with nothing under control the schedule
    // ignores them.
    const ControlTime now = toControlTime(clock_.nowSeconds());
    state_.lastStartTime.store(now);
    state_.lastResetTime.store(now);
    state_.gameWindow.store(kNoWindow);
    state_.underControl.store(pid.has_value());
    if (!pid)
        return false;

    host_.setLaunchEnabled(false);
    host_.startTimer(ControlTimer::ClosePopups, closeInterval());
    host_.startTimer(ControlTimer::CheckAlive, kDutyPeriodMs);
    host_.startTimer(ControlTimer::FindWindow, kDutyPeriodMs);
    host_.startTimer(ControlTimer::Minimize, kDutyPeriodMs);
    host_.writeEventLog(kStartServerLine);
    return true;
}

void ServerControl::terminate() {
    if (underControl()) {
        host_.writeEventLog(kTerminateServerLine);
        const WindowId window = gameWindow();
        // A window already gone gets nothing: its id may soon name another window (a server
        // launched again at once may well receive it).
        if (window != kNoWindow && windows_.isWindow(window)) {
            // A terminate still pacing its escapes finishes now, so its posts keep their order.
            finishClosing();
            const auto build = gameBuild(state_.exeType.load());
            closingWindow_ = window;
            closingKind_ = build ? build->keystroke : KeystrokeKind::KeyDown;
            escapesPosted_ = 0;
            continueClosing();
        }
        // Without a known window nothing is posted: the process is left alone, but control is
        // given up all the same.
        state_.underControl.store(false);
    }
    state_.lastStartTime.store(kNeverTime);
    state_.lastResetTime.store(kNeverTime);
    host_.clearConnections();
    stopDutyTimers();
    host_.setLaunchEnabled(true);
}

void ServerControl::continueClosing() {
    if (closingWindow_ == kNoWindow)
        return;
    if (escapesPosted_ < kEscapePausesMs.size()) {
        windows_.postKey(closingWindow_, closingKind_, kKeyEscape);
        host_.startTimer(ControlTimer::CloseSequence, kEscapePausesMs[escapesPosted_]);
        ++escapesPosted_;
        return;
    }
    windows_.postClose(closingWindow_);
    host_.stopTimer(ControlTimer::CloseSequence);
    closingWindow_ = kNoWindow;
    escapesPosted_ = 0;
}

void ServerControl::finishClosing() {
    while (closingWindow_ != kNoWindow)
        continueClosing();
}

void ServerControl::stopDutyTimers() {
    // Finding and minimising stop too: they have nothing to do for a server given up.
    host_.stopTimer(ControlTimer::ClosePopups);
    host_.stopTimer(ControlTimer::CheckAlive);
    host_.stopTimer(ControlTimer::FindWindow);
    host_.stopTimer(ControlTimer::Minimize);
}

void ServerControl::onTimer(ControlTimer timer) {
    switch (timer) {
    case ControlTimer::ClosePopups:
        closePopup();
        break;
    case ControlTimer::CheckAlive:
        checkAlive();
        break;
    case ControlTimer::FindWindow:
        findWindow();
        break;
    case ControlTimer::Minimize:
        minimize();
        break;
    case ControlTimer::CloseSequence:
        continueClosing();
        break;
    }
}

void ServerControl::findWindow() {
    if (!underControl())
        return;
    for (const TopLevelWindow& window : windows_.topLevelWindows()) {
        if (window.parent == kNoWindow && window.shown && window.processId == processId_ &&
            processId_ != 0) {
            state_.gameWindow.store(window.id);
            host_.stopTimer(ControlTimer::FindWindow);
            return;
        }
    }
}

void ServerControl::minimize() {
    const WindowId window = gameWindow();
    if (!underControl() || !settings_.minimizeAV || window == kNoWindow)
        return;
    if (windows_.isMinimized(window))
        host_.stopTimer(ControlTimer::Minimize);
    else
        windows_.postMinimize(window);
}

void ServerControl::closePopup() {
    const WindowId window = gameWindow();
    if (!underControl() || !settings_.closeErrorDialog || window == kNoWindow)
        return;
    closeErrorPopup(windows_, window);
}

void ServerControl::checkAlive() {
    const WindowId window = gameWindow();
    if (!underControl() || window == kNoWindow || windows_.isWindow(window))
        return;
    terminate();
    if (!settings_.checkRunning)
        return;
    if (breaker_.allowRestart(clock_.nowSeconds())) {
        launchServer();
        return;
    }
    if (!state_.restartsHeld.exchange(true)) {
        host_.writeEventLog(crashLoopLine(breaker_.restarts(), breaker_.minutes()));
        host_.restartsHeldChanged(true);
    }
}

std::optional<WindowId> ServerControl::findRunningServer() {
    for (const TopLevelWindow& window : windows_.topLevelWindows()) {
        if (isGameServerWindow(window)) {
            windows_.showAndActivate(window.id);
            return window.id;
        }
    }
    return std::nullopt;
}

bool ServerControl::takeControl(WindowId window) {
    if (underControl())
        return false;
    state_.gameWindow.store(window);
    std::string title;
    for (const TopLevelWindow& candidate : windows_.topLevelWindows()) {
        if (candidate.id == window) {
            title = candidate.title;
            break;
        }
    }
    if (const auto type = exeTypeFromTitle(boundedWindowText(title)))
        state_.exeType.store(static_cast<int>(*type));
    const ControlTime now = toControlTime(clock_.nowSeconds());
    state_.lastStartTime.store(now);
    state_.lastResetTime.store(now);
    state_.underControl.store(true);
    host_.setLaunchEnabled(false);
    // A server taken over is neither watched for its end nor minimised: only its pop-ups are
    // closed.
    host_.startTimer(ControlTimer::ClosePopups, closeInterval());
    return true;
}

bool ServerControl::postKey(char code) {
    return postServerKey(windows_, state_, code);
}

} // namespace av
