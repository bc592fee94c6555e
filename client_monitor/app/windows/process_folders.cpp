#include "client_monitor/app/process_folders.h"

#include <cstdlib>
#include <system_error>

namespace av {

std::filesystem::path processWorkingFolder() {
    std::error_code ec;
    auto folder = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : folder;
}

// The profile folder in the system's code page, as the program's other narrow paths are.
std::string processHomeFolder() {
    const char* profile = std::getenv("USERPROFILE");
    return profile ? profile : "";
}

} // namespace av
