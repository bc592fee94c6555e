#include "console/adapter/replay_file.h"

#include "capture/pcap/vector_state.h"
#include "console/adapter/console_stop_signals.h"

namespace av {

bool ReplayFile::open(const std::filesystem::path& file, std::string& error) {
    if (replay_.open(file))
        return true;
    error = replay_.error();
    return false;
}

ReplayFile::Outcome ReplayFile::run(ReplayDriver& driver, std::string& error) {
    driver_ = &driver;
    clearUpperVectorState(); // the setting up may have left it dirty
    ReplayStep step = ReplayStep::Delivered;
    while (!limitReached_ && !ConsoleStopSignals::requested() &&
           (step = replay_.deliverNext(*this)) == ReplayStep::Delivered) {
    }
    driver_ = nullptr;
    if (step == ReplayStep::Failed) {
        error = replay_.error();
        return Outcome::Damaged;
    }
    return Outcome::Finished;
}

void ReplayFile::onDatagram(ByteView datagram, std::int64_t timestampMicros) {
    limitReached_ = !driver_->deliver(datagram, timestampMicros);
}

} // namespace av
