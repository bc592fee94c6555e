#include "server_monitor/supervision/core/schedule_settings.h"

#include <cstdio>

namespace av {

std::string timeListLines(const TimeList& list) {
    std::string text;
    for (const TimeOfDay& time : list) {
        char line[32];
        std::snprintf(line, sizeof line, "%d:%02d\r\n", time.hour, time.minute);
        text += line;
    }
    return text;
}

TimeList timeListFromLines(std::string_view text) {
    std::string pieces(text);
    for (char& c : pieces) {
        if (c == '\r' || c == '\n')
            c = '|';
    }
    return parseTimeList(pieces);
}

} // namespace av
