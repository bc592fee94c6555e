#pragma once
// What the game does on the keys the monitors post to it, in the words of its log.

#include <optional>
#include <string>
#include <string_view>

namespace av {

// The log text of a command key ('R', 'E', 'I', 'P', either case); nothing for other keys.
std::optional<std::string_view> keyCommandText(char key);

// How the log names a key: the letter itself, "ESC" for escape, "0xNN" for other bytes.
std::string keyName(char key);

} // namespace av
