/*
 * Ends sending only; the socket stays open and can still receive.
 */
#include "server_monitor/glimiter/adapter/socket_half_close.h"

#include <winsock2.h>

namespace av {

void shutDownSending(std::intptr_t descriptor) {
    ::shutdown(static_cast<SOCKET>(descriptor), SD_SEND);
}

} // namespace av
