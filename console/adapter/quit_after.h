#pragma once
// --exit-after on the event loop: a run that ends by itself after a span of real time.

#include <cstdint>
#include <functional>

class QObject;

namespace av {

// Calls `quit` on `context`'s thread `ms` milliseconds from now (at most 24 days, far beyond
// any real run and within what a timer takes). Nothing happens once `context` is gone.
void quitAfter(std::int64_t ms, QObject* context, std::function<void()> quit);

} // namespace av
