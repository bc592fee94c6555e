// Avmoni: the AVIORA server monitor.
#include "console/adapter/standard_streams.h"
#include "console/adapter/window_start.h"
#include "server_monitor/app/avmoni_headless.h"
#include "server_monitor/app/avmoni_history_search.h"
#include "server_monitor/app/avmoni_options.h"
#include "server_monitor/qt/avmoni_window.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    av::useByteExactStandardStreams();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const av::AvmoniCommand command = av::parseAvmoniCommandLine(arguments);
    switch (command.action) {
    case av::AvmoniCommand::Action::Help:
        std::fputs(av::avmoniUsage().c_str(), stdout);
        return 0;
    case av::AvmoniCommand::Action::Version:
        std::printf("%.*s\n", static_cast<int>(av::kAvmoniVersionText.size()),
                    av::kAvmoniVersionText.data());
        return 0;
    case av::AvmoniCommand::Action::Error:
        // A history search is for scripts: its one line, without the usage.
        if (std::find(arguments.begin(), arguments.end(), "--history") != arguments.end()) {
            std::fprintf(stderr, "Avmoni: %s\n", command.error.c_str());
            return av::kExitUsage;
        }
        std::fprintf(stderr, "Avmoni: %s\n%s", command.error.c_str(), av::avmoniUsage().c_str());
        return av::kExitUsage;
    case av::AvmoniCommand::Action::Run:
        break;
    }
    if (command.options.historySearch)
        return av::runAvmoniHistorySearch(command.options, stdout);
    if (command.options.headless)
        return av::runAvmoniHeadless(argc, argv, command.options);
    av::leaveOwnConsoleForWindow();
    return av::runAvmoniWindow(argc, argv, command.options);
}
