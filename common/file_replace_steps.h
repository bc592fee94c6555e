#pragma once
// The two steps of a whole-file replacement that differ between platforms.

#include <filesystem>

namespace av {

// Creates `file` empty, failing when anything of that name is already there, so that two
// writers never share one temporary file.
bool createNewFile(const std::filesystem::path& file);

// Moves `from` over `to` in one step: readers see the old file or the new one, never a
// missing or half-written one.
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace av
