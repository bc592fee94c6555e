/*
 * Finds records in a fixed set of slots and resets those that have gone quiet. The searches return
 * pointers into the table itself, so a caller's writes land in the slot. expire() and nextExpiry()
 * share one test of which records can age, so the second that nextExpiry() names is one at which
 * expire() has work to do.
 */
#include "client_monitor/flight/core/aircraft_table.h"

namespace av {

namespace {

// Records that a refresh may expire: present, with a user name.
bool expires(const AircraftRecord& r) {
    return r.present && !r.userName.empty();
}

void expireRecord(AircraftRecord& r, std::int64_t now) {
    // The comparison is strict: a record updated at second 100 still stands at 105 and is reset at
    // 106.
    if (expires(r) && now - r.lastUpdate > AircraftTable::kExpirySeconds)
        r.reset();
}

} // namespace

AircraftRecord* AircraftTable::slot(int index) {
    if (index == kOwnSlot)
        return &own_;
    if (index < 0 || index >= kOtherSlots)
        return nullptr;
    return &others_[static_cast<std::size_t>(index)];
}

const AircraftRecord* AircraftTable::slot(int index) const {
    return const_cast<AircraftTable*>(this)->slot(index);
}

AircraftRecord* AircraftTable::findOther(std::uint32_t objectId) {
    for (auto& r : others_) {
        if (r.objectId == objectId)
            return &r;
    }
    return nullptr;
}

AircraftRecord* AircraftTable::findAny(std::uint32_t objectId) {
    if (own_.objectId == objectId)
        return &own_;
    return findOther(objectId);
}

AircraftRecord* AircraftTable::freeRecord() {
    for (auto& r : others_) {
        // A reset clears the receiving flag, which frees the slot, but the old id and names stay
        // until the slot is reused.
        if (!r.receiving)
            return &r;
    }
    return nullptr;
}

AircraftRecord* AircraftTable::findOtherByUser(std::string_view userName) {
    for (auto& r : others_) {
        if (r.userName.view() == userName)
            return &r;
    }
    return nullptr;
}

void AircraftTable::expire(std::int64_t now, bool includeOwn) {
    for (auto& r : others_)
        expireRecord(r, now);
    if (includeOwn)
        expireRecord(own_, now);
}

std::optional<std::int64_t> AircraftTable::nextExpiry(bool includeOwn) const {
    std::optional<std::int64_t> first;
    const auto consider = [&](const AircraftRecord& r) {
        // An expired record keeps its place; expiring it again changes nothing.
        if (!expires(r) || r.isReset())
            return;
        // The added 1 mirrors the strict comparison in expireRecord: an update at 100 gives 106.
        const std::int64_t at = r.lastUpdate + kExpirySeconds + 1;
        if (!first || at < *first)
            first = at;
    };
    for (const auto& r : others_)
        consider(r);
    if (includeOwn)
        consider(own_);
    return first;
}

} // namespace av
