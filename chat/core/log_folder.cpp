#include "chat/core/log_folder.h"

#include <system_error>

namespace av {

std::filesystem::path LogFolderPath(const std::filesystem::path& baseFolder) {
    return baseFolder / kLogFolderName;
}

bool EnsureLogFolder(const std::filesystem::path& baseFolder) {
    const auto folder = LogFolderPath(baseFolder);
    std::error_code ec;
    if (std::filesystem::exists(folder, ec))
        return true;
    return std::filesystem::create_directory(folder, ec) && !ec;
}

} // namespace av
