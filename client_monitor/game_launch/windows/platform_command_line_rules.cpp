#include "client_monitor/game_launch/core/platform_command_line_rules.h"

namespace av {

CommandLineRules platformCommandLineRules() {
    return CommandLineRules::Windows;
}

} // namespace av
