#include "server_monitor/denylist/adapter/system_firewall.h"

#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/denylist/windows/fwpuclnt_engine.h"
#include "server_monitor/denylist/windows/wfp_packet_filter.h"

#include <filesystem>
#include <system_error>

namespace av {

namespace {

// The error log of the run, in the working folder of the program's start, which is the
// current folder while the deny list is made.
std::filesystem::path errorLogFile() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return (ec ? std::filesystem::path(".") : folder) / kErrorLogFileName;
}

struct RunErrorLog {
    SystemClock clock;
    ErrorLog log{errorLogFile(), clock};
};

} // namespace

std::unique_ptr<FirewallFilter> systemFirewall() {
    auto errors = std::make_shared<RunErrorLog>();
    return std::make_unique<WfpPacketFilter>(
        std::make_unique<FwpuclntEngine>(),
        [errors](std::string_view line) { errors->log.write(line); });
}

} // namespace av
