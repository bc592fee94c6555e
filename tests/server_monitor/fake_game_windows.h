/*
 * Replaces both partners of the supervision logic: the window system it queries and posts to, and
 * the owner that keeps its timers and logs. The test puts state in through the setters, the logic
 * reads it through the GameWindows overrides, and what the logic does collects in lists the test
 * compares. Posting changes no state: a window asked to close stays until the test removes it, and
 * a minimize request leaves isMinimized as it was. One mutex guards the windows, popups and posted
 * requests; launches, activations and the host's records have no lock and must not be used from
 * two threads at once.
 */
#pragma once
// A window system held in memory for the supervision tests: windows are added and removed by
// the test, launches start "processes" whose window the test opens when it likes, and every
// request the logic posts is recorded in order.

#include "game_interface/core/game_windows.h"
#include "server_monitor/supervision/core/server_control.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace av::test {

// One request to a window. For Close and Minimize the keystroke and code keep their defaults, so
// the memberwise comparison still works for them.
struct Posted {
    enum class Kind { Key, Close, Minimize };
    Kind kind;
    WindowId window;
    KeystrokeKind keystroke = KeystrokeKind::KeyDown;
    char code = 0;

    bool operator==(const Posted&) const = default;
};

// The fake builds its own records with these three helpers, so an expectation made with them
// matches in the unused fields too.
inline Posted keyPosted(WindowId window, KeystrokeKind kind, char code) {
    return {Posted::Kind::Key, window, kind, code};
}
inline Posted closePosted(WindowId window) {
    return {Posted::Kind::Close, window};
}
inline Posted minimizePosted(WindowId window) {
    return {Posted::Kind::Minimize, window};
}

// Recorded for failed launches as well.
struct Launch {
    ArgumentVector arguments;
    std::string workingFolder;
    LaunchOptions options;
};

class FakeGameWindows final : public GameWindows {
public:
    // --- the test's side ---
    WindowId addWindow(TopLevelWindow window) {
        // A window without an id gets the next free number from 0x1000 up; an id the test brings
        // is kept and not checked for duplicates.
        const std::lock_guard lock(mutex_);
        if (window.id == kNoWindow)
            window.id = nextId_++;
        windows_.push_back(window);
        return window.id;
    }
    // Leaves the locking to addWindow, because the mutex is not recursive and taking it here as
    // well would deadlock.
    WindowId addMainWindow(ProcessId pid, std::string className, std::string title = {}) {
        return addWindow({kNoWindow, kNoWindow, pid, std::move(className), std::move(title)});
    }
    void removeWindow(WindowId id) {
        const std::lock_guard lock(mutex_);
        std::erase_if(windows_, [id](const TopLevelWindow& w) { return w.id == id; });
        minimized_.erase(id);
    }
    void setMinimized(WindowId id, bool minimized) {
        const std::lock_guard lock(mutex_);
        minimized_[id] = minimized;
    }
    // An empty popup and an owner never set look the same to enabledPopup. The entry stays until
    // it is set again, even if the owner's window is removed.
    void setPopup(WindowId owner, std::optional<PopupWindow> popup) {
        const std::lock_guard lock(mutex_);
        popups_[owner] = std::move(popup);
    }
    // The next launch fails.
    void failNextLaunch() { failNextLaunch_ = true; }

    // Returns a copy, since the lock ends with the call.
    std::vector<Posted> posted() const {
        const std::lock_guard lock(mutex_);
        return posted_;
    }
    void clearPosted() {
        const std::lock_guard lock(mutex_);
        posted_.clear();
    }
    const std::vector<Launch>& launches() const { return launches_; }
    // The process of the latest successful launch; 499 before there was one.
    ProcessId lastPid() const { return nextPid_ - 1; }
    std::vector<WindowId> activated() const { return activated_; }

    // --- GameWindows ---
    std::vector<TopLevelWindow> topLevelWindows() override {
        const std::lock_guard lock(mutex_);
        return windows_;
    }
    std::optional<PopupWindow> enabledPopup(WindowId owner) override {
        const std::lock_guard lock(mutex_);
        const auto it = popups_.find(owner);
        return it == popups_.end() ? std::nullopt : it->second;
    }
    // Succeeds for any id, as the other two posts do, whether or not such a window exists.
    bool postKey(WindowId window, KeystrokeKind kind, char code) override {
        const std::lock_guard lock(mutex_);
        posted_.push_back(keyPosted(window, kind, code));
        return true;
    }
    bool postClose(WindowId window) override {
        const std::lock_guard lock(mutex_);
        posted_.push_back(closePosted(window));
        return true;
    }
    bool postMinimize(WindowId window) override {
        const std::lock_guard lock(mutex_);
        posted_.push_back(minimizePosted(window));
        return true;
    }
    bool isWindow(WindowId window) override {
        const std::lock_guard lock(mutex_);
        return std::any_of(windows_.begin(), windows_.end(),
                           [window](const TopLevelWindow& w) { return w.id == window; });
    }
    bool isMinimized(WindowId window) override {
        const std::lock_guard lock(mutex_);
        const auto it = minimized_.find(window);
        return it != minimized_.end() && it->second;
    }
    bool showAndActivate(WindowId window) override {
        activated_.push_back(window);
        return true;
    }
    std::optional<ProcessId> launch(const ArgumentVector& arguments,
                                    const std::string& workingFolder,
                                    const LaunchOptions& options) override {
        // Recorded before the failure check. A requested failure applies once and uses up no
        // process id. No window appears by itself: the test adds one with lastPid().
        launches_.push_back({arguments, workingFolder, options});
        if (failNextLaunch_) {
            failNextLaunch_ = false;
            return std::nullopt;
        }
        return nextPid_++;
    }

private:
    // Mutable so that the const posted() can lock it.
    mutable std::mutex mutex_;
    std::vector<TopLevelWindow> windows_;
    std::map<WindowId, bool> minimized_;
    std::map<WindowId, std::optional<PopupWindow>> popups_;
    std::vector<Posted> posted_;
    std::vector<Launch> launches_;
    std::vector<WindowId> activated_;
    WindowId nextId_ = 0x1000;
    ProcessId nextPid_ = 500;
    bool failNextLaunch_ = false;
};

// The owner's side of the server control: timers as a set with their periods, the launch
// menu item's state, the event log and the connection clears, all recorded.
class RecordingHost final : public ServerControlHost {
public:
    // Starting a running timer only replaces its period. Nothing fires here; the test plays the
    // timer's part.
    void startTimer(ControlTimer timer, int periodMs) override { timers[timer] = periodMs; }
    void stopTimer(ControlTimer timer) override { timers.erase(timer); }
    void setLaunchEnabled(bool enabled) override { launchEnabled = enabled; }
    void writeEventLog(std::string_view line) override { log.emplace_back(line); }
    void writeErrorLog(std::string_view line) override { errors.emplace_back(line); }
    void clearConnections() override { ++connectionClears; }
    void restartsHeldChanged(bool held) override { holds.push_back(held); }

    bool running(ControlTimer timer) const { return timers.contains(timer); }

    std::map<ControlTimer, int> timers;
    bool launchEnabled = true;
    std::vector<std::string> log;
    std::vector<std::string> errors; // error-log lines
    int connectionClears = 0;
    std::vector<bool> holds; // the crash-loop breaker's changes, in order
};

} // namespace av::test
