// Cuts arbitrary bytes into segments and feeds them to CapturedStream: in step, and again with
// every other segment resent and the sequence numbers near their wrap. Nothing may read
// outside its bytes, every chunk must be whole frames, both ways of handing frames must agree,
// and when the bytes are a clean run of game frames, the segments in step must give exactly
// the frames of the whole run.
//
// Input: k (1 byte, segments 1-16), k little-endian 16-bit segment lengths, then the stream.
#include "common/byte_order.h"
#include "protocol/core/captured_stream.h"
#include "protocol/core/frame_walk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

struct Handed {
    std::vector<std::size_t> sizes;
    std::uint64_t sum = 0;
};

void record(Handed& h, const av::FrameView& f) {
    check(f.frame.size() >= av::kFrameHeadSize);
    check(av::loadU32Le(f.frame.data()) + av::kFrameLengthFieldSize == f.frame.size());
    h.sizes.push_back(f.frame.size());
    for (const std::uint8_t b : f.frame)
        h.sum += b;
}

// Feeds the segments; `resend` feeds every other one twice. Returns what each way handed.
void feedAll(av::ByteView stream, const std::vector<std::size_t>& lengths, std::uint32_t base,
             bool resend, Handed& byChunk, Handed& byFrame) {
    av::CapturedStream chunks;
    av::CapturedStream frames;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const av::ByteView segment = stream.subspan(at, lengths[i]);
        const auto sequence = base + static_cast<std::uint32_t>(at);
        for (int times = resend && i % 2 == 1 ? 2 : 1; times > 0; --times) {
            chunks.feed(sequence, segment, [&](av::ByteView chunk) {
                std::size_t walked = 0;
                av::walkFrames(chunk, [&](const av::FrameView& f) {
                    record(byChunk, f);
                    walked += f.frame.size();
                });
                check(walked == chunk.size());
            });
            frames.feedFrames(sequence, segment,
                              [&](const av::FrameView& f) { record(byFrame, f); });
        }
        at += lengths[i];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t k = data[0] % 16 + 1;
    if (size < 1 + 2 * k)
        return 0;
    const av::ByteView stream(data + 1 + 2 * k, size - 1 - 2 * k);
    std::vector<std::size_t> lengths;
    std::size_t left = stream.size();
    for (std::size_t i = 0; i < k; ++i) {
        const std::size_t wanted = av::loadU16Le(data + 1 + 2 * i);
        const std::size_t n = i + 1 == k ? left : wanted % (left + 1);
        lengths.push_back(n);
        left -= n;
    }

    Handed chunks, frames;
    feedAll(stream, lengths, 0x1000, false, chunks, frames);
    check(chunks.sizes == frames.sizes && chunks.sum == frames.sum);

    // A clean run of game frames: the whole run's frames come out, cut wherever.
    Handed whole;
    std::size_t walked = 0;
    bool clean = true;
    av::walkFrames(stream, [&](const av::FrameView& f) {
        record(whole, f);
        walked += f.frame.size();
        clean = clean && f.frame.size() <= av::kLargestGameFrame;
    });
    if (clean && walked == stream.size())
        check(chunks.sizes == whole.sizes && chunks.sum == whole.sum);

    Handed resentChunks, resentFrames;
    feedAll(stream, lengths, 0xFFFFFF00u, true, resentChunks, resentFrames);
    check(resentChunks.sizes == resentFrames.sizes && resentChunks.sum == resentFrames.sum);
    return 0;
}
