#include "chat/core/chat_log.h"

#include "chat/core/log_folder.h"
#include "common/text_file.h"
#include "common/time_format.h"

#include <string>

namespace av {

std::filesystem::path ChatLogPath(const std::filesystem::path& baseFolder,
                                  std::int64_t epochSeconds) {
    const std::string name = formatLocalTime(kChatLogFilePattern, epochSeconds);
    if (name.empty())
        return {};
    return LogFolderPath(baseFolder) / name;
}

bool WriteChatLog(const std::filesystem::path& baseFolder, const Clock& clock,
                  std::string_view text) {
    if (!text.starts_with('('))
        return false;
    return AppendChatLogLine(baseFolder, clock, text);
}

bool AppendChatLogLine(const std::filesystem::path& baseFolder, const Clock& clock,
                       std::string_view line) {
    // One reading of the clock for both the name and the stamp, so a line written at
    // 23:59:59 never lands in the next day's file.
    const std::int64_t now = clock.nowSeconds();
    const auto file = ChatLogPath(baseFolder, now);
    const std::string stamp = formatLocalTime(kBracketTimePattern, now);
    if (file.empty() || stamp.empty())
        return false;
    std::string out;
    out.reserve(stamp.size() + 1 + line.size());
    out.append(stamp).append(" ").append(line);
    return appendLine(file, out);
}

} // namespace av
