#pragma once
// Replays a capture file through the client monitor in the capture's own time: each datagram
// is handled with the clock at its timestamp, and every connection window refreshes every
// RedrawInterval of capture time, as its timer would have fired between the datagrams.

#include "capture/core/replay_clock.h"
#include "capture/pcap/datagram_sink.h"
#include "capture/pcap/pcap_replay.h"
#include "client_monitor/core/connection_view.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace av {

class CAvclntApp;

class AvclntReplay final : private DatagramSink {
public:
    enum class Outcome {
        Finished, // the whole file (or the part --exit-after asked for) was handled
        Damaged,  // the file broke off; what came before was handled
        Stopped,  // a stop signal arrived
    };

    // A window's timer runs at least this often apart, as the platform's timers did.
    static constexpr std::int64_t kMinRefreshMs = 10;

    AvclntReplay(CAvclntApp& app, ReplayClock& clock);

    // False when the file cannot be opened or is no capture (`error` says why).
    bool open(const std::filesystem::path& file, std::string& error);

    // The refresh timer of a window starts when it opens (at the first datagram for windows
    // opened before it) and ends when it closes.
    void windowOpened(ConnectionView& view);
    void windowClosing(ConnectionView& view);

    // Handles the datagrams less than `stopAfterMs` of capture time after the first one (all
    // without it). `error` receives the reason of a Damaged outcome.
    Outcome run(std::optional<std::int64_t> stopAfterMs, std::string& error);

private:
    struct Timer {
        ViewId view = 0;
        std::int64_t intervalMicros = 0;
        std::int64_t dueMicros = 0; // meaningful once started
        bool started = false;
    };

    void onDatagram(ByteView datagram, std::int64_t timestampMicros) override;
    // Runs every refresh due at or before `micros`, oldest first.
    void runTimers(std::int64_t micros);

    CAvclntApp& app_;
    ReplayClock& clock_;
    PcapReplay replay_;
    std::vector<Timer> timers_;
    bool started_ = false;
    bool stopped_ = false;
    std::int64_t firstMicros_ = 0;
    std::optional<std::int64_t> stopAfterMicros_;
};

} // namespace av
