#pragma once
// One aircraft as a connection window knows it: the player's own aircraft or one of the others
// in the same game, brought up to date by the decoder (flight_state_decoder.h).

#include "common/fixed_text.h"

#include <cstdint>
#include <string_view>

namespace av {

// The name a record carries until the game has told us the real one.
inline constexpr std::string_view kUnknownName = "unknown";

struct AircraftRecord {
    UserName userName{kUnknownName};
    bool present = false;   // describes a known aircraft; once set, stays set
    bool receiving = false; // flight states are arriving; cleared by reset
    std::uint32_t objectId = 0;
    ItemName aircraftName{kUnknownName};
    ItemName packName;
    int iff = 0; // the game's IFF number plus 1; 0 when never received
    double x = 0.0, y = 0.0, z = 0.0;
    double g = 0.0;
    double maxG = 0.0; // largest G since the last reset, from the eighth state on
    int flap = 0;      // percent, 0 to 100
    int trim = 0;
    double fuelCapacity = -1.0; // kg; negative = not set
    double fuelPercent = -1.0;  // negative = not set
    std::uint32_t sampleCount = 0;
    std::int64_t lastUpdate = 0; // seconds

    // Both flags clear, names "unknown", no pack, IFF 0, then a reset. Position, G, flap and
    // trim stay.
    void makeFresh();

    // Starts the record's counting anew: no fuel values, not receiving, no states, max G 0.
    // Names, pack, IFF, the present flag, G, flap and trim stay.
    void reset();

    // True when reset() would change nothing. Compares only what reset() sets: the position
    // and G stay, and may hold a NaN from the wire, which equals nothing.
    bool isReset() const;

    bool operator==(const AircraftRecord&) const = default;
};

} // namespace av
