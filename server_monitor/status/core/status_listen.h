#pragma once
// Where the status server listens: "PORT" (on 127.0.0.1) or "ADDRESS:PORT" with a dotted IPv4
// address; and whether it may start there: any address but loopback needs a token.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

struct StatusListen {
    std::uint32_t address = 0; // host order
    std::uint16_t port = 0;
    std::string text; // "ADDRESS:PORT"

    bool loopback() const { return (address >> 24) == 127; }
};

// Nothing, with `error` saying why, for a text that is neither form or a port outside 1-65535.
std::optional<StatusListen> parseStatusListen(std::string_view text, std::string& error);

// The refusal to start on a non-loopback address without a token; nothing when it may start.
std::optional<std::string> statusListenRefusal(const StatusListen& listen, bool haveToken);

} // namespace av
