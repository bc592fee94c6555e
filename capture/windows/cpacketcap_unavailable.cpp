// CPacketcap in this Windows build: live capture is not in it yet, so every start fails as a
// capture that cannot be opened does, and nothing is ever delivered. capture_start.cpp beside
// it writes what is missing to the error log.

#include "capture/pcap/cpacketcap.h"

#include <algorithm>

namespace av {

struct CPacketcap::Live {};

CPacketcap::CPacketcap(QObject* parent) : CPacketcap(kDefaultDeliveryDelayMs, parent) {}

CPacketcap::CPacketcap(int /*deliveryDelayMs*/, QObject* parent)
    : QObject(parent), live_(std::make_unique<Live>()) {}

CPacketcap::~CPacketcap() = default;

bool CPacketcap::capturing() const {
    return false;
}

CaptureCode CPacketcap::start(int /*interfaceNumber*/, DatagramSink& /*owner*/) {
    return CaptureCode::FailSocket;
}

void CPacketcap::stop() {}

std::optional<CaptureStats> CPacketcap::stats() const {
    return std::nullopt;
}

} // namespace av
