// A bounded HTTP load on the status server (bench/status_load.sh): RATE requests a second for
// SECONDS seconds, taking turns between /metrics and /status.json, one connection each, at
// most RATE * SECONDS requests and never beyond SECONDS + 5 seconds. Prints what it sent, how
// many answers were not 200, and the latency's median, 99th percentile and maximum.
//
//   status_load HOST PORT RATE SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The status code of one GET, or 0 when it failed or timed out.
int getOnce(const sockaddr_in& to, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int status = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        // Until the body of Content-Length is in (the server may keep the connection open).
        std::string answer;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(n));
            const std::size_t end = answer.find("\r\n\r\n");
            const std::size_t length = answer.find("Content-Length: ");
            if (end != std::string::npos && length != std::string::npos && length < end &&
                answer.size() >= end + 4 + std::strtoul(answer.c_str() + length + 16, nullptr, 10))
                break;
        }
        if (answer.size() > 12 && answer.starts_with("HTTP/1."))
            status = std::atoi(answer.c_str() + 9);
    }
    ::close(fd);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: status_load HOST PORT RATE SECONDS\n");
        return 2;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[2])));
    const int rate = std::atoi(argv[3]);
    const int seconds = std::atoi(argv[4]);
    if (::inet_pton(AF_INET, argv[1], &to.sin_addr) != 1 || rate < 1 || rate > 2000 ||
        seconds < 1 || seconds > 600) {
        std::fprintf(stderr, "status_load: HOST an IPv4 address, RATE 1-2000, SECONDS 1-600\n");
        return 2;
    }
    const std::string host = std::string(argv[1]) + ":" + argv[2];
    const std::string requests[2] = {
        "GET /metrics HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n",
        "GET /status.json HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n"};

    const long total = static_cast<long>(rate) * seconds;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds + 5);
    const auto interval = std::chrono::nanoseconds(1000000000L / rate);
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(total));
    long failed = 0;
    for (long i = 0; i < total && Clock::now() < deadline; ++i) {
        std::this_thread::sleep_until(start + i * interval);
        const auto sent = Clock::now();
        if (getOnce(to, requests[i % 2]) != 200)
            ++failed;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0
                                 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    std::printf("requests %zu in %.1f s (%.0f/s), not 200: %ld, latency ms median %.2f p99 %.2f "
                "max %.2f\n",
                latencies.size(), took, latencies.size() / took, failed, at(0.5), at(0.99),
                latencies.empty() ? 0.0 : latencies.back());
    return failed == 0 ? 0 : 1;
}
