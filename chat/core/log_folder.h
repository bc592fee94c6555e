#pragma once
// The folder "Log" below the working folder of the program's start, where the daily chat and
// event logs go.

#include <filesystem>
#include <string_view>

namespace av {

inline constexpr std::string_view kLogFolderName = "Log";
// Shown (with an OK button) when EnsureLogFolder fails.
inline constexpr std::string_view kLogFolderErrorMessage = "Logフォルダを作成できません";

std::filesystem::path LogFolderPath(const std::filesystem::path& baseFolder);

// Makes sure <baseFolder>/Log exists: true when something of that name is already there or
// the folder could be made. The caller shows kLogFolderErrorMessage on false.
bool EnsureLogFolder(const std::filesystem::path& baseFolder);

} // namespace av
