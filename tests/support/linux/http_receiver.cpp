/*
 * Runs a small HTTP server on a thread of its own that serves one connection at a time. The
 * constructor starts the thread and waits until run() has tried to listen, so listening() can be
 * asked right afterwards. run() then accepts clients, has readRequest() collect each body, stores
 * it under lock_ and answers. The destructor sets stop_ and joins the thread.
 */
#include "tests/support/linux/http_receiver.h"

#include "tests/support/linux/netns_scope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace av::test {

namespace {

// Compared before each read, so a request can pass it by up to one buffer before it is given up.
constexpr std::size_t kRequestLimit = 1 << 20;

// The request's body once its headers and Content-Length bytes are in; false when the peer
// stopped sending first.
bool readRequest(int fd, std::string& body) {
    std::string raw;
    char buffer[4096];
    for (;;) {
        const std::size_t end = raw.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Without a length header the request counts as complete at its blank line, with an
            // empty body.
            std::size_t length = 0;
            for (const char* name : {"Content-Length: ", "content-length: "}) {
                const std::size_t at = raw.find(name);
                if (at != std::string::npos && at < end)
                    length = std::strtoul(raw.c_str() + at + 16, nullptr, 10);
            }
            if (raw.size() >= end + 4 + length) {
                body = raw.substr(end + 4, length);
                return true;
            }
        }
        if (raw.size() > kRequestLimit)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

// thread_ is the last member, so everything run() uses is initialised before the thread starts.
// The wait for ready_ ends after about two seconds (200 times 10 ms) at the latest.
HttpReceiver::HttpReceiver(std::string netns, int port, int failFirst)
    : netns_(std::move(netns)), port_(port), failFirst_(failFirst), thread_([this] { run(); }) {
    for (int i = 0; i < 200 && !ready_.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The thread sees stop_ after its current poll of at most 100 ms, or once it is done with the
// client it is serving.
HttpReceiver::~HttpReceiver() {
    stop_ = true;
    thread_.join();
}

std::vector<std::string> HttpReceiver::bodies() const {
    std::lock_guard guard(lock_);
    return bodies_;
}

void HttpReceiver::run() {
    // Made here and not in the constructor, because entering a namespace affects only the calling
    // thread.
    std::unique_ptr<NetnsScope> scope;
    if (!netns_.empty())
        scope = std::make_unique<NetnsScope>(netns_);
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port_));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Set before ready_, so a constructor that sees ready_ also sees the final outcome.
    listening_ = (!scope || scope->ok()) && server >= 0 &&
                 ::bind(server, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
                 ::listen(server, 8) == 0;
    ready_ = true;
    int answered = 0;
    while (listening_ && !stop_) {
        pollfd waiting{server, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A client that goes silent would otherwise hold the thread in recv() and the destructor
        // in join().
        timeval tv{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string body;
        if (readRequest(client, body)) {
            {
                // Stored before the answer goes out: a client that has its answer can count on its
                // body being in bodies().
                std::lock_guard guard(lock_);
                bodies_.push_back(body);
            }
            // Only requests read completely are counted. With failFirst 2, counts 0 and 1 get 500
            // and the third request gets 204.
            const std::string answer = answered++ < failFirst_
                                           ? "HTTP/1.1 500 Internal Server Error\r\n"
                                             "Content-Length: 0\r\nConnection: close\r\n\r\n"
                                           : "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
    if (server >= 0)
        ::close(server);
}

} // namespace av::test
