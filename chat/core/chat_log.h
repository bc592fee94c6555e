#pragma once
// The daily chat log: Log/chat%Y%m%d.txt below the working folder, one line per chat text,
// "[hh:mm:ss] text" in local time with a CR LF end. The file is opened, appended to and
// closed for each line, and its name is worked out for each line from that line's time, so a
// line after local midnight starts the next day's file. A line that cannot be written is lost
// without a message.

#include "common/clock.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace av {

inline constexpr std::string_view kChatLogFilePattern = "chat%Y%m%d.txt";

// The chat log file for a moment: <baseFolder>/Log/chat%Y%m%d.txt in local time. Empty when
// the time cannot be converted.
std::filesystem::path ChatLogPath(const std::filesystem::path& baseFolder,
                                  std::int64_t epochSeconds);

// Appends a player's chat text to the log: only texts that begin with "(" (the "(name)text"
// form of player chat); other texts are ignored. True when a line was written.
bool WriteChatLog(const std::filesystem::path& baseFolder, const Clock& clock,
                  std::string_view text);

// Appends any line (the client monitor logs its window's lines, which begin with the
// connection's name). True when it was written.
bool AppendChatLogLine(const std::filesystem::path& baseFolder, const Clock& clock,
                       std::string_view line);

} // namespace av
