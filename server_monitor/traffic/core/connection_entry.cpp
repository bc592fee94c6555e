#include "server_monitor/traffic/core/connection_entry.h"

#include "capture/core/raw_address.h"

#include <array>
#include <charconv>

namespace av {

AddressText dottedAddress(std::uint32_t rawAddress) {
    const auto octets = addressOctets(rawAddress);
    std::array<char, 16> text{};
    char* p = text.data();
    char* const end = text.data() + text.size();
    // Four octets of at most three digits and three dots fill at most 15 of the 16 bytes; the
    // bound is still checked at every step so that no write can pass the buffer's end.
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            if (p == end)
                break;
            *p++ = '.';
        }
        const auto [next, error] = std::to_chars(p, end, unsigned{octets[i]});
        if (error != std::errc{})
            break;
        p = next;
    }
    return AddressText(std::string_view(text.data(), static_cast<std::size_t>(p - text.data())));
}

void ConnectionEntry::take(std::uint32_t rawAddress, std::uint16_t port, std::int64_t now) {
    clear();
    {
        const std::lock_guard guard(lock_);
        address_ = rawAddress;
        port_ = port;
        addressText_ = dottedAddress(rawAddress);
        hostName_.assign(addressText_.view());
    }
    connectTime = now;
    online = true;
}

void ConnectionEntry::clear() {
    {
        const std::lock_guard guard(lock_);
        address_ = 0;
        port_ = 0;
        addressText_.assign(kNoAddressText);
        hostName_.assign(kNoAddressText);
    }
    online = false;
    flying = false;
    userName.assign(kUnknownText);
    aircraft.assign(kUnknownText);
    pack.clear();
    iff = 0;
    startPosition.assign(kUnknownText);
    connectTime = 0;
    lastSeen = 0;
    fromClient.clear();
}

HostName ConnectionEntry::hostName() const {
    const std::lock_guard guard(lock_);
    return hostName_;
}

void ConnectionEntry::setHostName(std::string_view name) {
    const std::lock_guard guard(lock_);
    hostName_.assign(name);
}

bool ConnectionEntry::storeLookedUpHostName(std::uint32_t rawAddress, std::uint16_t port,
                                            std::string_view name) {
    const std::lock_guard guard(lock_);
    if (address_ != rawAddress || port_ != port)
        return false;
    hostName_.assign(name);
    return true;
}

} // namespace av
