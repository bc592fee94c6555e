#pragma once
// Replays a capture file through the application in the capture's own time (ReplayDriver):
// the one-second status runs whenever that time passes a whole second, and the event and chat
// logs are stamped with it. At the end the final status is built once more.

#include "console/core/replay_clock.h"
#include "console/core/replay_driver.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace av {

class CAvmoniApp;

enum class ReplayOutcome {
    Finished,   // the whole file (or the part --exit-after asked for) was handled, or a stop
                // signal ended the replay early
    Unreadable, // the file cannot be opened or is no capture; nothing was handled
    Damaged,    // the file broke off; what came before was handled
};

class AvmoniReplay final : private ReplayProgram {
public:
    // The application must have been made with `clock`, and set up for a replay (not live).
    AvmoniReplay(CAvmoniApp& app, ReplayClock& clock);

    // `stopAfterSeconds`: handle only the datagrams less than that many seconds after the
    // first one, counted in the whole seconds that the status counts. `error` receives the
    // reason of an Unreadable or Damaged outcome.
    ReplayOutcome run(const std::filesystem::path& file, std::optional<long long> stopAfterSeconds,
                      std::string& error);

private:
    void replayStarted(std::int64_t micros) override;
    void runDueWork(std::int64_t micros) override;
    void handleDatagram(ByteView datagram, std::int64_t micros) override;

    CAvmoniApp& app_;
    ReplayClock& clock_;
    std::int64_t lastTickSecond_ = 0;
};

} // namespace av
