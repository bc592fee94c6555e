#include "client_monitor/flight/core/aircraft_record.h"

#include <tuple>

namespace av {

namespace {

// What reset() sets, and to what: one list, so that isReset() cannot miss a field.
template <typename Record> auto countingFields(Record& r) {
    return std::tie(r.fuelPercent, r.fuelCapacity, r.receiving, r.sampleCount, r.maxG);
}
constexpr std::tuple kCountingStart{-1.0, -1.0, false, std::uint32_t{0}, 0.0};

} // namespace

void AircraftRecord::makeFresh() {
    present = false;
    receiving = false;
    userName.assign(kUnknownName);
    aircraftName.assign(kUnknownName);
    packName.clear();
    iff = 0;
    reset();
}

void AircraftRecord::reset() {
    countingFields(*this) = kCountingStart;
}

bool AircraftRecord::isReset() const {
    return countingFields(*this) == kCountingStart;
}

} // namespace av
