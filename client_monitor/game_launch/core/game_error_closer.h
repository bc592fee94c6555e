#pragma once
// Closing the error dialogs of the game clients this program started. After a start the
// top-level windows are searched every second for the started process's main window; once it
// is found, a timer of its own closes one enabled pop-up of that window per tick while the
// CloseError setting is on. A game window's timer stops when a connection made after its
// start ends (FIN or RST), or when the window is gone: a window system may hand a dead
// window's id to another program's window, whose dialogs are none of our business.
//
// The owner runs the timers and hands their ticks to onTimer; everything here runs on the
// interface thread.

#include "client_monitor/connections/core/connection_router.h"
#include "game_interface/core/game_windows.h"

#include <optional>
#include <span>
#include <vector>

namespace av::avclnt {

// Timer ids: the search, and one per game window k (kFirstCloseErrorTimer + k).
inline constexpr int kGameWindowSearchTimer = 1;
inline constexpr int kGameWindowSearchPeriodMs = 1000;
inline constexpr int kFirstCloseErrorTimer = 100;
// The shortest period the close-error timers run at, whatever CloseErrorInterval holds.
inline constexpr int kMinimumCloseErrorIntervalMs = 10;

class CloseErrorTimerHost {
public:
    virtual ~CloseErrorTimerHost() = default;
    // Starting a running timer restarts it with the new period.
    virtual void startTimer(int timerId, int periodMs) = 0;
    virtual void stopTimer(int timerId) = 0;
};

class GameErrorCloser final : public CloseErrorTimers {
public:
    // `closeError` (the CloseError setting) and `intervalMs` (CloseErrorInterval) as in force
    // now; the window system and the host must outlive the object.
    GameErrorCloser(GameWindows& windows, CloseErrorTimerHost& host, bool closeError,
                    int intervalMs);

    GameErrorCloser(const GameErrorCloser&) = delete;
    GameErrorCloser& operator=(const GameErrorCloser&) = delete;

    // A game client was started: the search looks for its window from now on, in place of a
    // search still running. Returns the close-error timer id its window will get.
    int gameStarted(ProcessId processId);

    void onTimer(int timerId);

    // A changed CloseError applies from the next tick on, a changed interval to the timers
    // started afterwards.
    void setCloseError(bool on) { closeError_ = on; }
    void setIntervalMs(int intervalMs) { intervalMs_ = intervalMs; }

    // A connection of the start with this timer id ended.
    void stopCloseErrorTimer(int timerId) override;

    // The game windows found so far, in the order found; index k has timer id 100 + k.
    std::span<const WindowId> gameWindows() const { return windows_; }
    // The process whose window is searched for, while a search runs.
    std::optional<ProcessId> searching() const { return searching_; }

private:
    void search();
    void closeOnePopup(std::size_t index);
    static int timerOf(std::size_t index) {
        return kFirstCloseErrorTimer + static_cast<int>(index);
    }

    GameWindows& windowSystem_;
    CloseErrorTimerHost& host_;
    bool closeError_;
    int intervalMs_;
    std::optional<ProcessId> searching_;
    std::vector<WindowId> windows_;
    std::vector<bool> running_; // per game window: its timer runs
};

} // namespace av::avclnt
