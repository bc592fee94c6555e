#include "server_monitor/settings/core/settings_store.h"

#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace av::test {
namespace {

// [History] is only read: KeepDays from 0 (keep everything) to its bound, anything else the
// default; no moment of the program writes it.
TEST(HistorySection, KeepDaysIsReadWithinItsRangeAndNeverWritten) {
    struct Case {
        const char* text; // nullptr: no section
        int keepDays;
    };
    const Case cases[] = {
        {nullptr, 365}, {"KeepDays=30", 30}, {"KeepDays=0", 0},       {"KeepDays=10000", 10000},
        {"KeepDays=-1", 365}, {"KeepDays=10001", 365},
        // Read as every integer of the file is, as 0: a slip keeps everything, never less.
        {"KeepDays=x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no section");
        TempFolder folder;
        const auto file = folder.path() / "Avmoni.ini";
        const std::string bytes =
            std::string("[ProgramData]\r\nPort=7916\r\n") +
            (c.text ? std::string("[History]\r\n") + c.text + "\r\n" : std::string());
        {
            std::ofstream out(file, std::ios::binary);
            out << bytes;
        }
        avmoni::SettingsStore store(file, "/home/op");
        ASSERT_TRUE(store.load());
        EXPECT_EQ(store.history().keepDays, c.keepDays);
        EXPECT_EQ(avmoni::historyPruneBefore(store.history(), 1'000'000'000),
                  c.keepDays == 0 ? 0 : 1'000'000'000 - std::int64_t{c.keepDays} * 86400);
        store.save(avmoni::kEveryMoment);
        EXPECT_EQ(readBytes(file).find("KeepDays") != std::string::npos, c.text != nullptr);
    }
}

} // namespace
} // namespace av::test
