// Arbitrary bytes through the whole per-datagram path of the capture layer. The first bytes
// choose the server port and one local address so both direction rules get to match; the
// rest is the datagram.
#include "capture/core/captured_segment.h"
#include "capture/core/checksum.h"
#include "capture/core/raw_address.h"
#include "capture/core/segment_direction.h"
#include "common/byte_order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kSetupBytes = 6; // port (2), local address (4)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSetupBytes)
        return 0;
    const std::uint16_t port = av::loadU16Be(data);
    const std::array<std::uint32_t, av::kClientLocalAddressSlots> local{
        av::loadRawAddress(data + 2), av::rawAddress(127, 0, 0, 1)};
    const std::array<std::uint16_t, av::kClientServerPortSlots> ports{port, 7915};
    const av::ByteView datagram(data + kSetupBytes, size - kSetupBytes);

    const auto segment = av::parseSegment(datagram);
    if (!segment)
        return 0;
    const av::ByteView payload = av::segmentPayload(datagram, *segment);
    if (payload.size() > datagram.size() ||
        (!payload.empty() && (payload.data() < datagram.data() ||
                              payload.data() + payload.size() > datagram.data() + datagram.size())))
        std::abort();
    if (!segment->headersExceedTotal &&
        payload.size() != static_cast<std::size_t>(segment->payloadLength))
        std::abort();

    volatile bool ipOk = av::ipHeaderChecksumOk(datagram, *segment);
    volatile bool tcpOk = av::tcpChecksumOk(datagram, *segment);
    volatile auto toServer = av::classifyForServer(
        *segment, std::span<const std::uint32_t>(local).first(av::kServerLocalAddressSlots), port);
    volatile auto toClient = av::classifyForClient(*segment, ports, local);
    (void)ipOk;
    (void)tcpOk;
    (void)toServer;
    (void)toClient;
    return 0;
}
