/*
 * Reads the current folder and HOME, with a fallback for each.
 */
#include "client_monitor/app/process_folders.h"

#include <cstdlib>
#include <system_error>

namespace av {

std::filesystem::path processWorkingFolder() {
    std::error_code ec;
    auto folder = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : folder;
}

std::string processHomeFolder() {
    const char* home = std::getenv("HOME");
    // A std::string must not be built from the null that getenv returns for an unset variable.
    return home ? home : "";
}

} // namespace av
