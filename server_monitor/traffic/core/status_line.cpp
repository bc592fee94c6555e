#include "server_monitor/traffic/core/status_line.h"

#include <array>
#include <charconv>

namespace av {

namespace {

// "%3.1f" without the C library's locale: a decimal comma would break the line's form.
void appendRate(std::string& out, double value) {
    std::array<char, 64> buf{};
    const auto result =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 1);
    const std::size_t n = static_cast<std::size_t>(result.ptr - buf.data());
    if (n < 3)
        out.append(3 - n, ' ');
    out.append(buf.data(), n);
}

} // namespace

std::string formatStatusLine(int flying, int online, double upBytesPerMs, double downBytesPerMs) {
    std::string s = "FLYING ";
    s += std::to_string(flying);
    s += " ONLINE ";
    s += std::to_string(online);
    s += "   UP ";
    appendRate(s, upBytesPerMs);
    s += "kB/s DOWN ";
    appendRate(s, downBytesPerMs);
    s += "kB/s";
    return s;
}

const std::string& StatusLine::tick(ConnectionCounts counts, const TrafficCounters& counters,
                                    std::uint32_t nowMs) {
    const std::uint32_t elapsed = nowMs - previousMs_;
    double up = 0.0;
    double down = 0.0;
    if (elapsed != 0) {
        up =
            static_cast<double>(static_cast<std::uint32_t>(counters.sentByServer - previousSent_)) /
            elapsed;
        down = static_cast<double>(
                   static_cast<std::uint32_t>(counters.receivedByServer - previousReceived_)) /
               elapsed;
    }
    setBaseline(counters, nowMs);
    text_ = formatStatusLine(counts.flying, counts.online, up, down);
    return text_;
}

void StatusLine::setBaseline(const TrafficCounters& counters, std::uint32_t nowMs) {
    previousMs_ = nowMs;
    previousSent_ = counters.sentByServer;
    previousReceived_ = counters.receivedByServer;
}

} // namespace av
