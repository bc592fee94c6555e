#include "client_monitor/game_launch/core/game_launch_options.h"

namespace av {

LaunchOptions launchOptions(const WineSettings& wine, const ErrorLog& errorLog) {
    LaunchOptions options;
    options.wine = wine;
    options.reportProblem = [&errorLog](std::string_view line) { errorLog.write(line); };
    return options;
}

} // namespace av
