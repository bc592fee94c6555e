#pragma once
// CPacketcap: the live capture both monitors watch the game's traffic with.
//
// It captures on the interface that holds one address of the interface table (chosen by
// number) and hands every IPv4 datagram to or from that address to its owner, whole and
// synchronously, on the thread that runs the event loop. The capture runs until stop(), a new
// start() or the object's end.

#include "capture/core/capture_code.h"
#include "capture/core/capture_stats.h"
#include "capture/core/datagram_sink.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace av {

// The most a captured datagram waits in the kernel before it is delivered, unless the owner
// chooses otherwise. Each delivery wakes the owner's thread, so a longer wait costs less CPU
// while datagrams flow; nothing wakes while none arrive.
inline constexpr int kDefaultDeliveryDelayMs = 50;

class CPacketcap : public QObject {
    Q_OBJECT

public:
    explicit CPacketcap(QObject* parent = nullptr);
    // `deliveryDelayMs`: see kDefaultDeliveryDelayMs (1 to 1000).
    explicit CPacketcap(int deliveryDelayMs, QObject* parent = nullptr);
    // Stops first. Not from inside the owner's onDatagram (stop() there, destroy later).
    ~CPacketcap() override;

    CPacketcap(const CPacketcap&) = delete;
    CPacketcap& operator=(const CPacketcap&) = delete;

    // Stops a running capture first, then starts on the address with index `interfaceNumber`
    // of the interface table. On any code but Capturing nothing stays open. The owner must
    // outlive the capture (or stop it first).
    CaptureCode start(int interfaceNumber, DatagramSink& owner);

    // Safe at any time, also from inside the owner's onDatagram: no datagram is delivered
    // after it returns.
    void stop();

    bool capturing() const;

    // The captured address while capturing (raw), else 0.
    std::uint32_t address() const { return address_; }

    // The kernel's counters of the running capture; nullopt when not capturing or when they
    // cannot be read.
    std::optional<CaptureStats> stats() const;

private:
    // What a running capture keeps: on Linux the libpcap session, its descriptor's notifier and
    // the delivery. The platform's file defines it.
    struct Live;

    void onReadable();
    void watch(int fd);
    void unwatch();

    std::unique_ptr<Live> live_;
    std::uint32_t address_ = 0;
};

} // namespace av
