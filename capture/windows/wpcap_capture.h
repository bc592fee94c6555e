#pragma once
// Private to capture/windows: a live capture through the packet-capture library (wpcap.dll),
// for when the raw socket cannot be had. A reader thread waits in the library for packets and
// queues them; the event loop's thread takes them from the queue in their order and delivers
// them. The library's own wake-up handle is not used: not every wpcap.dll has it.

#include "capture/core/capture_stats.h"
#include "capture/core/datagram_delivery.h"
#include "capture/core/datagram_queue.h"
#include "capture/core/datagram_sink.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace av {

namespace wpcap {
struct pcap;
}

class WpcapCapture {
public:
    // Opens the device that holds `address` with the kernel filter for that address; a packet
    // waits at most `deliveryDelayMs` in the library. `wake` is called from the reader thread
    // when frames wait in a queue that was empty. nullptr on failure, with `why` saying what
    // failed, as a user reads it.
    static std::unique_ptr<WpcapCapture> open(std::uint32_t address, int deliveryDelayMs,
                                              std::function<void()> wake, std::string& why);
    // Ends the reader thread (it leaves the library's wait at once), then closes the device.
    ~WpcapCapture();

    WpcapCapture(const WpcapCapture&) = delete;
    WpcapCapture& operator=(const WpcapCapture&) = delete;

    // The device's name, as the library gives it.
    const std::string& device() const { return device_; }

    // Delivers what has queued since the last call, oldest first, on the calling thread.
    void deliverQueued(DatagramDelivery& delivery, DatagramSink& sink);

    // From inside a delivery: no further datagram of this call reaches the sink, and the
    // reader thread has ended when it returns (the device closes with the object).
    void interrupt();

    // The library's counters (read by the reader thread, at most about once a second while
    // packets flow), the queue's drops added to its drops.
    std::optional<CaptureStats> stats() const;

private:
    WpcapCapture(wpcap::pcap* handle, std::string device, std::function<void()> wake);
    void read();
    void endReader();

    wpcap::pcap* handle_;
    std::string device_;
    int linkType_ = 0;
    std::function<void()> wake_;
    DatagramQueue queue_;
    std::atomic<bool> stopping_{false};
    bool interrupted_ = false;
    mutable std::mutex statsMutex_;
    std::optional<CaptureStats> stats_;
    std::thread reader_;
};

} // namespace av
