#pragma once
// The start-up page "起動設定" as the settings sheet edits it: [ProgramData]'s start-up, capture
// and log options, the log page's switches and the close interval in seconds, with the
// conversions from and to the settings in force and the ranges the page accepts.

#include "server_monitor/settings/core/avmoni_settings.h"

#include <cstdint>
#include <string>

namespace av::avmoni {

// "起動設定": server start-up, capture and log options.
struct BootconfValues {
    std::string folderPath;
    std::string handleName;
    int exeType = program_data::kDefaultExeType;
    // Index of the chosen address in the interface table.
    int interfaceNumber = program_data::kDefaultInterfaceNumber;
    std::uint16_t port = program_data::kDefaultPortNumber;
    bool resolveName = program_data::kDefaultResolveName;
    bool closeErrorDialog = program_data::kDefaultCloseErrorDialog;
    double closeIntervalSeconds = avmoni_dlg::kDefaultCloseInterval / 1000.0;
    bool startUp = program_data::kDefaultStartUp;
    bool minimizeAV = program_data::kDefaultMinimizeAV;
    bool checkRunning = program_data::kDefaultCheckRunning;
    bool checksum = program_data::kDefaultChecksum;
    bool displayLogin = log_page::kDefaultSwitch; // the log page's switches
    bool displayJoin = log_page::kDefaultSwitch;
    bool createLogfile = log_page::kDefaultSwitch;
    bool chatLog = program_data::kDefaultChatLog;
    bool cheatCheck = program_data::kDefaultCheatCheck;

    bool operator==(const BootconfValues&) const = default;
};

// The ranges the page accepts; text outside them keeps the sheet open with the framework's
// message.
inline constexpr std::int64_t kPortFieldMin = 0;
inline constexpr std::int64_t kPortFieldMax = 65535;
inline constexpr double kCloseSecondsMin = 0.001;
inline constexpr double kCloseSecondsMax = 2000000;

// The start-up page from [ProgramData], the log page's switches and CloseInterval (ms).
BootconfValues bootconfValuesFrom(const ProgramData& data, const LogPageSettings& logPage,
                                  int closeIntervalMs);

// Step 1 of the apply: the start-up page's values into [ProgramData] and the log page's
// switches (ListLine stays); the interface number is taken later, on its own step.
void takeBootconfValues(const BootconfValues& values, ProgramData& data, LogPageSettings& logPage);

// Step 2: CloseInterval in ms, the seconds × 1000 truncated and at least 1. Seconds typed in
// decimal are rarely exact in binary (0.29 is held as 0.28999...), so a part of a millionth of
// a millisecond is allowed for before truncating: 0.29 gives 290, not 289.
int closeIntervalFromSeconds(double seconds);

} // namespace av::avmoni
