#pragma once
// The defaults of the supervision's keys in "Avmoni.ini": the schedule's periods and missions in
// [ProgramData] and the pop-up check's period, CloseInterval of [AvmoniDlg]. The settings table
// binds them; the supervision starts from them before any settings are applied.

namespace av::avmoni {

namespace program_data {
inline constexpr bool kDefaultAtInterval = false;
inline constexpr int kDefaultIntervalSec = 36000;
inline constexpr bool kDefaultMission = false;
inline constexpr int kDefaultMissionInterval = 300;
} // namespace program_data

namespace avmoni_dlg {
inline constexpr int kDefaultCloseInterval = 800; // ms, the pop-up check's period
} // namespace avmoni_dlg

} // namespace av::avmoni
