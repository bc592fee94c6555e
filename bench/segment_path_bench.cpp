// The server monitor's per-datagram path on a realistic client-to-server datagram: header
// walk, classification, both checksums and the frame walk of the payload; and the same with
// the payload going through the connection's stream memory, as the monitor reads it.
#include "capture/core/captured_segment.h"
#include "capture/core/checksum.h"
#include "capture/core/raw_address.h"
#include "capture/core/seen_segments.h"
#include "capture/core/segment_direction.h"
#include "common/byte_order.h"
#include "protocol/core/captured_stream.h"
#include "protocol/core/frame_walk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kServerPort = 7915;
const std::uint32_t kServerAddress = av::rawAddress(10, 88, 0, 1);
const std::uint32_t kClientAddress = av::rawAddress(10, 88, 0, 2);

// 20-byte IPv4 header, 20-byte TCP header and an 80-byte payload holding one flight-state
// frame (type 11): 120 bytes, the size of a typical state update.
std::vector<std::uint8_t> clientToServerDatagram() {
    constexpr std::size_t kPayload = 80;
    std::vector<std::uint8_t> d(40 + kPayload, 0);
    av::MutableByteView b(d);
    b[0] = 0x45;
    av::writeU16Be(b, 2, static_cast<std::uint16_t>(d.size()));
    b[8] = 64;
    b[9] = 6;
    const auto src = av::addressOctets(kClientAddress);
    const auto dst = av::addressOctets(kServerAddress);
    for (int i = 0; i < 4; ++i) {
        b[12 + i] = src[i];
        b[16 + i] = dst[i];
    }
    av::writeU16Be(b, 20, 50123);
    av::writeU16Be(b, 22, kServerPort);
    b[32] = 5 << 4;
    b[33] = 0x18; // PSH ACK
    av::writeU32Le(b, 40, kPayload - 4);
    av::writeU32Le(b, 44, 11);
    for (std::size_t i = 48; i < d.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 7);

    av::writeU16Be(b, 10, av::internetChecksum(b.subspan(0, 20)));
    std::uint64_t sum = av::addInternetWords(b.subspan(12, 8));
    sum += 6 + (d.size() - 20);
    sum = av::addInternetWords(b.subspan(20), sum);
    av::writeU16Be(b, 36, av::foldChecksum(sum));
    return d;
}

// The monitor's steps before the frames: header walk, classification and both checksums; the
// datagram's payload. Inlined into both loops, so that they differ only in what follows.
[[gnu::always_inline]] inline av::ByteView checkedPayload(benchmark::State& state,
                                                          av::ByteView bytes) {
    static constexpr std::array<std::uint32_t, 4> kLocals{kServerAddress, 0, 0, 0};
    benchmark::DoNotOptimize(bytes.data());
    const auto segment = av::parseSegment(bytes);
    if (!segment) {
        state.SkipWithError("datagram parsed as short");
        return {};
    }
    if (av::classifyForServer(*segment, kLocals, kServerPort) != av::SegmentDirection::ToServer)
        state.SkipWithError("datagram not classified as client to server");
    if (!av::ipHeaderChecksumOk(bytes, *segment) || !av::tcpChecksumOk(bytes, *segment))
        state.SkipWithError("checksum failed");
    return av::segmentPayload(bytes, *segment);
}

void checkEveryFrameHandled(benchmark::State& state, std::int64_t frames) {
    if (frames != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("a frame was lost");
    state.SetItemsProcessed(state.iterations());
}

// The path before frames cut across segments were carried: the resent bytes skipped, then
// each payload walked alone. Each datagram continues the client's stream (its own sequence
// number), as in the loop below.
void BM_ServerDatagramPath(benchmark::State& state) {
    const auto datagram = clientToServerDatagram();
    av::SeenSegments seen;
    std::uint32_t sequence = 0xFFFF0000u;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const av::ByteView payload = checkedPayload(state, av::ByteView(datagram));
        const std::uint32_t resent =
            seen.seenPrefix(sequence, static_cast<std::uint32_t>(payload.size()));
        av::walkFrames(av::framesFrom(payload, resent), [&](const av::FrameView& f) {
            benchmark::DoNotOptimize(f.type);
            ++frames;
        });
        sequence += static_cast<std::uint32_t>(payload.size());
    }
    checkEveryFrameHandled(state, frames);
}
BENCHMARK(BM_ServerDatagramPath);

// As the monitor runs it now: each payload goes through the connection's stream memory, which
// skips resent bytes and reads a frame cut by a segment's end with the segment in step.
void BM_ServerDatagramPathThroughStream(benchmark::State& state) {
    const auto datagram = clientToServerDatagram();
    av::CapturedStream stream;
    std::uint32_t sequence = 0xFFFF0000u;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const av::ByteView payload = checkedPayload(state, av::ByteView(datagram));
        stream.feedFrames(sequence, payload, [&](const av::FrameView& f) {
            benchmark::DoNotOptimize(f.type);
            ++frames;
        });
        sequence += static_cast<std::uint32_t>(payload.size());
    }
    checkEveryFrameHandled(state, frames);
}
BENCHMARK(BM_ServerDatagramPathThroughStream);

} // namespace

namespace {

// The pieces alone, to show where the time of the whole path goes.
void BM_HeaderWalkAndClassify(benchmark::State& state) {
    const auto datagram = clientToServerDatagram();
    const std::array<std::uint32_t, 4> locals{kServerAddress, 0, 0, 0};
    for (auto _ : state) {
        const av::ByteView bytes(datagram);
        benchmark::DoNotOptimize(bytes.data());
        const auto segment = av::parseSegment(bytes);
        benchmark::DoNotOptimize(av::classifyForServer(*segment, locals, kServerPort));
    }
}
BENCHMARK(BM_HeaderWalkAndClassify);

void BM_BothChecksums(benchmark::State& state) {
    const auto datagram = clientToServerDatagram();
    const auto segment = av::parseSegment(datagram);
    for (auto _ : state) {
        const av::ByteView bytes(datagram);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(av::ipHeaderChecksumOk(bytes, *segment));
        benchmark::DoNotOptimize(av::tcpChecksumOk(bytes, *segment));
    }
}
BENCHMARK(BM_BothChecksums);

// The resent-byte check of a payload that continues the stream, which both paths make.
void BM_ResentBytesCheck(benchmark::State& state) {
    av::SeenSegments seen;
    std::uint32_t sequence = 0xFFFF0000u;
    constexpr std::uint32_t kPayload = 80;
    for (auto _ : state) {
        benchmark::DoNotOptimize(seen.seenPrefix(sequence, kPayload));
        sequence += kPayload;
    }
}
BENCHMARK(BM_ResentBytesCheck);

} // namespace
