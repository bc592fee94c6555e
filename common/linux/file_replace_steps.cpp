/*
 * Creates a file that must not exist yet, and renames one file over another.
 */
#include "common/file_replace_steps.h"

#include <cstdio>
#include <system_error>

namespace av {

bool createNewFile(const std::filesystem::path& file) {
    // With "x", fopen fails on an existing file instead of emptying it.
    std::FILE* f = std::fopen(file.c_str(), "wbx");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec); // rename(2) replaces `to` atomically
    return !ec;
}

} // namespace av
