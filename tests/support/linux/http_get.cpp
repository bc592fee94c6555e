/*
 * Sends one request over a fresh IPv4 connection and splits the reply into status, headers and
 * body. httpGet() enters the named namespace first, if there is one, then connects, sends and
 * collects raw bytes until it has the body or receiving ends; parseAnswer() then judges what
 * arrived. The timeout applies to each blocking socket call.
 */
#include "tests/support/linux/http_get.h"

#include "tests/support/linux/netns_scope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace av::test {

namespace {

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The status is the three characters after "HTTP/1.1 ", at offsets 9 to 11, which is why at least
// 12 bytes are required. Headers keep the status line but not the blank line.
std::optional<HttpAnswer> parseAnswer(const std::string& raw) {
    const std::size_t end = raw.find("\r\n\r\n");
    if (!raw.starts_with("HTTP/1.") || end == std::string::npos || raw.size() < 12)
        return std::nullopt;
    HttpAnswer answer;
    answer.status = std::atoi(raw.substr(9, 3).c_str());
    answer.headers = raw.substr(0, end);
    answer.body = raw.substr(end + 4);
    return answer;
}

} // namespace

std::optional<HttpAnswer> httpGet(const HttpRequest& request) {
    // Declared before the socket: a socket belongs to the namespace its thread is in when it is
    // created. On return the socket closes first, then the thread goes back.
    std::unique_ptr<NetnsScope> scope;
    if (!request.netns.empty()) {
        scope = std::make_unique<NetnsScope>(request.netns);
        if (!scope->ok())
            return std::nullopt;
    }
    Socket socket;
    if (socket.fd() < 0)
        return std::nullopt;
    timeval tv{};
    // Splits milliseconds into whole seconds and the rest in microseconds: 1500 gives 1 and
    // 500000.
    tv.tv_sec = static_cast<time_t>(request.timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((request.timeout.count() % 1000) * 1000);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(request.port));
    // Accepts dotted IPv4 addresses only; no name is looked up.
    if (::inet_pton(AF_INET, request.host.c_str(), &to.sin_addr) != 1 ||
        ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return std::nullopt;
    std::string text = request.method + " " + request.path + " HTTP/1.1\r\nHost: " + request.host +
                       ":" + std::to_string(request.port) + "\r\nConnection: close\r\n";
    if (!request.authorization.empty())
        text += "Authorization: " + request.authorization + "\r\n";
    text += "\r\n";
    // MSG_NOSIGNAL turns a connection closed by the peer into an error here instead of a SIGPIPE
    // that would end the test program.
    if (::send(socket.fd(), text.data(), text.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(text.size()))
        return std::nullopt;
    // Read until the server closes, or until the body of Content-Length is in.
    std::string raw;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        raw.append(buffer, static_cast<std::size_t>(n));
        const std::size_t end = raw.find("\r\n\r\n");
        if (end == std::string::npos)
            continue;
        const std::size_t length = raw.find("Content-Length: ");
        // A match at or after the blank line is part of the body and does not count.
        if (length != std::string::npos && length < end) {
            // 16 is the length of "Content-Length: " and 4 that of the blank line's CRLFs. With
            // headers ending at 80 and a length of 20, 104 bytes are wanted.
            const std::size_t want = end + 4 + std::strtoul(raw.c_str() + length + 16, nullptr, 10);
            if (raw.size() >= want)
                break;
        }
    }
    return parseAnswer(raw);
}

} // namespace av::test
