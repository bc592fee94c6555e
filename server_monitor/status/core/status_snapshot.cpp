#include "server_monitor/status/core/status_snapshot.h"

namespace av {

bool statusHealthy(const StatusFigures& figures) {
    return figures.capturing && (!figures.serverSupervised || figures.serverUp);
}

} // namespace av
