#include "common/clock.h"

#include <chrono>

namespace av {

std::int64_t SystemClock::nowSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::uint32_t SystemClock::milliseconds() const {
    using namespace std::chrono;
    const auto ms =
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch());
    // Keep the low 32 bits: a wrapping counter like the platform's millisecond timer.
    return static_cast<std::uint32_t>(ms.count());
}

} // namespace av
