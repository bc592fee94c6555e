#pragma once
// Every key of "Avmoni.ini" with its default, named once: one table per section, each in the
// order in which its owner writes it.

#include "common/profile_keys.h"

#include <string_view>

namespace av::avmoni {

inline constexpr std::string_view kSettingsFileName = "Avmoni.ini";

// [ProgramData], owned by the application object: read at start-up, written when the
// settings sheet is accepted.
namespace program_data {
inline constexpr std::string_view kSection = "ProgramData";
inline constexpr TextKey kFolderPath{"FolderPath", ""}; // default: defaultGameFolder()
inline constexpr IntKey kExeType{"ExeType", 1};
inline constexpr TextKey kHandleName{"HandleName", "USERNAME"};
inline constexpr IntKey kPort{"Port", 7915};
inline constexpr TextKey kSchedule{"Schedule", "|"};
inline constexpr TextKey kResetSchedule{"ResetSchedule", "|"};
inline constexpr IntKey kRebootAtInterval{"RebootAtInterval", 0};
inline constexpr IntKey kResetAtInterval{"ResetAtInterval", 0};
inline constexpr IntKey kRebootIntervalSec{"RebootIntervalSec", 36000};
inline constexpr IntKey kResetIntervalSec{"ResetIntervalSec", 36000};
inline constexpr IntKey kEndurance{"Endurance", 0};
inline constexpr IntKey kIntercept{"Intercept", 0};
inline constexpr IntKey kAirsupport{"Airsupport", 0};
inline constexpr IntKey kEnduranceInterval{"EnduranceInterval", 300};
inline constexpr IntKey kInterceptInterval{"InterceptInterval", 300};
inline constexpr IntKey kAirsupportInterval{"AirsupportInterval", 300};
inline constexpr IntKey kInterfaceNumber{"InterfaceNumber", 0};
inline constexpr IntKey kCloseErrorDialog{"CloseErrorDialog", 1};
inline constexpr IntKey kStartUp{"StartUp", 0};
inline constexpr IntKey kResolveName{"ResolveName", 1};
inline constexpr IntKey kChatLog{"ChatLog", 0};
inline constexpr IntKey kChecksum{"Checksum", 1};
inline constexpr IntKey kCheatCheck{"CheatCheck", 1};
inline constexpr IntKey kCheckRunning{"CheckRunning", 0};
inline constexpr IntKey kMinimizeAV{"MinimizeAV", 0};
inline constexpr TextKey kPackFile{"PackFile", "Packlist.txt"};

// Ranges of the two indices; a stored exe type outside its range falls back to the default,
// a stored interface number is clamped into its range.
inline constexpr int kExeTypeMax = 3;
inline constexpr int kInterfaceNumberMax = 3;
} // namespace program_data

// Four more keys of [ProgramData], owned by the log page: read when it is created, written
// when it is destroyed.
namespace log_page {
inline constexpr std::string_view kSection = program_data::kSection;
inline constexpr IntKey kDisplayLogin{"DisplayLogin", 1};
inline constexpr IntKey kDisplayJoin{"DisplayJoin", 1};
inline constexpr IntKey kCreateLogfile{"CreateLogfile", 1};
inline constexpr IntKey kListLine{"ListLine", 200};
} // namespace log_page

// [Position], owned by the main dialog: read when it initialises, written when it is
// destroyed.
namespace position {
inline constexpr std::string_view kSection = "Position";
inline constexpr IntKey kLeft{"Left", 100};
inline constexpr IntKey kTop{"Top", 100};
inline constexpr IntKey kWidth{"Width", 488};
inline constexpr IntKey kHeight{"Height", 329};
} // namespace position

// [AvmoniDlg], owned by the main dialog, at the same moments as [Position].
namespace avmoni_dlg {
inline constexpr std::string_view kSection = "AvmoniDlg";
inline constexpr IntKey kCloseInterval{"CloseInterval", 800}; // ms
inline constexpr IntKey kWindowTextInterval{"WindowTextInterval", 1000};
inline constexpr IntKey kCheckRunningInterval{"CheckRunningInterval", 3000};
inline constexpr IntKey kGlimit{"Glimit", 0};
} // namespace avmoni_dlg

// [BanGravity], owned by the G limiter: read when its window is created, written when the
// settings sheet is accepted. The limits are decimal texts.
namespace ban_gravity {
inline constexpr std::string_view kSection = "BanGravity";
inline constexpr TextKey kMax{"Max", "0.0"};
inline constexpr TextKey kMin{"Min", "0.0"};
inline constexpr IntKey kInterval{"Interval", 0}; // ms
} // namespace ban_gravity

// [Avconnect], owned by the protocol client: read when it opens, written when its window is
// destroyed (unless the version is 0).
namespace avconnect {
inline constexpr std::string_view kSection = "Avconnect";
inline constexpr IntKey kAvVersion{"AvVersion", 20080220};
} // namespace avconnect

// The column layouts of the connection list and of the log list, kept by the list control.
namespace list_layout {
inline constexpr std::string_view kConnectListSection = "ConnectDlg";
inline constexpr std::string_view kLogListSection = "MonitorDlg";
inline constexpr std::string_view kKey = "ListCtrl";
} // namespace list_layout

} // namespace av::avmoni
