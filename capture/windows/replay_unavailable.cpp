// PcapReplay in this Windows build, which has no capture-file reader yet: every open fails
// with the reason, which the console front ends print before they exit.

#include "capture/pcap/pcap_replay.h"

namespace av {

struct PcapReplay::Impl {};

PcapReplay::PcapReplay() = default;
PcapReplay::~PcapReplay() = default;

bool PcapReplay::open(const std::filesystem::path& /*file*/) {
    error_ = "reading capture files is not available in this Windows build yet";
    return false;
}

void PcapReplay::close() {}

bool PcapReplay::isOpen() const {
    return false;
}

ReplayStep PcapReplay::deliverNext(DatagramSink& /*sink*/) {
    return ReplayStep::End;
}

} // namespace av
