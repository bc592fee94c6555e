#pragma once
// Private to capture/windows: the raw IPv4 socket bound to one local address and switched into
// receive-all mode (SIO_RCVALL), which reads every IPv4 datagram to or from that address,
// header included. Windows grants it to administrators only.

#include "capture/core/datagram_delivery.h"
#include "capture/core/datagram_sink.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace av {

// The step that failed and Winsock's error number.
struct RawSocketFailure {
    enum class Step { Startup, Socket, Bind, ReceiveAll };
    Step step = Step::Socket;
    int error = 0;
};

class RawSocketCapture {
public:
    // nullptr on failure, with `failure` saying where.
    static std::unique_ptr<RawSocketCapture> open(std::uint32_t address, RawSocketFailure& failure);
    ~RawSocketCapture();

    RawSocketCapture(const RawSocketCapture&) = delete;
    RawSocketCapture& operator=(const RawSocketCapture&) = delete;

    // The socket, for the event loop's read notification.
    std::uintptr_t handle() const { return socket_; }

    // Receives what has arrived, a bounded number of datagrams, each delivered to `sink`;
    // returns when nothing more waits. Failed receives (a datagram that does not fit, the
    // interface gone) are passed over.
    void readWaiting(DatagramDelivery& delivery, DatagramSink& sink);

    // From inside a delivery: no further datagram of this read reaches the sink.
    void interrupt() { interrupted_ = true; }

private:
    explicit RawSocketCapture(std::uintptr_t socket);

    std::uintptr_t socket_;
    std::vector<std::uint8_t> buffer_; // one datagram of the largest size, reused
    bool interrupted_ = false;
};

} // namespace av
