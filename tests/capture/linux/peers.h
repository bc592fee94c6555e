#pragma once
// The two ends of test traffic, each on its own thread inside its test host.

#include <cstdint>
#include <string>
#include <vector>

namespace av::test {

using Bytes = std::vector<std::uint8_t>;

struct TcpExchange {
    // What each side writes, one send() per entry: the client all of its writes, then it
    // shuts its sending side; the server reads to that end, then writes its own and closes.
    std::vector<Bytes> clientWrites;
    std::vector<Bytes> serverWrites;

    Bytes receivedByServer;
    Bytes receivedByClient;
    std::uint16_t clientPort = 0;
    std::string failure; // empty when both sides did all of it
};

// Runs the exchange between the server host (listening on serverAddress:port) and the client
// host; returns when both sides are done or have given up (a few seconds at most).
void runTcpExchange(const std::string& serverHost, const std::string& serverAddress,
                    std::uint16_t port, const std::string& clientHost, TcpExchange& exchange);

// Sends each payload as one UDP datagram from the given host to address:port.
bool sendUdp(const std::string& fromHost, const std::string& toAddress, std::uint16_t port,
             const std::vector<Bytes>& payloads);

// Bytes 0, 1, 2, ... starting at `seed`, `size` of them.
Bytes pattern(std::size_t size, std::uint8_t seed);

} // namespace av::test
