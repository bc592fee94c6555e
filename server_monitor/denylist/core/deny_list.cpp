/*
 * Keeps the deny entries in memory and matches each with an input filter on the given local
 * address. An entry is added only after its filter was accepted, but leaves the list even if
 * removing its filter fails. load() also decides whether save() may write, so that a file that was
 * not fully read is not overwritten.
 */
#include "server_monitor/denylist/core/deny_list.h"

#include <iterator>
#include <system_error>
#include <utility>

namespace av {

namespace {

// Deny filters match any destination, port and protocol.
constexpr std::string_view kAnyAddress = "0.0.0.0";

} // namespace

DenyList::DenyList(std::filesystem::path file, PacketFilter& filter, const ErrorLog& errors)
    : file_(std::move(file)), filter_(filter), errors_(errors) {}

bool DenyList::load() {
    entries_.clear();
    bool complete = false;
    auto read = loadDenyListFile(file_, &complete);
    if (!read) {
        std::error_code ec;
        // A file that simply does not exist leaves the flag false, so a later save can create it.
        // One that exists but cannot be read, or whose existence cannot be determined, blocks
        // saving.
        fileUnreadable_ = std::filesystem::exists(file_, ec) || ec;
        return false;
    }
    entries_ = std::move(*read);
    // A read error part way leaves entries the list does not hold: keep the file as it is.
    fileUnreadable_ = !complete;
    return complete;
}

bool DenyList::save() const {
    if (fileUnreadable_)
        return false;
    return saveDenyListFile(file_, entries_);
}

int DenyList::addInputFilter(std::string_view localAddress, const DenyEntry& entry) {
    return filter_.addFilter(localAddress, kFilterInput, entry.address, entry.mask, kAnyAddress,
                             kAnyAddress, 0, 0, 0);
}

void DenyList::putInForce(std::string_view localAddress) {
    // A failed filter does not stop the loop; the entries after it are still tried.
    for (const auto& entry : entries_) {
        if (addInputFilter(localAddress, entry) != kFilterOk)
            errors_.write(kCannotAddFilterMessage);
    }
}

void DenyList::withdraw(std::string_view localAddress) {
    for (const auto& entry : entries_) {
        (void)filter_.removeFilter(localAddress, kFilterInput, entry.address, entry.mask,
                                   kAnyAddress, kAnyAddress, 0, 0, 0);
    }
    entries_.clear();
}

bool DenyList::removeEntry(std::string_view localAddress, std::string_view address,
                           std::string_view mask) {
    // Searches from the back, so of two equal entries the one added last goes and the other stays.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->address != address || it->mask != mask)
            continue;
        (void)filter_.removeFilter(localAddress, kFilterInput, it->address, it->mask, kAnyAddress,
                                   kAnyAddress, 0, 0, 0);
        // A reverse iterator's base() is one place further on: in A, B, C with it at B, it.base()
        // is C and std::next(it).base() is B, the one to erase.
        entries_.erase(std::next(it).base());
        return true;
    }
    return false;
}

bool DenyList::addHost(std::string_view localAddress, std::string_view address,
                       std::string_view comment) {
    return addEntry(localAddress,
                    DenyEntry{std::string(address), std::string(kHostMask), std::string(comment)});
}

bool DenyList::addEntry(std::string_view localAddress, DenyEntry entry) {
    // The filter goes first, so a refusal leaves the list unchanged.
    if (addInputFilter(localAddress, entry) != kFilterOk) {
        errors_.write(kCannotAddFilterMessage);
        return false;
    }
    entries_.push_back(std::move(entry));
    return true;
}

} // namespace av
