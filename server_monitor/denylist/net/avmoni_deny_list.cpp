#include "server_monitor/denylist/net/avmoni_deny_list.h"

#include "server_monitor/traffic/core/connection_entry.h"

#include <utility>

namespace av {

namespace {

// The deny list's operations take the local address as dotted text.
std::string localText(std::uint32_t localAddress) {
    return std::string(dottedAddress(localAddress).view());
}

} // namespace

AvmoniDenyList::AvmoniDenyList(std::filesystem::path file, std::unique_ptr<NftablesRunner> nft,
                               const ErrorLog& errors)
    : nft_(std::move(nft)), filter_(*nft_), list_(std::move(file), filter_, errors) {}

AvmoniDenyList::~AvmoniDenyList() = default;

void AvmoniDenyList::startUp(std::uint32_t localAddress) {
    (void)filter_.removeStaleTable();
    (void)list_.load(); // a missing file is an empty list
    list_.putInForce(localText(localAddress));
}

bool AvmoniDenyList::banHost(std::uint32_t localAddress, std::string_view address,
                             std::string_view comment) {
    const bool added = list_.addHost(localText(localAddress), address, comment);
    (void)list_.save(); // fails silently when the file cannot be written
    return added;
}

void AvmoniDenyList::withdraw(std::uint32_t localAddress) {
    list_.withdraw(localText(localAddress));
}

void AvmoniDenyList::take(std::vector<DenyEntry> entries) {
    list_.replace(std::move(entries));
}

void AvmoniDenyList::putInForce(std::uint32_t localAddress) {
    list_.putInForce(localText(localAddress));
}

void AvmoniDenyList::shutDown(std::uint32_t localAddress) {
    list_.withdraw(localText(localAddress));
    filter_.deleteTable();
}

} // namespace av
