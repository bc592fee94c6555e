/*
 * Holds the state of one connection from take() to clear(), with the address text standing in as
 * host name until a better one is stored. The address, port and both texts change under lock_, so
 * a host name lookup can deliver its result from another thread; the remaining fields are written
 * outside that lock.
 */
#include "server_monitor/core/connection_entry.h"

#include "capture/core/raw_address.h"

#include <array>
#include <charconv>

namespace av {

AddressText dottedAddress(std::uint32_t rawAddress) {
    const auto octets = addressOctets(rawAddress);
    std::array<char, 16> text{};
    char* p = text.data();
    char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0)
            *p++ = '.';
        p = std::to_chars(p, end, unsigned{octets[i]}).ptr;
    }
    return AddressText(std::string_view(text.data(), static_cast<std::size_t>(p - text.data())));
}

void ConnectionEntry::take(std::uint32_t rawAddress, std::uint16_t port, std::int64_t now) {
    // clear() takes lock_ itself, so it has to return before the lock is taken below.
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
    // The entry may have been cleared or given to another connection while the lookup ran; a
    // result for the old address and port is then dropped.
    if (address_ != rawAddress || port_ != port)
        return false;
    hostName_.assign(name);
    return true;
}

} // namespace av
