/*
 * Plays both ends of a TCP connection, and the sending end of UDP, from inside test hosts entered
 * through NetnsScope. runTcpExchange starts one thread per end, and a promise carries the server's
 * bind-and-listen result to the client, which connects only after reading true. Data then flows in
 * strict turns: the client writes and shuts its sending side, the server reads to that end, writes
 * and closes, and the client reads to that end. Each end fills its own fields of the shared
 * TcpExchange and returns a failure text, empty for success.
 */
#include "tests/capture/linux/peers.h"

#include "tests/support/linux/netns_scope.h"

#include <chrono>
#include <future>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace av::test {

namespace {

// Bounds each blocking step by itself, not the exchange as a whole.
constexpr int kTimeoutMs = 5000;

// Sole owner of a descriptor. A negative one, from a failed socket() or accept4(), is held but not
// closed; a copy would close the same number twice.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

sockaddr_in addressOf(const std::string& dotted, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, dotted.c_str(), &a.sin_addr);
    return a;
}

// A silent peer makes recv fail after 5000 / 1000 = 5 seconds, so the threads can still be joined.
void setTimeouts(int fd) {
    timeval tv{kTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // With Nagle's algorithm off, a small write does not wait for the previous one to be
    // acknowledged.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool sendAll(int fd, const Bytes& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error return; SIGPIPE would end the whole test process.
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// To the peer's end of sending; false on an error or a timeout.
bool readToEnd(int fd, Bytes& into) {
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        into.insert(into.end(), buffer, buffer + n);
    }
}

std::string serverSide(const std::string& host, const std::string& address, std::uint16_t port,
                       std::promise<bool>& listening, TcpExchange& exchange) {
    NetnsScope in(host);
    Socket listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int one = 1;
    setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in at = addressOf(address, port);
    const bool ready =
        in.ok() && listener.ok() &&
        bind(listener.fd(), reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
        listen(listener.fd(), 1) == 0;
    // Set on success and failure alike, before any return, so the client hears of a failed bind at
    // once.
    listening.set_value(ready);
    if (!ready)
        return "server could not listen";
    // The listener has no timeout of its own: without this poll, accept4 would block for good when
    // the client gives up before connecting.
    pollfd p{listener.fd(), POLLIN, 0};
    if (poll(&p, 1, kTimeoutMs) != 1)
        return "no client came";
    Socket peer(accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer.ok())
        return "accept failed";
    setTimeouts(peer.fd());
    if (!readToEnd(peer.fd(), exchange.receivedByServer))
        return "server read failed";
    for (const Bytes& w : exchange.serverWrites) {
        if (!sendAll(peer.fd(), w))
            return "server write failed";
    }
    // Returning closes the peer socket, which is the end the client's readToEnd waits for.
    return {};
}

std::string clientSide(const std::string& host, const std::string& address, std::uint16_t port,
                       std::future<bool> listening, TcpExchange& exchange) {
    if (listening.wait_for(std::chrono::milliseconds(kTimeoutMs)) != std::future_status::ready ||
        !listening.get())
        return "server not listening";
    NetnsScope in(host);
    Socket s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!in.ok() || !s.ok())
        return "client socket failed";
    setTimeouts(s.fd());
    const sockaddr_in to = addressOf(address, port);
    if (connect(s.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return "connect failed";
    // The kernel picks the client's port during connect, so it can be read only now.
    sockaddr_in mine{};
    socklen_t length = sizeof mine;
    getsockname(s.fd(), reinterpret_cast<sockaddr*>(&mine), &length);
    exchange.clientPort = ntohs(mine.sin_port);
    for (const Bytes& w : exchange.clientWrites) {
        if (!sendAll(s.fd(), w))
            return "client write failed";
    }
    // The server writes nothing until it sees this end; without it both sides would sit in recv
    // until they time out.
    shutdown(s.fd(), SHUT_WR);
    if (!readToEnd(s.fd(), exchange.receivedByClient))
        return "client read failed";
    return {};
}

} // namespace

void runTcpExchange(const std::string& serverHost, const std::string& serverAddress,
                    std::uint16_t port, const std::string& clientHost, TcpExchange& exchange) {
    std::promise<bool> listening;
    std::string serverFailure;
    std::string clientFailure;
    std::thread server(
        [&] { serverFailure = serverSide(serverHost, serverAddress, port, listening, exchange); });
    std::thread client([&] {
        clientFailure =
            clientSide(clientHost, serverAddress, port, listening.get_future(), exchange);
    });
    // Both threads use locals of this function by reference, so both must be joined before the
    // texts are read or the function returns.
    server.join();
    client.join();
    exchange.failure = serverFailure.empty() ? clientFailure : serverFailure + "; " + clientFailure;
}

// True means that the local kernel took every datagram whole, not that any arrived; an empty list
// also gives true. The join makes the call synchronous, so `ok` needs no lock.
bool sendUdp(const std::string& fromHost, const std::string& toAddress, std::uint16_t port,
             const std::vector<Bytes>& payloads) {
    bool ok = false;
    std::thread sender([&] {
        NetnsScope in(fromHost);
        Socket s(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (!in.ok() || !s.ok())
            return;
        const sockaddr_in to = addressOf(toAddress, port);
        for (const Bytes& p : payloads) {
            if (sendto(s.fd(), p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to) != static_cast<ssize_t>(p.size()))
                return;
        }
        ok = true;
    });
    sender.join();
    return ok;
}

// Neighbouring bytes differ by 7 modulo 256: seed 250 gives 250, 1, 8.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

} // namespace av::test
