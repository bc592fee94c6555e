/*
 * Finds the IPv4 datagram in a captured frame and passes it to the sink, normally as a view into
 * the frame without copying. A datagram with a zero total length is copied into one reused buffer
 * and patched there, so the captured bytes stay unchanged and the next such datagram overwrites
 * the copy.
 */
#include "capture/core/datagram_delivery.h"

#include "capture/core/link_layer.h"

#include <algorithm>

namespace av {

namespace {

constexpr std::size_t kIpv4HeaderLength = 20;
constexpr std::size_t kTotalLengthOffset = 2;
constexpr std::size_t kHeaderChecksumOffset = 10;

// RFC 1624: the header checksum after one 16-bit word changed from `before` to `after`.
std::uint16_t updatedChecksum(std::uint16_t checksum, std::uint16_t before, std::uint16_t after) {
    std::uint32_t sum = static_cast<std::uint16_t>(~checksum);
    sum += static_cast<std::uint16_t>(~before);
    sum += after;
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The first fold can carry again: 0x1FFFF becomes 0x10000, and this one makes it 1.
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

void storeU16Be(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

} // namespace

DatagramDelivery::DatagramDelivery()
    : lengthFixed_(std::make_unique<std::array<std::uint8_t, kMaxIpv4Datagram>>()) {}

bool DatagramDelivery::deliver(int linkType, ByteView frame, std::int64_t timestampMicros,
                               DatagramSink& sink) {
    const std::optional<ByteView> found = ipv4Datagram(linkType, frame);
    if (!found)
        return false;
    const ByteView datagram = *found;
    // The size is tested first, so the length field is read only when it lies inside the datagram.
    if (datagram.size() <= kIpv4HeaderLength ||
        loadU16Be(datagram.data() + kTotalLengthOffset) != 0) {
        sink.onDatagram(datagram, timestampMicros);
        return true;
    }

    std::uint8_t* copy = lengthFixed_->data();
    // A capture of 70000 bytes is cut to 65535, the most the 16-bit field can hold.
    const std::size_t length = std::min(datagram.size(), kMaxIpv4Datagram);
    std::copy_n(datagram.data(), length, copy);
    const auto total = static_cast<std::uint16_t>(length);
    storeU16Be(copy + kTotalLengthOffset, total);
    // The old word is passed as 0 because this branch is taken only for a zero field.
    storeU16Be(copy + kHeaderChecksumOffset,
               updatedChecksum(loadU16Be(copy + kHeaderChecksumOffset), 0, total));
    sink.onDatagram(ByteView(copy, length), timestampMicros);
    return true;
}

} // namespace av
