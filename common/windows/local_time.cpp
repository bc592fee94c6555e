#include "common/local_time.h"

namespace av {

bool localTimeOf(std::time_t moment, std::tm& out) {
    // The C runtime's checked form: an error number instead of a null pointer, and a moment
    // before 1970 is an error rather than a crash.
    return localtime_s(&out, &moment) == 0;
}

} // namespace av
