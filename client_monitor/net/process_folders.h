#pragma once
// The folders a run of Avclnt works with: the working folder at start (settings, pack list,
// logs) and the home folder (the game folder's default).

#include <filesystem>
#include <string>

namespace av {

// The current folder; "." when it cannot be read.
std::filesystem::path processWorkingFolder();
// $HOME, or empty.
std::string processHomeFolder();

} // namespace av
