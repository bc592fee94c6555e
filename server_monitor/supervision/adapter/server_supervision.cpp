#include "server_monitor/supervision/adapter/server_supervision.h"

#include <QMetaObject>

namespace av {

namespace {

constexpr int kFirstTimerId = static_cast<int>(ControlTimer::ClosePopups);

} // namespace

ServerSupervision::ServerSupervision(GameWindows& windows, const Clock& clock, EventLog& eventLog,
                                     ConnectionTable& table, const ErrorLog& errorLog,
                                     QObject* parent)
    : QObject(parent), eventLog_(eventLog), table_(table), errorLog_(errorLog),
      control_(windows, clock, *this), clock_(clock),
      watch_(control_.state(), schedule_, windows, clock, *this) {
    countdownTimer_.setInterval(kWatchPassPeriodMs);
    connect(&countdownTimer_, &QTimer::timeout, this, [this] { countdownTick(); });
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const auto id = static_cast<ControlTimer>(kFirstTimerId + static_cast<int>(i));
        connect(&timers_[i], &QTimer::timeout, this, [this, id] { control_.onTimer(id); });
    }
}

ServerSupervision::~ServerSupervision() {
    stop();
}

void ServerSupervision::applySettings(const ServerSettings& server,
                                      const ScheduleSettings& schedule) {
    applyServerSettings(server);
    applySchedule(schedule);
}

void ServerSupervision::applySchedule(const ScheduleSettings& schedule) {
    schedule_.set(schedule);
}

void ServerSupervision::applyServerSettings(const ServerSettings& server) {
    control_.applySettings(server);
}

void ServerSupervision::applyServerHost(const avmoni::ServerHostSettings& settings) {
    control_.configureBreaker(settings.crashLoopBreaker, settings.crashLoopRestarts,
                              settings.crashLoopMinutes);
}

// On this thread, next to the control state it reads; the watch thread restarts on its own
// clock, so a warning may come a second early or late, never twice.
void ServerSupervision::countdownTick() {
    const std::int64_t now = clock_.nowSeconds();
    const std::optional<std::int64_t> left = secondsToScheduledRestart(
        schedule_.get(), control_.underControl(), control_.lastStartTime(), now);
    if (const std::optional<std::int64_t> warn = countdown_.tick(now, left))
        emit restartCountdown(*warn);
}

bool ServerSupervision::startWatch() {
    countdownTimer_.start();
    if (const std::optional<int> error = watch_.start()) {
        errorLog_.write(watchThreadStartError(*error));
        return false;
    }
    return true;
}

void ServerSupervision::stop() {
    watch_.stop();
    countdownTimer_.stop();
    for (QTimer& t : timers_)
        t.stop();
}

bool ServerSupervision::launch() {
    return launchFor(StartCause::Manual);
}

bool ServerSupervision::launchFor(StartCause cause) {
    startCause_ = cause;
    const bool started = control_.launch();
    startCause_ = StartCause::Check;
    return started;
}

void ServerSupervision::terminate() {
    terminateByCommand();
}

void ServerSupervision::terminateByCommand() {
    terminateByCommand_ = true;
    control_.terminate();
    terminateByCommand_ = false;
}

std::optional<WindowId> ServerSupervision::findRunningServer() {
    return control_.findRunningServer();
}

bool ServerSupervision::takeControl(WindowId window) {
    const int before = control_.exeType();
    if (!control_.takeControl(window))
        return false;
    supervising_ = true;
    if (control_.exeType() != before)
        emit exeTypeDetected(control_.exeType());
    return true;
}

QTimer& ServerSupervision::timer(ControlTimer id) {
    return timers_[static_cast<std::size_t>(static_cast<int>(id) - kFirstTimerId)];
}

std::optional<int> ServerSupervision::timerPeriod(ControlTimer id) const {
    const QTimer& t = timers_[static_cast<std::size_t>(static_cast<int>(id) - kFirstTimerId)];
    if (!t.isActive())
        return std::nullopt;
    return t.interval();
}

void ServerSupervision::startTimer(ControlTimer id, int periodMs) {
    timer(id).start(periodMs);
}

void ServerSupervision::stopTimer(ControlTimer id) {
    timer(id).stop();
}

void ServerSupervision::setLaunchEnabled(bool enabled) {
    if (launchEnabled_ == enabled)
        return;
    launchEnabled_ = enabled;
    emit launchEnabledChanged(enabled);
}

void ServerSupervision::writeEventLog(std::string_view line) {
    eventLog_.write(line);
    if (line == kStartServerLine) {
        const bool restart = started_;
        if (restart) {
            switch (startCause_) {
            case StartCause::Check:
                ++restarts_.check;
                break;
            case StartCause::Schedule:
                ++restarts_.schedule;
                break;
            case StartCause::Manual:
                ++restarts_.manual;
                break;
            }
        }
        started_ = true;
        supervising_ = true;
        emit serverStarted(restart);
    } else if (line == kTerminateServerLine) {
        emit serverTerminated(!terminateByCommand_);
    }
}

void ServerSupervision::writeErrorLog(std::string_view line) {
    errorLog_.write(line);
}

void ServerSupervision::clearConnections() {
    table_.clearAll();
}

void ServerSupervision::restartsHeldChanged(bool held) {
    emit crashLoopHeld(held);
}

// From the watch thread: the commands are carried out here, in order, as the menu's would be.
void ServerSupervision::postTerminate() {
    QMetaObject::invokeMethod(
        this, [this] { terminateByCommand(); }, Qt::QueuedConnection);
}

void ServerSupervision::postLaunch() {
    QMetaObject::invokeMethod(
        this, [this] { launchFor(StartCause::Schedule); }, Qt::QueuedConnection);
}

} // namespace av
