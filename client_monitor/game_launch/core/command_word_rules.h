#pragma once
// The two rule sets behind command_words.h, one file each.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

std::optional<std::vector<std::string>> splitPosixCommandWords(std::string_view line);
std::string quotePosixCommandWord(std::string_view word);

std::vector<std::string> splitWindowsCommandWords(std::string_view line);
std::string quoteWindowsCommandWord(std::string_view word);
std::string quoteWindowsProgramWord(std::string_view program);

} // namespace av
