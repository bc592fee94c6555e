#pragma once
// A listening socket of the tests' own on 127.0.0.1, made with plain sockets so that its accept
// queue can be filled.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace av::test {

// A listener on plain sockets that never closes what it accepts. With fillers, its accept
// queue is full: a connection attempt to it stays pending (the kernel drops its SYN) until a
// place frees up.
class RawListener {
public:
    explicit RawListener(int fillers) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              ::listen(fd_, 0) == 0 &&
              ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        port_ = ntohs(a.sin_port);
        // Fill the queue with connections that nobody accepts.
        for (int i = 0; ok_ && i < fillers; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers_.push_back(c);
        }
    }
    ~RawListener() {
        for (int c : fillers_)
            ::close(c);
        for (int c : acceptedFds_)
            ::close(c);
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return ok_; }
    std::uint16_t port() const { return port_; }

    // Accepts whatever is queued; returns how many were accepted.
    int acceptQueued() {
        int n = 0;
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK);
            if (c < 0)
                break;
            acceptedFds_.push_back(c);
            ++n;
        }
        return n;
    }
    // Bytes that the accepted connections have sent, as one string per connection.
    std::vector<std::string> received() {
        std::vector<std::string> out;
        for (int c : acceptedFds_) {
            std::string data;
            char buf[512];
            for (;;) {
                const ssize_t n = ::recv(c, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0)
                    break;
                data.append(buf, static_cast<std::size_t>(n));
            }
            out.push_back(data);
        }
        return out;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    std::uint16_t port_ = 0;
    std::vector<int> fillers_;
    std::vector<int> acceptedFds_;
};

} // namespace av::test
