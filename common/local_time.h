#pragma once
// The local time of a moment through the platform's thread-safe conversion.

#include <ctime>

namespace av {

// False when the platform cannot represent the moment as a local time.
bool localTimeOf(std::time_t moment, std::tm& out);

} // namespace av
