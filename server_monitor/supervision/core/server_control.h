#pragma once
// Control of the one game server the monitor looks after: launch it, find its window by the
// process id, keep the window minimised, close the pop-ups it opens, notice when it is gone
// and start it again, terminate it, take control of one started by hand, and post keys to it.
//
// Everything here runs on the main thread. The periodic duties run when the owner's timers
// fire (onTimer); the owner starts and stops those timers when asked. The fields the watch
// thread reads live in ServerControlState as atomics.

#include "common/clock.h"
#include "game_interface/core/error_popups.h"
#include "game_interface/core/game_windows.h"
#include "server_monitor/supervision/core/crash_loop_breaker.h"
#include "server_monitor/supervision/core/schedule_defaults.h"
#include "server_monitor/supervision/core/server_control_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

// Menu commands; the watch thread asks for a restart with the first two.
inline constexpr int kLaunchServerCommand = 32779;    // "AV 起動(&B)"
inline constexpr int kTerminateServerCommand = 32780; // "AV 終了(&T)"
inline constexpr int kTakeControlCommand = 32791;     // "AVウィンドウ検索(&W)"

// Event-log lines.
inline constexpr std::string_view kStartServerLine = "Start server";
inline constexpr std::string_view kTerminateServerLine = "Terminate server";

// What taking control tells the user.
inline constexpr std::string_view kAlreadyControllingMessage =
    "2つ以上のAVIORAを制御することはできません\nAV終了を行ってから，再度実行してください";
inline constexpr std::string_view kServerNotFoundMessage = "見つかりませんでした";

// Timers of the main window that drive the duties. The numbers are the main window's timer
// ids; CloseSequence paces the escapes and the close request of a terminate, so the pauses
// between them never block the main thread.
enum class ControlTimer : int {
    ClosePopups = 2,
    CheckAlive = 3,
    FindWindow = 4,
    Minimize = 5,
    CloseSequence = 6,
};

inline constexpr int kDutyPeriodMs = 1000; // timers 3, 4 and 5
inline constexpr int kDefaultCloseIntervalMs = avmoni::avmoni_dlg::kDefaultCloseInterval;
// The shortest period the pop-up timer runs at, whatever the settings hold.
inline constexpr int kMinimumCloseIntervalMs = 10;
// Pauses after the first, second and third escape of a terminate; the close request follows
// the last pause.
inline constexpr std::array<int, 3> kEscapePausesMs{100, 100, 500};

// The settings the control reads (ProgramData and the main dialog's CloseInterval).
struct ServerSettings {
    std::string folderPath;
    int exeType = static_cast<int>(ExeType::Cpu);
    std::string handleName;
    std::uint16_t port = kDefaultPort;
    bool minimizeAV = false;
    bool closeErrorDialog = true;
    bool checkRunning = false;
    int closeIntervalMs = kDefaultCloseIntervalMs;
};

// What the control needs of its owner besides the window system.
class ServerControlHost {
public:
    virtual ~ServerControlHost() = default;
    // Starting a running timer restarts it with the new period.
    virtual void startTimer(ControlTimer timer, int periodMs) = 0;
    virtual void stopTimer(ControlTimer timer) = 0;
    // The launch command ("AV 起動(&B)") is offered only while no server is under control.
    virtual void setLaunchEnabled(bool enabled) = 0;
    virtual void writeEventLog(std::string_view line) = 0;
    // Why a launch failed, when the reason is worth telling (a Windows game without Wine).
    virtual void writeErrorLog(std::string_view line) = 0;
    // A terminated server's clients are gone: every connection entry is freed.
    virtual void clearConnections() = 0;
    // The crash-loop breaker tripped (true) or was released by a launch (false).
    virtual void restartsHeldChanged(bool /*held*/) {}
};

class ServerControl {
public:
    ServerControl(GameWindows& windows, const Clock& clock, ServerControlHost& host);

    ServerControl(const ServerControl&) = delete;
    ServerControl& operator=(const ServerControl&) = delete;

    // Takes new settings. An exe type outside 0-3 is taken as 1. While a server is under
    // control with CloseErrorDialog on, the pop-up timer restarts with the new interval.
    void applySettings(const ServerSettings& settings);
    const ServerSettings& settings() const { return settings_; }
    // How a game that is a Windows program is started, from the next launch on.
    void applyWine(const WineSettings& wine) { wine_ = wine; }
    const WineSettings& wine() const { return wine_; }

    // The crash-loop breaker's switch, count and window (minutes).
    void configureBreaker(bool enabled, int restarts, int minutes);
    const CrashLoopBreaker& breaker() const { return breaker_; }

    // Starts the server unless one is under control. True when it started. A launch by the
    // user or the schedule releases the crash-loop breaker and forgets its history.
    bool launch();
    void terminate();
    void onTimer(ControlTimer timer);

    // The search of "ウィンドウ検索": the first top-level window of class "AVIORAWINDOW", or
    // of the console class with "simcoresvr.exe" in its title. A found window is shown and
    // brought to the front.
    std::optional<WindowId> findRunningServer();
    // Puts a window found by findRunningServer under control and sets the exe type from its
    // title. False, with nothing changed, while a server is under control.
    bool takeControl(WindowId window);

    // Posts one keystroke of the build's kind to the game window once it is known.
    bool postKey(char code);

    bool underControl() const { return state_.underControl.load(); }
    WindowId gameWindow() const { return state_.gameWindow.load(); }
    int exeType() const { return state_.exeType.load(); }
    ProcessId processId() const { return processId_; }
    ControlTime lastStartTime() const { return state_.lastStartTime.load(); }
    ControlTime lastResetTime() const { return state_.lastResetTime.load(); }

    // Shared with the watch thread.
    ServerControlState& state() { return state_; }
    const ServerControlState& state() const { return state_; }

private:
    bool launchServer();
    void releaseBreaker();
    void findWindow();
    void minimize();
    void closePopup();
    void checkAlive();
    void continueClosing();
    void finishClosing();
    void stopDutyTimers();
    int closeInterval() const;

    GameWindows& windows_;
    const Clock& clock_;
    ServerControlHost& host_;
    ServerSettings settings_;
    WineSettings wine_;
    ServerControlState state_;
    ProcessId processId_ = 0;
    CrashLoopBreaker breaker_;

    // The terminate in progress: the window it closes, the keystroke kind of its build and
    // how many escapes have been posted (0 when none is in progress).
    WindowId closingWindow_ = kNoWindow;
    KeystrokeKind closingKind_ = KeystrokeKind::KeyDown;
    std::size_t escapesPosted_ = 0;
};

} // namespace av
