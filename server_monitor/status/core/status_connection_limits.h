#pragma once
// StatusConnectionLimits: the status server's count of open connections, in all and per client
// address (IPv4, host order), against kStatusConnectionLimit and kStatusConnectionsPerAddress,
// and the once-a-minute rule for logging refusals. Time is passed in.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace av {

enum class StatusAdmission {
    Admitted,
    OverTotal,   // kStatusConnectionLimit are open
    OverAddress, // kStatusConnectionsPerAddress are open from this address
};

class StatusConnectionLimits {
public:
    // Counts the connection when it is admitted.
    StatusAdmission admit(std::uint32_t address);
    // A connection admitted before has closed.
    void release(std::uint32_t address);

    std::size_t open() const { return open_; }
    std::size_t openFrom(std::uint32_t address) const;

    // Whether a refusal now is the first of its minute (then it is logged, the rest are not).
    bool refusalLogged(std::int64_t nowSeconds);

private:
    std::map<std::uint32_t, std::size_t> perAddress_; // at most kStatusConnectionLimit entries
    std::size_t open_ = 0;
    std::optional<std::int64_t> lastLogged_;
};

// The error log's line for a refusal.
std::string statusRefusalLogLine(StatusAdmission why, std::uint32_t address);

} // namespace av
