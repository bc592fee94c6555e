// The G limiter fed with a stream of server frames: object added (5), flight state (11),
// object removed (13), and, as frames of other types, moves of the clock and changes of the
// interval. Whatever the bytes, every damage it orders is a charge of 1 to 32766 units or the
// destroy value, and no object is watched or listed twice.
#include "common/clock.h"
#include "protocol/core/frame_walk.h"
#include "server_monitor/glimiter/core/g_limiter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

constexpr std::uint32_t kAdvanceClock = 100;
constexpr std::uint32_t kSetInterval = 101;

template <typename List, typename Id> void abortOnDuplicates(const List& list, Id id) {
    std::set<std::uint32_t> seen;
    for (const auto& item : list) {
        if (!seen.insert(id(item)).second)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    av::ManualClock clock(0, 0);
    av::GLimiter limiter(clock);
    limiter.applySettings({7.0, -3.0, 1000});
    av::walkFrames(av::ByteView(data, size), [&](const av::FrameView& f) {
        switch (f.type) {
        case 5:
            limiter.objectAdded(f.payload);
            break;
        case 13:
            limiter.objectRemoved(f.payload);
            break;
        case 11: {
            const av::DamageOrders orders = limiter.flightState(f.payload);
            if (orders.size() > av::DamageOrders::kCapacity)
                std::abort();
            for (const av::DamageOrder& o : orders) {
                if (o.value == 0 || o.value > av::kDestroyDamage)
                    std::abort();
            }
            break;
        }
        case kAdvanceClock:
            if (const auto ms = av::readU32Le(f.payload, 0))
                clock.advanceMilliseconds(*ms);
            break;
        case kSetInterval:
            if (const auto ms = av::readU32Le(f.payload, 0))
                limiter.setInterval(*ms % 5000, 1);
            break;
        default:
            break;
        }
    });
    abortOnDuplicates(limiter.watched(), [](const av::WatchRecord& r) { return r.objectId; });
    abortOnDuplicates(limiter.destroyList(), [](const av::DestroyEntry& e) { return e.objectId; });
    return 0;
}
