#pragma once
// Avmoni's console program as its main() runs it, for the targets that run it whole.
#include "server_monitor/app/avmoni_headless.h"
#include "server_monitor/app/avmoni_options.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace av::fuzz {

inline int runAvmoni(int& argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const AvmoniCommand command = parseAvmoniCommandLine(arguments);
    if (command.action != AvmoniCommand::Action::Run)
        std::abort();
    return runAvmoniHeadless(argc, argv, command.options);
}

} // namespace av::fuzz
