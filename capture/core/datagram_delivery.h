#pragma once
// The last step shared by the live and the offline capture: from a captured frame to the
// owner's onDatagram.

#include "capture/core/datagram_sink.h"
#include "common/byte_order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace av {

// The largest datagram an IPv4 total-length field can describe.
inline constexpr std::size_t kMaxIpv4Datagram = 65535;

class DatagramDelivery {
public:
    DatagramDelivery();

    // Strips the link header and hands the IPv4 datagram to `sink`; false (and nothing
    // delivered) for a frame that holds no IPv4 datagram.
    //
    // A datagram whose total-length field is 0 but that holds more than a bare header is a
    // segment too large for the field (IPv4 big TCP): it takes its length from the capture.
    // The sink then receives a copy, at most kMaxIpv4Datagram bytes, whose total-length field
    // (and, to match, header checksum) says what was captured.
    bool deliver(int linkType, ByteView frame, std::int64_t timestampMicros, DatagramSink& sink);

private:
    // Only for the rare datagrams above; made once, reused.
    std::unique_ptr<std::array<std::uint8_t, kMaxIpv4Datagram>> lengthFixed_;
};

} // namespace av
