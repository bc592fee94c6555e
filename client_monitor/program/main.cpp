// Avclnt: the AVIORA client monitor.
#include "client_monitor/app/avclnt_headless.h"
#include "client_monitor/qt/avclnt_window.h"
#include "console/adapter/standard_streams.h"
#include "console/adapter/window_start.h"
#include "console/core/console_options.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    av::useByteExactStandardStreams();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = av::parseConsoleOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "Avclnt: %s\n%s", error.c_str(), av::avclntUsage().c_str());
        return av::kExitUsage;
    }
    if (options->help) {
        std::fputs(av::avclntUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%.*s\n", static_cast<int>(av::kAvclntVersionText.size()),
                    av::kAvclntVersionText.data());
        return 0;
    }
    if (options->headless) {
        if (!options->arguments.empty()) {
            std::fprintf(stderr, "Avclnt: --headless starts no game; unexpected argument %s\n%s",
                         options->arguments.front().c_str(), av::avclntUsage().c_str());
            return av::kExitUsage;
        }
        return av::runAvclntHeadless(argc, argv, *options);
    }
    av::leaveOwnConsoleForWindow();
    return av::runAvclntWindow(argc, argv, *options);
}
