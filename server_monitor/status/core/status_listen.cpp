/*
 * Reads the address and port the status server listens on, and decides whether it may start there.
 * parseStatusListen accepts "port" or "address:port" and fills error when it returns nothing. Its
 * result then goes to statusListenRefusal, which asks for a token unless the address is loopback.
 */
#include "server_monitor/status/core/status_listen.h"

#include <charconv>

namespace av {

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// Five digits stay far below the 32-bit limit, so the value cannot overflow. The whole text must
// be digits: "80x" stops early and is refused, and so is "-1", as from_chars takes no sign for an
// unsigned type.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t max) {
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> parseDotted(std::string_view text) {
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The first three parts end at a dot and the fourth takes all that is left, so in
        // 1.2.3.4.5 the last part is "4.5" and fails as a number.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto byte = parseNumber(text.substr(0, dot), 255);
        // More than three characters in a part are refused even when the value fits, as in 0001.
        if (!byte || dot > 3)
            return std::nullopt;
        address = (address << 8) | *byte;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return address;
}

std::string dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + '.' + std::to_string((a >> 16) & 0xFF) + '.' +
           std::to_string((a >> 8) & 0xFF) + '.' + std::to_string(a & 0xFF);
}

} // namespace

std::optional<StatusListen> parseStatusListen(std::string_view text, std::string& error) {
    const std::size_t colon = text.rfind(':');
    StatusListen listen;
    listen.address = kLoopback;
    std::string_view portText = text;
    // With a colon the address is required, so ":8080" is an error, while "8080" alone means
    // loopback.
    if (colon != std::string_view::npos) {
        const auto address = parseDotted(text.substr(0, colon));
        if (!address) {
            error = "not an IPv4 address: " + std::string(text.substr(0, colon));
            return std::nullopt;
        }
        listen.address = *address;
        portText = text.substr(colon + 1);
    }
    const auto port = parseNumber(portText, 65535);
    // Port 0 passes the range test above but is refused here, as binding to it would let the
    // system choose a port.
    if (!port || *port == 0) {
        error = "not a port (1-65535): " + std::string(portText);
        return std::nullopt;
    }
    listen.port = static_cast<std::uint16_t>(*port);
    listen.text = dotted(listen.address) + ':' + std::to_string(listen.port);
    return listen;
}

// An empty result means the server may start; otherwise the text is the message that says why not.
std::optional<std::string> statusListenRefusal(const StatusListen& listen, bool haveToken) {
    if (listen.loopback() || haveToken)
        return std::nullopt;
    return "status server on " + listen.text +
           " not started: an address other than loopback needs a token ([Status] Token= or "
           "--status-token-file)";
}

} // namespace av
