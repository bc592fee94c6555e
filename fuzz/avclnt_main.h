#pragma once
// Avclnt's console program as its main() runs it, for the targets that run it whole.
#include "client_monitor/app/avclnt_headless.h"
#include "console/core/console_options.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace av::fuzz {

inline int runAvclnt(int& argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = parseConsoleOptions(arguments, error);
    if (!options)
        std::abort();
    return runAvclntHeadless(argc, argv, *options);
}

} // namespace av::fuzz
