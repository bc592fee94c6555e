#pragma once
// What a capture delivers to: one whole IPv4 datagram at a time, synchronously.

#include "common/byte_order.h"

#include <cstdint>

namespace av {

class DatagramSink {
public:
    virtual ~DatagramSink() = default;

    // `datagram` starts at the IPv4 header and holds exactly the bytes that were captured
    // (it may be longer than the total-length field says, never shorter than what arrived).
    // It is valid only during the call: a sink that needs the bytes later copies them.
    // `timestampMicros` is the capture time in microseconds since the Unix epoch (UTC).
    virtual void onDatagram(ByteView datagram, std::int64_t timestampMicros) = 0;
};

} // namespace av
