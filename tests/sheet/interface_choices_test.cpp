#include "sheet/core/interface_choices.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av::sheet {
namespace {

const std::uint32_t kA = rawAddress(10, 88, 0, 1);
const std::uint32_t kB = rawAddress(192, 168, 1, 5);
const std::uint32_t kLoopback = rawAddress(127, 0, 0, 1);

struct ChoiceCase {
    const char* name;
    std::vector<std::uint32_t> table;
    std::size_t maxCount;
    int stored;
    std::vector<std::string> texts;
    int selected;
};

TEST(InterfaceChoices, ListTheTableUpToTheMaximumAndSelectTheStoredEntry) {
    const std::vector<std::uint32_t> ten(10, kB);
    const ChoiceCase cases[] = {
        {"stored entry", {kA, kB, kLoopback}, 4, 1, {"10.88.0.1", "192.168.1.5", "127.0.0.1"}, 1},
        {"a stored entry the list does not reach selects the first",
         {kA, kB},
         4,
         3,
         {"10.88.0.1", "192.168.1.5"},
         0},
        {"a negative one too", {kA}, 4, -1, {"10.88.0.1"}, 0},
        {"no address", {}, 4, 2, {"IP address not found"}, 0},
        {"at most four", ten, 4, 0, std::vector<std::string>(4, "192.168.1.5"), 0},
        {"at most eight", ten, 8, 7, std::vector<std::string>(8, "192.168.1.5"), 7},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InterfaceChoices choices = makeInterfaceChoices(c.table, c.maxCount, c.stored);
        EXPECT_EQ(choices.texts, c.texts);
        EXPECT_EQ(choices.selected, c.selected);
        EXPECT_EQ(choices.addressesFound, !c.table.empty());
    }
}

TEST(InterfaceChoices, RefuseLoopbackAddressesOnly) {
    EXPECT_TRUE(isLoopbackChoice("127.0.0.1"));
    EXPECT_TRUE(isLoopbackChoice("127.0.1.1"));
    EXPECT_FALSE(isLoopbackChoice("10.88.0.1"));
    EXPECT_FALSE(isLoopbackChoice("IP address not found"));
    EXPECT_FALSE(isLoopbackChoice("128.0.0.1"));
}

} // namespace
} // namespace av::sheet
