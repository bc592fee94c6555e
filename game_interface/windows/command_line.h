#pragma once
// An argument vector as one Windows command line: CreateProcess takes a single string that the
// started program splits again (by the C runtime's rules), so each argument is quoted when it
// holds a blank or a quote, and stays as it is otherwise. The game's own command lines, which
// have no blanks, come out exactly as "<folder>\<exe> -server <handle> -netport <port>".

#include "game_interface/core/game_program.h"

#include <string>

namespace av {

std::string windowsCommandLine(const ArgumentVector& arguments);

} // namespace av
