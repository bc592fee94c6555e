// Deny-list files as anyone may leave them: any bytes must read without harm, every address
// and mask text must convert, and what the program writes back must read back the same.
#include "server_monitor/denylist/core/deny_list_file.h"
#include "server_monitor/denylist/core/filter_address.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string written(const std::vector<av::DenyEntry>& entries) {
    std::string bytes;
    for (const auto& e : entries)
        bytes += av::formatDenyLine(e);
    return bytes;
}

// What the writer makes of a field: no line break survives inside a line.
std::string withoutBreaks(std::string s) {
    for (char& c : s) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<av::DenyEntry> entries = av::readDenyList(in);

    for (const auto& e : entries) {
        if (e.address.empty() || e.mask.empty() || e.address.size() > av::kDenyListLineMax)
            std::abort();
        (void)av::filterAddress(e.address);
        (void)av::isContiguousMask(av::filterAddress(e.mask));
        (void)av::isListableDenyAddress(e.address);
    }

    // Written and read again: one entry per line, and every entry whose line fits the
    // reader's cap comes back as written.
    std::istringstream again(written(entries));
    const std::vector<av::DenyEntry> back = av::readDenyList(again);
    if (back.size() != entries.size())
        std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const av::DenyEntry want{entries[i].address, entries[i].mask,
                                 withoutBreaks(entries[i].comment)};
        const std::string line = av::formatDenyLine(want);
        if (back[i].address != want.address)
            std::abort();
        if (line.size() - 2 <= av::kDenyListLineMax && !(back[i] == want))
            std::abort();
    }
    return 0;
}
