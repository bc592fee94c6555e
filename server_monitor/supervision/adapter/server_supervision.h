#pragma once
// The game server's supervision as the application object runs it: the server control with
// the main window's timers 2 to 5 (and the pacing of a terminate's keys) as Qt timers, and the
// watch thread, whose restart requests come back to this thread as queued calls. No widget:
// the window offers the menu commands over it, the console front end only the start-up launch.

#include "common/clock.h"
#include "common/error_log.h"
#include "game_interface/core/game_windows.h"
#include "server_monitor/supervision/core/restart_countdown.h"
#include "server_monitor/supervision/core/schedule_settings.h"
#include "server_monitor/supervision/core/server_control.h"
#include "server_monitor/supervision/core/server_host_settings.h"
#include "server_monitor/supervision/core/watch_thread.h"
#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/core/event_log.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace av {

// What the window's server commands drive: the supervision itself, or the application that
// runs one.
class ServerCommandTarget {
public:
    virtual ~ServerCommandTarget() = default;
    virtual bool launch() = 0;    // "AV 起動(&B)"
    virtual void terminate() = 0; // "AV 終了(&T)"
    virtual std::optional<WindowId>
    findRunningServer() = 0;                       // "ウィンドウ検索" of the search dialog
    virtual bool takeControl(WindowId window) = 0; // its "制御下に置く"
    virtual bool underControl() const = 0;
    virtual bool launchEnabled() const = 0;
    // `changed` hears each change of launchEnabled() for as long as `receiver` lives.
    virtual void watchLaunchEnabled(QObject* receiver, std::function<void(bool)> changed) = 0;
};

// Starts of the game server after the first of the run, by what started them: the check that
// found the server gone, the schedule, or the user.
struct ServerRestarts {
    std::uint64_t check = 0;
    std::uint64_t schedule = 0;
    std::uint64_t manual = 0;

    bool operator==(const ServerRestarts&) const = default;
};

class ServerSupervision : public QObject,
                          public ServerCommandTarget,
                          private ServerControlHost,
                          private WatchCommands {
    Q_OBJECT

public:
    // Everything given must outlive the object.
    ServerSupervision(GameWindows& windows, const Clock& clock, EventLog& eventLog,
                      ConnectionTable& table, const ErrorLog& errorLog, QObject* parent = nullptr);
    // Stops the watch thread; a server under control keeps running.
    ~ServerSupervision() override;

    // The settings the control and the schedule read.
    void applySettings(const ServerSettings& server, const ScheduleSettings& schedule);
    // The two halves of applySettings, for the settings sheet, which takes them at different
    // steps: the schedule, seen by the watch thread at its next pass; and the control's
    // settings, which restart the pop-up timer at the new period when a server is under
    // control and its pop-ups are closed.
    void applySchedule(const ScheduleSettings& schedule);
    void applyServerSettings(const ServerSettings& server);
    // The crash-loop breaker's switch, count and window.
    void applyServerHost(const avmoni::ServerHostSettings& settings);
    // How a game that is a Windows program is started ([Wine]).
    void applyWine(const WineSettings& wine) { control_.applyWine(wine); }
    // Restarts after crashes are held by the crash-loop breaker.
    bool restartsHeld() const { return control_.breaker().tripped(); }
    const ServerRestarts& restarts() const { return restarts_; }
    // A server was launched or taken under control in this run.
    bool supervising() const { return supervising_; }
    // A server is under control and its window is known.
    bool serverUp() const { return control_.underControl() && control_.gameWindow() != kNoWindow; }

    // Starts the watch thread; when it cannot start, the error log says so and the program
    // runs on without scheduled events. False in that case.
    bool startWatch();
    // Tells the watch thread to stop and waits for it, and stops the timers. The server stays.
    void stop();

    // The menu commands.
    bool launch() override;
    void terminate() override;
    std::optional<WindowId> findRunningServer() override;
    bool takeControl(WindowId window) override;
    bool underControl() const override { return control_.underControl(); }

    bool launchEnabled() const override { return launchEnabled_; }
    void watchLaunchEnabled(QObject* receiver, std::function<void(bool)> changed) override {
        connect(this, &ServerSupervision::launchEnabledChanged, receiver, std::move(changed));
    }
    // The period of a running duty timer; nothing while it is stopped.
    std::optional<int> timerPeriod(ControlTimer timer) const;
    const ServerControl& control() const { return control_; }
    bool watching() const { return watch_.running(); }

signals:
    // "AV 起動(&B)" is offered only while no server is under control.
    void launchEnabledChanged(bool enabled);
    // Taking control read the build from the window's title; the settings keep it in memory
    // until they are next saved.
    void exeTypeDetected(int exeType);
    // The crash-loop breaker tripped (true) or was released (false).
    void crashLoopHeld(bool held);
    // A scheduled restart is this many seconds away: time to warn the players (5 minutes,
    // 1 minute and 10 seconds before; see restart_countdown.h).
    void restartCountdown(qint64 secondsLeft);
    // "Start server" and "Terminate server" were written: a server started (`restart` when an
    // earlier one had started in this run) or was given up (`gone`: because its window had
    // gone, not by a command of the user or the schedule).
    void serverStarted(bool restart);
    void serverTerminated(bool gone);

private:
    void startTimer(ControlTimer timer, int periodMs) override;
    void stopTimer(ControlTimer timer) override;
    void setLaunchEnabled(bool enabled) override;
    void writeEventLog(std::string_view line) override;
    void writeErrorLog(std::string_view line) override;
    void clearConnections() override;
    void restartsHeldChanged(bool held) override;
    void countdownTick();

    void postTerminate() override;
    void postLaunch() override;

    QTimer& timer(ControlTimer id);
    enum class StartCause { Check, Schedule, Manual };
    // Runs a launch with its cause, so its "Start server" is counted under it.
    bool launchFor(StartCause cause);
    // A terminate that a command asked for.
    void terminateByCommand();

    EventLog& eventLog_;
    ConnectionTable& table_;
    const ErrorLog& errorLog_;
    ScheduleSettingsStore schedule_;
    ServerControl control_;
    // Timers 2 to 5 and the terminate's pacing (6), by id - 2.
    std::array<QTimer, 5> timers_;
    bool launchEnabled_ = true;
    // A start that no command asked for is the check's, which launches from within the control.
    StartCause startCause_ = StartCause::Check;
    bool started_ = false;
    bool supervising_ = false;
    bool terminateByCommand_ = false;
    ServerRestarts restarts_;
    const Clock& clock_;
    RestartCountdown countdown_;
    QTimer countdownTimer_;
    // Last: it goes first, so it never calls into a member already gone.
    WatchThread watch_;
};

} // namespace av
