#pragma once
// Ends the sending half of a connected socket, so the far end reads the end of the stream
// while this side still reads what it sends before it closes. The platform's folder has the
// system call; Qt's sockets have no half close.

#include <cstdint>

namespace av {

// `descriptor` is the socket's native descriptor (QAbstractSocket::socketDescriptor()).
void shutDownSending(std::intptr_t descriptor);

} // namespace av
