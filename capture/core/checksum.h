#pragma once
// The internet checksum (RFC 1071) and the two tests applied to captured segments.
// Both tests read only inside `datagram`: a header that claims more bytes than the buffer
// holds fails the test instead of being read past the end.

#include "capture/core/captured_segment.h"
#include "common/byte_order.h"

#include <cstdint>

namespace av {

// One's-complement sum of `bytes` as big-endian 16-bit words added to `sum`; an odd last byte
// is the high half of a word whose low half is 0. Unfolded, so runs can be chained as long as
// every run but the last has even length.
std::uint64_t addInternetWords(ByteView bytes, std::uint64_t sum = 0);

// The complement of the folded sum, low 16 bits. A range that carries its own valid checksum
// gives 0.
std::uint16_t foldChecksum(std::uint64_t sum);

std::uint16_t internetChecksum(ByteView bytes);

// Over the IPv4 header's ipHeaderLength bytes, the stored checksum included.
bool ipHeaderChecksumOk(ByteView datagram, const CapturedSegment& segment);

// Over the pseudo-header (addresses, the header's protocol byte, TCP length = total length -
// IPv4 header length as 16 bits) and the TCP-length bytes from the TCP header start.
bool tcpChecksumOk(ByteView datagram, const CapturedSegment& segment);

} // namespace av
