// Feeds the input to the stream frame reader in chunks whose sizes the input's own first bytes
// choose (from 0, which forgets a partial frame, to more than twice the reader's buffer), and
// compares every frame and every verdict with a plain reference that keeps the whole stream.
#include "common/byte_order.h"
#include "protocol/core/stream_frame_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Result = av::StreamFrameReader::FeedResult;

void check(bool ok) {
    if (!ok)
        std::abort();
}

// The same rules without a fixed buffer: whole frames are cut from everything received so far;
// a length below 4 or a frame above the buffer's size drops the connection.
class Reference {
public:
    Result feed(av::ByteView chunk, std::vector<Bytes>& frames) {
        if (chunk.empty()) {
            stream_.clear();
            return Result::Ok;
        }
        stream_.insert(stream_.end(), chunk.begin(), chunk.end());
        std::size_t pos = 0;
        while (stream_.size() - pos >= 4) {
            const std::uint64_t size = std::uint64_t{av::loadU32Le(stream_.data() + pos)} + 4;
            if (size < 8 || size > av::StreamFrameReader::kBufferSize) {
                stream_.clear();
                return Result::DropConnection;
            }
            if (size > stream_.size() - pos)
                break;
            frames.emplace_back(stream_.begin() + static_cast<std::ptrdiff_t>(pos),
                                stream_.begin() + static_cast<std::ptrdiff_t>(pos + size));
            pos += static_cast<std::size_t>(size);
        }
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(pos));
        return Result::Ok;
    }

private:
    Bytes stream_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // data[0] says how many 16-bit chunk sizes follow; the sizes are used in turn, round and
    // round, over the rest of the input.
    const std::size_t sizeCount = data[0] % 8 + 1;
    if (size < 1 + 2 * sizeCount)
        return 0;
    std::size_t chunkSizes[8];
    for (std::size_t i = 0; i < sizeCount; ++i)
        chunkSizes[i] = av::loadU16Le(data + 1 + 2 * i) % 20000;
    const av::ByteView stream(data + 1 + 2 * sizeCount, size - 1 - 2 * sizeCount);

    av::StreamFrameReader reader;
    Reference reference;
    std::vector<Bytes> got;
    std::vector<Bytes> expected;
    std::size_t pos = 0;
    // Empty chunks do not advance, so the number of feeds is bounded as well.
    for (std::size_t i = 0; pos < stream.size() && i < 2 * stream.size() + 16; ++i) {
        const std::size_t n = std::min(chunkSizes[i % sizeCount], stream.size() - pos);
        const av::ByteView chunk = stream.subspan(pos, n);
        pos += n;
        const Result result = reader.feed(chunk, [&](const av::FrameView& f) {
            check(f.frame.size() >= av::kFrameHeadSize);
            check(f.frame.size() <= av::StreamFrameReader::kBufferSize);
            check(f.frame.size() == std::size_t{av::loadU32Le(f.frame.data())} + 4);
            check(f.payload.data() == f.frame.data() + av::kFrameHeadSize);
            got.emplace_back(f.frame.begin(), f.frame.end());
        });
        check(result == reference.feed(chunk, expected));
        check(got == expected);
        check(reader.pending() < av::StreamFrameReader::kBufferSize);
    }
    return 0;
}
