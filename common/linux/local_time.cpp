/*
 * Uses localtime_r, which fills the caller's tm rather than a shared static one.
 */
#include "common/local_time.h"

namespace av {

bool localTimeOf(std::time_t moment, std::tm& out) {
    return localtime_r(&moment, &out) != nullptr;
}

} // namespace av
