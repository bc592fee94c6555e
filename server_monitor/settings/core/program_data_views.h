#pragma once
// What the features read of the program's own sections, [ProgramData] and [AvmoniDlg]: the
// traffic's classification, the server control's and the schedule's settings, and the schedule
// page's values, to and fro. The features know nothing of the settings file; the application
// hands them these.

#include "server_monitor/settings/core/avmoni_settings.h"
#include "server_monitor/supervision/core/schedule_settings.h"
#include "server_monitor/supervision/core/schedule_values.h"
#include "server_monitor/supervision/core/server_control.h"
#include "server_monitor/traffic/core/datagram_handler.h"

#include <array>
#include <cstdint>

namespace av {

// What the datagram handler classifies by: the host's addresses, and the port, the checksum
// check and the name lookups of [ProgramData].
TrafficSettings trafficSettingsFrom(const std::array<std::uint32_t, 4>& localAddresses,
                                    const avmoni::ProgramData& data);

ServerSettings serverSettingsFrom(const avmoni::ProgramData& data, int closeIntervalMs);

ScheduleSettings scheduleSettingsFrom(const avmoni::ProgramData& data);

} // namespace av

namespace av::avmoni {

// The schedule page: minutes from seconds (truncated), the lists as lines.
ScheduleValues scheduleValuesFrom(const ProgramData& data);

// Step 3 of the apply: flags, periods (minutes × 60) and the two lists.
void takeScheduleValues(const ScheduleValues& values, ProgramData& data);

} // namespace av::avmoni
