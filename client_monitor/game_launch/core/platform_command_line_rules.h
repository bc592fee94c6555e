#pragma once
// The rules by which the users of this system write command lines; the platform's folder
// (linux/, windows/) says which.

#include "client_monitor/game_launch/core/command_words.h"

namespace av {

CommandLineRules platformCommandLineRules();

} // namespace av
