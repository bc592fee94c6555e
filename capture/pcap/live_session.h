#pragma once
// Private to capture/pcap: one open live capture on one interface, switched on for one
// address. CPacketcap owns it and watches its descriptor.

#include "capture/core/capture_code.h"
#include "capture/core/capture_stats.h"
#include "capture/core/datagram_delivery.h"
#include "capture/core/interface_table.h"
#include "capture/pcap/pcap_handle.h"

#include <memory>
#include <optional>

namespace av {

// Whether this thread may open a packet capture at all (the right to raw sockets).
bool rightToCapture();

class LiveSession {
public:
    // Opens the interface that holds `at` in ring-buffer mode with the kernel filter for its
    // address; a datagram waits at most `deliveryDelayMs` in the ring. nullptr on failure,
    // with `code` saying which step failed.
    static std::unique_ptr<LiveSession> open(const InterfaceAddress& at, int deliveryDelayMs,
                                             CaptureCode& code);

    // Readable when a block of packets is ready (full, or its timeout has passed).
    int selectableFd() const { return fd_; }

    // Hands every packet waiting in the ring to `sink`. A failed read (the interface went
    // down or away) delivers nothing; the capture goes on and delivers again once packets
    // flow.
    void dispatch(DatagramDelivery& delivery, DatagramSink& sink);

    // From inside a delivery: no further packet of this dispatch reaches the sink.
    void interrupt();

    std::optional<CaptureStats> stats() const;

private:
    LiveSession(PcapHandle handle, int fd);

    static void onPacket(unsigned char* user, const pcap_pkthdr* header,
                         const unsigned char* bytes);

    PcapHandle handle_;
    int fd_ = -1;
    int linkType_ = 0;
    // Set only while dispatch() runs.
    DatagramDelivery* delivery_ = nullptr;
    DatagramSink* sink_ = nullptr;
};

} // namespace av
