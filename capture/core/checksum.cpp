#include "capture/core/checksum.h"

#include "capture/core/raw_address.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace av {

std::uint64_t addInternetWords(ByteView bytes, std::uint64_t sum) {
    const std::size_t n = bytes.size();
    const std::uint8_t* p = bytes.data();
    // Four bytes at a time in the host's own order: the one's-complement sum does not depend
    // on byte order (RFC 1071), so the folded block sum only needs swapping on little-endian
    // hosts. This halves the checksum cost on the per-datagram path.
    std::uint64_t blocks = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, p + i, sizeof word);
        blocks += word;
    }
    while (blocks >> 16)
        blocks = (blocks >> 16) + (blocks & 0xFFFF);
    if constexpr (std::endian::native == std::endian::little)
        blocks = ((blocks & 0xFF) << 8) | (blocks >> 8);
    sum += blocks;
    for (; i + 1 < n; i += 2)
        sum += loadU16Be(p + i);
    if (i < n)
        sum += std::uint64_t{p[i]} << 8;
    return sum;
}

std::uint16_t foldChecksum(std::uint64_t sum) {
    // A 64-bit sum of any buffer we see folds into 16 bits within a few rounds.
    while (sum >> 16)
        sum = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

std::uint16_t internetChecksum(ByteView bytes) {
    return foldChecksum(addInternetWords(bytes));
}

bool ipHeaderChecksumOk(ByteView datagram, const CapturedSegment& segment) {
    if (segment.ipHeaderLength <= 0)
        return false;
    const auto ihl = static_cast<std::size_t>(segment.ipHeaderLength);
    if (!fits(datagram.size(), 0, ihl))
        return false;
    return internetChecksum(datagram.first(ihl)) == 0;
}

bool tcpChecksumOk(ByteView datagram, const CapturedSegment& segment) {
    if (segment.ipHeaderLength < static_cast<int>(kMinIpHeaderLength))
        return false;
    // A total length below the header length would wrap to a huge TCP length.
    if (segment.totalLength < segment.ipHeaderLength)
        return false;
    const auto ihl = static_cast<std::size_t>(segment.ipHeaderLength);
    const auto tcpLength = static_cast<std::uint16_t>(segment.totalLength - segment.ipHeaderLength);
    if (!fits(datagram.size(), ihl, tcpLength))
        return false;

    // Pseudo-header: both addresses in wire order, the protocol byte as the IPv4 header
    // carries it (not assumed to be 6) and the TCP length.
    const auto source = addressOctets(segment.sourceAddress);
    const auto destination = addressOctets(segment.destinationAddress);
    std::uint64_t sum = addInternetWords(source);
    sum = addInternetWords(destination, sum);
    sum += segment.protocol;
    sum += tcpLength;
    sum = addInternetWords(datagram.subspan(ihl, tcpLength), sum);
    return foldChecksum(sum) == 0;
}

} // namespace av
