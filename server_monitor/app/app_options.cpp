#include "server_monitor/app/app_options.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace av {

AvmoniAppOptions appOptionsFor(const AvmoniOptions& options, bool live) {
    AvmoniAppOptions app;
    std::error_code ec;
    app.workingFolder = std::filesystem::current_path(ec);
    if (ec)
        app.workingFolder = ".";
    if (const char* home = std::getenv("HOME"))
        app.homeFolder = home;
    app.localAddresses = options.localAddresses;
    app.live = live;
    app.status.listen = options.statusListen;
    if (options.statusTokenFile)
        app.status.tokenFile = std::filesystem::path(*options.statusTokenFile);
    if (options.historyFile)
        app.historyFile = std::filesystem::path(*options.historyFile);
    return app;
}

} // namespace av
