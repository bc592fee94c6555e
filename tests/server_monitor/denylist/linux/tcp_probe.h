#pragma once
// Whether a TCP connection from one test host to an address reaches its listener, tried for a
// bounded time. A dropped SYN gets no answer at all, so "no" is only ever a timeout.

#include "tests/support/linux/netns_scope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace av::test {

// A listening socket inside a host; the kernel completes connections without accept().
class TcpListener {
public:
    TcpListener(const std::string& host, const std::string& address, std::uint16_t port) {
        NetnsScope in(host);
        if (!in.ok())
            return;
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd_, 16) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~TcpListener() {
        if (fd_ >= 0)
            close(fd_);
    }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// On a thread of its own, since entering a host moves only the calling thread.
inline bool tcpConnects(const std::string& fromHost, const std::string& address, std::uint16_t port,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(1500)) {
    bool connected = false;
    std::thread probe([&] {
        NetnsScope in(fromHost);
        if (!in.ok())
            return;
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &to.sin_addr);
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            connected = true;
        } else {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(limit.count())) == 1) {
                int error = 0;
                socklen_t size = sizeof error;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
                connected = error == 0;
            }
        }
        close(fd);
    });
    probe.join();
    return connected;
}

} // namespace av::test
