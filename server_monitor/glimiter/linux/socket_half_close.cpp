/*
 * Ends sending only; the descriptor stays open and can still receive.
 */
#include "server_monitor/glimiter/adapter/socket_half_close.h"

#include <sys/socket.h>

namespace av {

void shutDownSending(std::intptr_t descriptor) {
    ::shutdown(static_cast<int>(descriptor), SHUT_WR);
}

} // namespace av
