#pragma once
// Replays a capture file through the client monitor in the capture's own time
// (ReplayDriver): every connection window refreshes every RedrawInterval of capture time, as
// its timer would have fired between the datagrams.

#include "client_monitor/connections/core/connection_view.h"
#include "console/adapter/replay_file.h"
#include "console/core/replay_clock.h"
#include "console/core/replay_driver.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace av {

class CAvclntApp;

class AvclntReplay final : private ReplayProgram {
public:
    // A window's timer runs at least this often apart, as the platform's timers did.
    static constexpr std::int64_t kMinRefreshMs = 10;

    AvclntReplay(CAvclntApp& app, ReplayClock& clock);

    // False when the file cannot be opened or is no capture (`error` says why).
    bool open(const std::filesystem::path& file, std::string& error);

    // The refresh timer of a window starts when it opens (at the first datagram for windows
    // opened before it) and ends when it closes.
    void windowOpened(const ConnectionView& view);
    void windowClosing(const ConnectionView& view);

    // Handles the datagrams less than `stopAfterMs` of capture time after the first one (all
    // without it). `error` receives the reason of a Damaged outcome.
    ReplayFile::Outcome run(std::optional<std::int64_t> stopAfterMs, std::string& error);

private:
    struct Timer {
        ViewId view = 0;
        std::int64_t intervalMicros = 0;
        std::int64_t dueMicros = 0; // meaningful once started
        bool started = false;
    };

    void replayStarted(std::int64_t micros) override;
    // Runs every refresh due at or before `micros`, oldest first.
    void runDueWork(std::int64_t micros) override;
    void handleDatagram(ByteView datagram, std::int64_t micros) override;

    CAvclntApp& app_;
    ReplayClock& clock_;
    ReplayFile file_;
    std::vector<Timer> timers_;
    bool started_ = false;
};

} // namespace av
