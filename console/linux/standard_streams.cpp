#include "console/adapter/standard_streams.h"

namespace av {

void useByteExactStandardStreams() {
    // stdout and stderr already pass their bytes through unchanged.
}

} // namespace av
