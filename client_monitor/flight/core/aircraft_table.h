#pragma once
// The aircraft of one connection window: the player's own aircraft and up to 30 others, in
// fixed slots that live as long as the window. Nothing is allocated per aircraft; searches
// are linear over the slots.

#include "client_monitor/flight/core/aircraft_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace av {

class AircraftTable {
public:
    static constexpr int kOtherSlots = 30;
    // The slot number of the own record, after the others (the list remembers rows by slot).
    static constexpr int kOwnSlot = kOtherSlots;
    static constexpr int kSlots = kOtherSlots + 1;
    // An aircraft whose last add or state is more than this many seconds old stops receiving.
    static constexpr std::int64_t kExpirySeconds = 5;

    AircraftRecord& own() { return own_; }
    const AircraftRecord& own() const { return own_; }

    // Slots 0 to 29 are the others, kOwnSlot the own record; any other number gives nullptr.
    AircraftRecord* slot(int index);
    const AircraftRecord* slot(int index) const;

    // The first other record with this id, in slot order; nullptr when none has it.
    AircraftRecord* findOther(std::uint32_t objectId);
    // The own record when the id is its id, else findOther.
    AircraftRecord* findAny(std::uint32_t objectId);
    // The lowest other record that is not receiving; nullptr when all 30 are.
    AircraftRecord* freeRecord();
    // The first other record whose user name is exactly `userName` (bytes, case counts).
    AircraftRecord* findOtherByUser(std::string_view userName);

    // Resets every record considered (the others, and the own record when includeOwn) that is
    // present, has a user name and was last updated more than kExpirySeconds before now.
    void expire(std::int64_t now, bool includeOwn);
    // The first second at which expire() would change one of those records (one not reset
    // since its last update); nothing when it would change none.
    std::optional<std::int64_t> nextExpiry(bool includeOwn) const;

private:
    std::array<AircraftRecord, kOtherSlots> others_{};
    AircraftRecord own_{};
};

} // namespace av
