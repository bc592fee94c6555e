#pragma once
// What the supervision reads of the program's own sections: the server control's settings from
// [ProgramData] and CloseInterval of [AvmoniDlg], the schedule's from [ProgramData]. The
// supervision knows nothing of the settings file; the application hands it these.

#include "server_monitor/settings/core/avmoni_settings.h"
#include "server_monitor/supervision/core/schedule_settings.h"
#include "server_monitor/supervision/core/server_control.h"

namespace av {

ServerSettings serverSettingsFrom(const avmoni::ProgramData& data, int closeIntervalMs);

ScheduleSettings scheduleSettingsFrom(const avmoni::ProgramData& data);

} // namespace av
