/*
 * Joins the deny list to the firewall filter it works on, and turns the raw local address into the
 * dotted text the list expects. A ban or a lifted ban is written to the file at once, whereas
 * withdraw(), take() and putInForce() leave the file alone. The filter is owned here and must be
 * made before the list, which is built on a reference to it.
 */
#include "server_monitor/denylist/core/avmoni_deny_list.h"

#include "capture/core/raw_address.h"

#include <string>
#include <utility>

namespace av {

namespace {

// The deny list's operations take the local address as dotted text.
std::string localText(std::uint32_t localAddress) {
    std::string text;
    for (const auto octet : addressOctets(localAddress)) {
        if (!text.empty())
            text += '.';
        text += std::to_string(octet);
    }
    return text;
}

} // namespace

AvmoniDenyList::AvmoniDenyList(std::filesystem::path file, std::unique_ptr<FirewallFilter> filter,
                               const ErrorLog& errors)
    : filter_(std::move(filter)), list_(std::move(file), *filter_, errors) {}

AvmoniDenyList::~AvmoniDenyList() = default;

void AvmoniDenyList::startUp(std::uint32_t localAddress) {
    (void)filter_->removeStale();
    (void)list_.load(); // a missing file is an empty list
    // After a read that broke off part way, the entries that were read are still put in force.
    list_.putInForce(localText(localAddress));
}

bool AvmoniDenyList::banHost(std::uint32_t localAddress, std::string_view address,
                             std::string_view comment) {
    return banEntry(localAddress,
                    DenyEntry{std::string(address), std::string(kHostMask), std::string(comment)});
}

bool AvmoniDenyList::banEntry(std::uint32_t localAddress, DenyEntry entry) {
    // The result tells only whether the filter was added, not whether the save succeeded.
    const bool added = list_.addEntry(localText(localAddress), std::move(entry));
    (void)list_.save(); // fails silently when the file cannot be written
    return added;
}

bool AvmoniDenyList::unbanEntry(std::uint32_t localAddress, std::string_view address,
                                std::string_view mask) {
    if (!list_.removeEntry(localText(localAddress), address, mask))
        return false;
    (void)list_.save();
    return true;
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
    // No save may follow this: the list is now empty, and the file would lose its entries.
    list_.withdraw(localText(localAddress));
    filter_->removeAll();
}

} // namespace av
