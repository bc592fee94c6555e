/*
 * Copies the start-up page's values out of the settings in force and back into them. The two
 * directions are not symmetric: bootconfValuesFrom fills every value, while takeBootconfValues
 * leaves the interface number and the close interval to the caller, who turns the seconds into
 * milliseconds with closeIntervalFromSeconds.
 */
#include "server_monitor/settings/core/bootconf_values.h"

#include <cmath>
#include <limits>

namespace av::avmoni {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
// What a typed decimal may lose on its way to binary, in ms.
constexpr double kDecimalSlackMs = 1e-6;

} // namespace

BootconfValues bootconfValuesFrom(const ProgramData& data, const LogPageSettings& logPage,
                                  int closeIntervalMs) {
    BootconfValues v;
    v.folderPath = data.folderPath;
    v.handleName = data.handleName;
    v.exeType = data.exeType;
    v.interfaceNumber = data.interfaceNumber;
    v.port = data.port;
    v.resolveName = data.resolveName;
    v.closeErrorDialog = data.closeErrorDialog;
    // 1500 ms is shown as 1.5 s; a rounding error from this product is absorbed by the slack in
    // closeIntervalFromSeconds on the way back.
    v.closeIntervalSeconds = closeIntervalMs * 0.001;
    v.startUp = data.startUp;
    v.minimizeAV = data.minimizeAV;
    v.checkRunning = data.checkRunning;
    v.checksum = data.checksum;
    v.displayLogin = logPage.displayLogin;
    v.displayJoin = logPage.displayJoin;
    v.createLogfile = logPage.createLogfile;
    v.chatLog = data.chatLog;
    v.cheatCheck = data.cheatCheck;
    return v;
}

void takeBootconfValues(const BootconfValues& v, ProgramData& data, LogPageSettings& logPage) {
    data.folderPath = v.folderPath;
    data.handleName = v.handleName;
    data.port = v.port;
    data.closeErrorDialog = v.closeErrorDialog;
    data.exeType = v.exeType;
    data.startUp = v.startUp;
    data.resolveName = v.resolveName;
    data.chatLog = v.chatLog;
    data.checksum = v.checksum;
    data.cheatCheck = v.cheatCheck;
    data.checkRunning = v.checkRunning;
    data.minimizeAV = v.minimizeAV;
    logPage.displayLogin = v.displayLogin;
    logPage.displayJoin = v.displayJoin;
    logPage.createLogfile = v.createLogfile;
}

int closeIntervalFromSeconds(double seconds) {
    const double ms = std::floor(seconds * kMillisecondsPerSecond + kDecimalSlackMs);
    // Written as a negation so that NaN, which fails every comparison, also gives 1; 0.0004 s
    // floors to 0 ms and gives 1 too.
    if (!(ms >= 1.0))
        return 1;
    // Converting a double beyond int's range is undefined, so the bound is tested before the cast.
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

} // namespace av::avmoni
