// Time-list texts from a settings file or the schedule page: any text must read without
// harm into at most 24 times of day, and the written form must read back the same.
#include "server_monitor/supervision/core/time_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const av::TimeList list = av::parseTimeList(text);
    if (list.size() > av::kTimeListCapacity)
        std::abort();
    for (const auto& t : list) {
        if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59)
            std::abort();
    }
    const std::string written = av::formatTimeList(list);
    if (!(av::parseTimeList(written) == list))
        std::abort();
    if (av::formatTimeList(av::parseTimeList(written)) != written)
        std::abort();
    return 0;
}
