/*
 * Clears an aircraft record at two depths: reset drops the measurements and reception state, and
 * makeFresh also drops presence, names and IFF.
 */
#include "client_monitor/core/aircraft_record.h"

namespace av {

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
    fuelPercent = -1.0;
    fuelCapacity = -1.0;
    receiving = false;
    sampleCount = 0;
    maxG = 0.0;
}

// Exact comparison of doubles works here because reset stores these same constants.
bool AircraftRecord::isReset() const {
    return fuelPercent == -1.0 && fuelCapacity == -1.0 && !receiving && sampleCount == 0 &&
           maxG == 0.0;
}

} // namespace av
