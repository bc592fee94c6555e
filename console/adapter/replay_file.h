#pragma once
// A capture file read into a ReplayDriver as fast as its datagrams can be handled, until the
// end of the file, the driver's limit, or a stop signal (ConsoleStopSignals), which ends the
// replay as the end of the file would.

#include "capture/core/datagram_sink.h"
#include "capture/core/pcap_replay.h"
#include "console/core/replay_driver.h"

#include <filesystem>
#include <string>

namespace av {

class ReplayFile final : private DatagramSink {
public:
    enum class Outcome {
        Finished, // the file, or the part the limit asked for, was handled, or a stop came
        Damaged,  // the file broke off; what came before was handled
    };

    // False when the file cannot be opened or is no capture (`error` says why).
    bool open(const std::filesystem::path& file, std::string& error);

    // `error` receives the reason of a Damaged outcome.
    Outcome run(ReplayDriver& driver, std::string& error);

private:
    void onDatagram(ByteView datagram, std::int64_t timestampMicros) override;

    PcapReplay replay_;
    ReplayDriver* driver_ = nullptr;
    bool limitReached_ = false;
};

} // namespace av
