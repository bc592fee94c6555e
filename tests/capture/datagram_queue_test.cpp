#include "capture/core/datagram_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

struct Taken {
    std::vector<std::string> frames;
    std::vector<std::int64_t> times;
};

Taken takeAll(DatagramQueue& queue) {
    Taken out;
    queue.take([&](ByteView frame, std::int64_t micros) {
        out.frames.emplace_back(frame.begin(), frame.end());
        out.times.push_back(micros);
    });
    return out;
}

ByteView bytesOf(const std::string& text) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(DatagramQueue, HandsFramesOverInOrderAndWakesOncePerTake) {
    DatagramQueue queue(1024);
    EXPECT_TRUE(queue.push(bytesOf("first"), 10));
    EXPECT_FALSE(queue.push(bytesOf("second"), 20));
    EXPECT_FALSE(queue.push(bytesOf(""), 30));
    const Taken taken = takeAll(queue);
    EXPECT_EQ(taken.frames, (std::vector<std::string>{"first", "second", ""}));
    EXPECT_EQ(taken.times, (std::vector<std::int64_t>{10, 20, 30}));
    // Taken away: the next frame wakes again, and an empty take hands over nothing.
    EXPECT_TRUE(takeAll(queue).frames.empty());
    EXPECT_TRUE(queue.push(bytesOf("third"), 40));
    EXPECT_EQ(takeAll(queue).frames, std::vector<std::string>{"third"});
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(DatagramQueue, AFullQueueDropsAndCountsWhatArrivesAndKeepsWhatItHolds) {
    const std::string frame(100, 'x');
    DatagramQueue queue(3 * 116); // three frames of 100 bytes with their 16-byte records
    std::vector<bool> wakes;
    for (int i = 0; i < 5; ++i)
        wakes.push_back(queue.push(bytesOf(frame), i));
    EXPECT_EQ(wakes, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(queue.dropped(), 2u);
    const Taken taken = takeAll(queue);
    EXPECT_EQ(taken.times, (std::vector<std::int64_t>{0, 1, 2}));
    // The room is there again.
    EXPECT_TRUE(queue.push(bytesOf(frame), 9));
    EXPECT_EQ(takeAll(queue).times, std::vector<std::int64_t>{9});
    EXPECT_EQ(queue.dropped(), 2u);
}

TEST(DatagramQueue, AReaderThreadsFramesArriveWholeAndInOrder) {
    // Bounded: 20,000 frames of 1 to 64 bytes, taken while they come.
    constexpr int kFrames = 20000;
    DatagramQueue queue(64 * 1024);
    std::thread reader([&] {
        for (int i = 0; i < kFrames; ++i) {
            const std::string frame(static_cast<std::size_t>(i % 64 + 1), static_cast<char>(i));
            queue.push(bytesOf(frame), i);
        }
    });
    std::int64_t last = -1;
    std::uint64_t seen = 0;
    bool whole = true;
    const auto check = [&](ByteView frame, std::int64_t micros) {
        whole = whole && micros > last &&
                frame.size() == static_cast<std::size_t>(micros % 64 + 1) &&
                frame.front() == static_cast<std::uint8_t>(micros) &&
                frame.back() == static_cast<std::uint8_t>(micros);
        last = micros;
        ++seen;
    };
    while (seen + queue.dropped() < kFrames) {
        queue.take(check);
        std::this_thread::yield();
    }
    reader.join();
    queue.take(check);
    EXPECT_TRUE(whole);
    EXPECT_EQ(seen + queue.dropped(), static_cast<std::uint64_t>(kFrames));
}

} // namespace
} // namespace av
