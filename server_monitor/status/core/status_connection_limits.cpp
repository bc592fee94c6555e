/*
 * Keeps a total and a count per address, which change together: admit raises both and release
 * lowers both. Each admitted connection therefore needs exactly one release with the same address,
 * and a refused one needs none.
 */
#include "server_monitor/status/core/status_connection_limits.h"

#include "server_monitor/status/core/status_limits.h"

namespace av {

StatusAdmission StatusConnectionLimits::admit(std::uint32_t address) {
    // The address is tested first, so a client at its own cap gets OverAddress even when the total
    // is full too. Nothing is counted before both tests pass.
    if (openFrom(address) >= kStatusConnectionsPerAddress)
        return StatusAdmission::OverAddress;
    if (open_ >= kStatusConnectionLimit)
        return StatusAdmission::OverTotal;
    ++perAddress_[address];
    ++open_;
    return StatusAdmission::Admitted;
}

void StatusConnectionLimits::release(std::uint32_t address) {
    const auto it = perAddress_.find(address);
    // An address with no open connections is ignored; going on would take the unsigned total below
    // zero, where it wraps.
    if (it == perAddress_.end())
        return;
    --open_;
    // Dropping the entry at zero keeps the map from growing with every address ever seen.
    if (--it->second == 0)
        perAddress_.erase(it);
}

std::size_t StatusConnectionLimits::openFrom(std::uint32_t address) const {
    const auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
}

bool StatusConnectionLimits::refusalLogged(std::int64_t nowSeconds) {
    // After a line at 100, a refusal at 159 is silent and one at 160 is logged. A time before the
    // last line is logged at once, so a clock set back does not silence the log until it catches
    // up.
    if (lastLogged_ && nowSeconds >= *lastLogged_ &&
        nowSeconds - *lastLogged_ < kStatusRefusalLogSeconds)
        return false;
    lastLogged_ = nowSeconds;
    return true;
}

std::string statusRefusalLogLine(StatusAdmission why, std::uint32_t address) {
    std::string text = "status server refused a connection from ";
    // Takes the highest byte first: 0x7F000001 gives 127.0.0.1.
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string((address >> shift) & 0xff);
        if (shift > 0)
            text += '.';
    }
    if (why == StatusAdmission::OverAddress)
        text += ": " + std::to_string(kStatusConnectionsPerAddress) +
                " open from that address, the most allowed";
    else
        text += ": " + std::to_string(kStatusConnectionLimit) + " open, the most allowed";
    text += " (more refusals within a minute are not logged)";
    return text;
}

} // namespace av
