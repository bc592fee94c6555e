#include "console/adapter/quit_after.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace av {

namespace {

constexpr std::int64_t kMaxMs = 24LL * 24 * 3600 * 1000;

} // namespace

void quitAfter(std::int64_t ms, QObject* context, std::function<void()> quit) {
    QTimer::singleShot(static_cast<int>(std::clamp<std::int64_t>(ms, 0, kMaxMs)), context,
                       std::move(quit));
}

} // namespace av
