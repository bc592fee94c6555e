// CPacketcap in this Windows build: live capture is not in it yet. A start checks the chosen
// address as everywhere (out of the table, loopback), then fails as a capture that cannot be
// opened does, and nothing is ever delivered. capture_start.cpp beside it writes what is
// missing to the error log.

#include "capture/pcap/cpacketcap.h"

#include "capture/adapter/system_addresses.h"
#include "capture/core/raw_address.h"

#include <cstddef>

namespace av {

struct CPacketcap::Live {};

CPacketcap::CPacketcap(QObject* parent) : CPacketcap(kDefaultDeliveryDelayMs, parent) {}

CPacketcap::CPacketcap(int /*deliveryDelayMs*/, QObject* parent)
    : QObject(parent), live_(std::make_unique<Live>()) {}

CPacketcap::~CPacketcap() = default;

bool CPacketcap::capturing() const {
    return false;
}

CaptureCode CPacketcap::start(int interfaceNumber, DatagramSink& /*owner*/) {
    const auto table = readInterfaceTable();
    if (!table || interfaceNumber < 0 || static_cast<std::size_t>(interfaceNumber) >= table->size())
        return CaptureCode::OutOfTable;
    if ((*table)[static_cast<std::size_t>(interfaceNumber)].address == rawAddress(127, 0, 0, 1))
        return CaptureCode::Loopback;
    return CaptureCode::FailSocket;
}

void CPacketcap::stop() {}

std::optional<CaptureStats> CPacketcap::stats() const {
    return std::nullopt;
}

} // namespace av
