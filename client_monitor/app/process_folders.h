#pragma once
// The folders a run of Avclnt works with: the working folder at start (settings, pack list,
// logs) and the home folder (the game folder's default). The platform's folder says where they
// are (linux/: the current folder and $HOME).

#include <filesystem>
#include <string>

namespace av {

// The current folder; "." when it cannot be read.
std::filesystem::path processWorkingFolder();
// The user's home folder, or empty.
std::string processHomeFolder();

} // namespace av
