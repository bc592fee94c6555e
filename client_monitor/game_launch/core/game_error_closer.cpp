/*
 * Polls for the main window of a started process, then gives that window a slot whose index fixes
 * its timer id, and closes its pop-ups on that timer. windows_ and running_ grow together and
 * never shrink, so an index keeps meaning the same window.
 */
#include "client_monitor/game_launch/core/game_error_closer.h"

#include "game_interface/core/error_popups.h"

#include <algorithm>

namespace av::avclnt {

GameErrorCloser::GameErrorCloser(GameWindows& windows, CloseErrorTimerHost& host, bool closeError,
                                 int intervalMs)
    : windowSystem_(windows), host_(host), closeError_(closeError), intervalMs_(intervalMs) {}

int GameErrorCloser::gameStarted(ProcessId processId) {
    searching_ = processId;
    host_.startTimer(kGameWindowSearchTimer, kGameWindowSearchPeriodMs);
    // The id is given out before the window exists: with two windows found it is 102, which
    // search() uses when it appends the third.
    return timerOf(windows_.size());
}

void GameErrorCloser::onTimer(int timerId) {
    if (timerId == kGameWindowSearchTimer) {
        search();
        return;
    }
    const int index = timerId - kFirstCloseErrorTimer;
    if (index >= 0 && static_cast<std::size_t>(index) < windows_.size())
        closeOnePopup(static_cast<std::size_t>(index));
}

void GameErrorCloser::stopCloseErrorTimer(int timerId) {
    const int index = timerId - kFirstCloseErrorTimer;
    // The slot may not exist yet, since its id is handed out before the window is found.
    if (index >= 0 && static_cast<std::size_t>(index) < running_.size())
        running_[static_cast<std::size_t>(index)] = false;
    host_.stopTimer(timerId);
}

void GameErrorCloser::search() {
    if (!searching_ || *searching_ == 0) {
        host_.stopTimer(kGameWindowSearchTimer);
        searching_.reset();
        return;
    }
    for (const TopLevelWindow& window : windowSystem_.topLevelWindows()) {
        // If no window passes, the search timer keeps running and the next tick looks again.
        if (window.parent != kNoWindow || !window.shown || window.processId != *searching_)
            continue;
        host_.stopTimer(kGameWindowSearchTimer);
        searching_.reset();
        windows_.push_back(window.id);
        running_.push_back(true);
        // The new slot is the last one, hence size() - 1; an interval of 0 is raised to 10 ms.
        host_.startTimer(timerOf(windows_.size() - 1),
                         std::max(intervalMs_, kMinimumCloseErrorIntervalMs));
        return;
    }
}

void GameErrorCloser::closeOnePopup(std::size_t index) {
    // A tick that still arrives after a stop ends here, before the stored window id is used.
    if (!running_[index])
        return;
    const WindowId window = windows_[index];
    // Tested before closeError_, so a vanished window ends its timer even while the setting is
    // off.
    if (!windowSystem_.isWindow(window)) {
        running_[index] = false;
        host_.stopTimer(timerOf(index));
        return;
    }
    if (closeError_)
        closeErrorPopup(windowSystem_, window);
}

} // namespace av::avclnt
