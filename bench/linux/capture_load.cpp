// Game-like load between two test hosts: small TCP writes, each a frame of the game's shape
// (32-bit length, 32-bit type, payload), spread over a few connections.
//   capture_load sink --listen ADDR --port P --connections C --seconds T
//   capture_load send --to ADDR --port P --connections C --count N --size BYTES
//                     [--burst B --pause-us U] --seconds T
// Both ends stop at their count or their time limit, whichever comes first.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Pairs start at argv[2], after the mode. A last key without a value is dropped, a repeated key
// keeps its last value, and unknown keys are stored without complaint.
std::map<std::string, std::string> options(int argc, char** argv) {
    std::map<std::string, std::string> o;
    for (int i = 2; i + 1 < argc; i += 2)
        o[argv[i]] = argv[i + 1];
    return o;
}

// The fallback stands in only for a missing key: atol turns text that is not a number into 0, so
// "--seconds x" gives a limit of 0.
long number(const std::map<std::string, std::string>& o, const char* key, long fallback) {
    const auto it = o.find(key);
    return it == o.end() ? fallback : std::atol(it->second.c_str());
}

std::string text(const std::map<std::string, std::string>& o, const char* key) {
    const auto it = o.find(key);
    return it == o.end() ? std::string() : it->second;
}

// inet_pton takes dotted IPv4 only, so a host name ends the whole program with status 2.
sockaddr_in addressOf(const std::string& dotted, long port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, dotted.c_str(), &a.sin_addr) != 1) {
        std::fprintf(stderr, "bad address %s\n", dotted.c_str());
        std::exit(2);
    }
    return a;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Works in two phases under one time limit: first accept until all expected connections are in,
// then read until every peer has closed. Bytes that arrive during the first phase wait in the
// kernel's socket buffers.
int sink(const std::map<std::string, std::string>& o) {
    const long connections = number(o, "--connections", 1);
    const long limit = number(o, "--seconds", 30);
    const sockaddr_in at = addressOf(text(o, "--listen"), number(o, "--port", 7915));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    // Lets a new run bind the port while connections of an earlier run are still in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        listen(listener, 64) != 0) {
        std::perror("listen");
        return 1;
    }
    const auto start = Clock::now();
    std::vector<pollfd> peers;
    std::uint64_t bytes = 0;
    std::vector<char> buffer(1 << 16);
    long accepted = 0;
    while (secondsSince(start) < static_cast<double>(limit)) {
        if (accepted < connections) {
            pollfd p{listener, POLLIN, 0};
            // The 100 ms timeout brings control back to the loop condition, so the time limit
            // holds even when nobody connects.
            if (poll(&p, 1, 100) == 1) {
                peers.push_back({accept(listener, nullptr, nullptr), POLLIN, 0});
                ++accepted;
            }
            continue;
        }
        if (peers.empty())
            break;
        if (poll(peers.data(), peers.size(), 100) <= 0)
            continue;
        for (std::size_t i = 0; i < peers.size();) {
            // Any event leads to recv, not just POLLIN: a hangup or error then shows up as n <= 0
            // and the peer is removed.
            if (peers[i].revents != 0) {
                const ssize_t n = recv(peers[i].fd, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    close(peers[i].fd);
                    peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i));
                    // No ++i here, because erase has moved the next peer into slot i.
                    continue;
                }
                bytes += static_cast<std::uint64_t>(n);
            }
            ++i;
        }
    }
    std::printf("received_bytes %llu\n", static_cast<unsigned long long>(bytes));
    return 0;
}

int send(const std::map<std::string, std::string>& o) {
    const long connections = number(o, "--connections", 1);
    const long count = number(o, "--count", 100000);
    const long size = number(o, "--size", 80);
    const long burst = number(o, "--burst", 1000);
    const long pauseUs = number(o, "--pause-us", 0);
    const long limit = number(o, "--seconds", 10);
    // The 8-byte minimum is the length and type fields, which the memcpy calls below write without
    // a further check.
    if (connections < 1 || connections > 64 || size < 8 || size > 1400 || count < 1 || burst < 1) {
        std::fprintf(stderr, "out of range\n");
        return 2;
    }
    const sockaddr_in to = addressOf(text(o, "--to"), number(o, "--port", 7915));
    std::vector<int> sockets;
    for (long c = 0; c < connections; ++c) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        // Without this, Nagle's algorithm could merge small writes into larger segments, and the
        // load would lose its packet rate.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Bounds a blocked write to one second. The time limit is tested only between writes, so a
        // stalled receiver could otherwise hold the run.
        timeval tv{1, 0};
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            std::perror("connect");
            return 1;
        }
        sockets.push_back(s);
    }
    // A flight-state-like frame: length (bytes after the field), type, then the state.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(size), 0x5A);
    // The length field does not count itself: the default size of 80 gives 76.
    const auto length = static_cast<std::uint32_t>(size - 4);
    std::memcpy(frame.data(), &length, 4);
    const std::uint32_t type = 11;
    std::memcpy(frame.data() + 4, &type, 4);

    const auto start = Clock::now();
    long written = 0;
    while (written < count) {
        // Connections take turns: with 4 of them, writes 0 to 5 go to sockets 0, 1, 2, 3, 0, 1.
        const int s = sockets[static_cast<std::size_t>(written % connections)];
        // The :: picks the socket call over this function. MSG_NOSIGNAL makes a closed peer an
        // error return instead of a fatal SIGPIPE, so the summary still prints; a partial write
        // also ends the load.
        if (::send(s, frame.data(), frame.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(frame.size()))
            break;
        ++written;
        // Pause and time limit are looked at once per burst, so a run may pass its limit by up to
        // a burst and its pause.
        if (written % burst == 0) {
            if (pauseUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
            if (secondsSince(start) >= static_cast<double>(limit))
                break;
        }
    }
    // Pauses are included, so the printed rate is the average over the run, not the speed within a
    // burst.
    const double elapsed = secondsSince(start);
    for (int s : sockets)
        close(s);
    std::printf("writes %ld seconds %.3f writes_per_second %.0f\n", written, elapsed,
                static_cast<double>(written) / elapsed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: capture_load sink|send OPTIONS (see the source)\n");
        return 2;
    }
    const auto o = options(argc, argv);
    if (std::strcmp(argv[1], "sink") == 0)
        return sink(o);
    if (std::strcmp(argv[1], "send") == 0)
        return send(o);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
