#pragma once
// A small game installation made by a test: files written below a temporary folder, with
// their folders created on the way.

#include "tests/common/temp_folder.h"

#include <filesystem>
#include <string_view>

namespace av::test {

class GameFolder {
public:
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }

    // Writes the bytes to the file at `relative` ("/" separated) and returns its path.
    std::filesystem::path add(std::string_view relative, std::string_view bytes) {
        const auto file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        writeBytes(file, bytes);
        return file;
    }

private:
    TempFolder dir_;
};

} // namespace av::test
