/*
 * Builds the launch options from the settings in force.
 */
#include "client_monitor/app/game_launch_options.h"

namespace av {

LaunchOptions launchOptions(const avclnt::Settings& settings, const ErrorLog& errorLog) {
    LaunchOptions options;
    options.wine = settings.wine;
    // Keeps a reference to the error log, which must outlive the options.
    options.reportProblem = [&errorLog](std::string_view line) { errorLog.write(line); };
    return options;
}

} // namespace av
