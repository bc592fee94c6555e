#pragma once
// A sink that keeps a copy of everything delivered to it.

#include "capture/core/datagram_sink.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace av::test {

struct Delivered {
    std::vector<std::uint8_t> bytes;
    std::int64_t micros = 0;
};

class RecordingSink : public DatagramSink {
public:
    void onDatagram(ByteView datagram, std::int64_t timestampMicros) override {
        received.push_back(
            {std::vector<std::uint8_t>(datagram.begin(), datagram.end()), timestampMicros});
        if (afterEach)
            afterEach();
    }

    std::vector<Delivered> received;
    // Runs inside the delivery, after the copy is kept.
    std::function<void()> afterEach;
};

} // namespace av::test
