#include "common/file_replace_steps.h"

#include <windows.h>

namespace av {

bool createNewFile(const std::filesystem::path& file) {
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A rename within one volume that replaces an existing file in one step; write-through so
    // that the call returns only once the move is on disk.
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace av
