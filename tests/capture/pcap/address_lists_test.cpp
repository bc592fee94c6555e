/*
 * Tests the ordering of an interface table and the choice of up to four local addresses, both on
 * hand-built rows. The ordering has a single test with loopback rows mixed among the others. The
 * choice is a parameterized test that runs once per ChoiceCase, which holds the resolved
 * addresses, the table and the expected list.
 */
#include "capture/core/raw_address.h"
#include "capture/core/interface_table.h"
#include "capture/core/local_addresses.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

const std::uint32_t kLan = rawAddress(192, 168, 0, 2);
const std::uint32_t kWan = rawAddress(10, 1, 2, 3);
const std::uint32_t kDocker = rawAddress(172, 17, 0, 1);
const std::uint32_t kLocalhost = rawAddress(127, 0, 0, 1);
const std::uint32_t kHostLine = rawAddress(127, 0, 1, 1);

InterfaceAddress row(std::uint32_t address, const char* device, bool loopback = false) {
    return {address, device, loopback};
}

TEST(InterfaceTableOrder, PutsLoopbackLastAndKeepsTheKernelOrderOtherwise) {
    InterfaceTable table = {row(kLocalhost, "lo", true), row(kLan, "eth0"),
                            row(kHostLine, "lo", true), row(kWan, "eth1"), row(kDocker, "docker0")};
    orderInterfaceTable(table);
    std::vector<std::string> order;
    for (const auto& r : table)
        order.push_back(r.device + " " + std::to_string(addressOctets(r.address)[3]));
    EXPECT_EQ(order, (std::vector<std::string>{"eth0 2", "eth1 3", "docker0 1", "lo 1", "lo 1"}));
    EXPECT_EQ(table[3].address, kLocalhost);
    EXPECT_EQ(table[4].address, kHostLine);
}

struct ChoiceCase {
    std::string name;
    std::vector<std::uint32_t> resolved;
    InterfaceTable table;
    LocalAddressList expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalAddressChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LocalAddressChoice, TakesTheHostNameFirstAndTheInterfacesWhenItIsOnlyLoopback) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(chooseLocalAddresses(c.resolved, c.table), c.expected);
}

// Has to stay below the address constants it copies, since globals of one file are initialised in
// order of definition.
const InterfaceTable kTwoInterfaces = {row(kLan, "eth0"), row(kWan, "eth1"),
                                       row(kLocalhost, "lo", true)};

// Expected lists have four slots, with 0 in the unused ones. {kWan, kLan} stays in that order
// although the table has kLan first, so the resolver's order wins. When there is only loopback on
// both sides, the result is the name's kHostLine, not the table's kLocalhost. The case names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAddressChoice,
    ::testing::Values(
        ChoiceCase{"NameGivesRealAddresses", {kWan, kLan}, kTwoInterfaces, {kWan, kLan, 0, 0}},
        ChoiceCase{"SixAddressesFillFour",
                   {rawAddress(10, 0, 0, 1), rawAddress(10, 0, 0, 2), rawAddress(10, 0, 0, 3),
                    rawAddress(10, 0, 0, 4), rawAddress(10, 0, 0, 5), rawAddress(10, 0, 0, 6)},
                   kTwoInterfaces,
                   {rawAddress(10, 0, 0, 1), rawAddress(10, 0, 0, 2), rawAddress(10, 0, 0, 3),
                    rawAddress(10, 0, 0, 4)}},
        ChoiceCase{"RepeatsCountOnce", {kLan, kLan, kWan}, {}, {kLan, kWan, 0, 0}},
        ChoiceCase{
            "NameOnlyLoopbackTakesInterfaces", {kHostLine}, kTwoInterfaces, {kLan, kWan, 0, 0}},
        ChoiceCase{"NameUnresolvedTakesInterfaces", {}, kTwoInterfaces, {kLan, kWan, 0, 0}},
        ChoiceCase{"InterfacesBeyondFourAreLeftOut",
                   {},
                   {row(rawAddress(10, 0, 0, 1), "a"), row(rawAddress(10, 0, 0, 2), "b"),
                    row(rawAddress(10, 0, 0, 3), "c"), row(rawAddress(10, 0, 0, 4), "d"),
                    row(rawAddress(10, 0, 0, 5), "e")},
                   {rawAddress(10, 0, 0, 1), rawAddress(10, 0, 0, 2), rawAddress(10, 0, 0, 3),
                    rawAddress(10, 0, 0, 4)}},
        ChoiceCase{"OnlyLoopbackAnywhereKeepsTheName",
                   {kHostLine},
                   {row(kLocalhost, "lo", true)},
                   {kHostLine, 0, 0, 0}},
        ChoiceCase{"NothingAtAll", {}, {row(kLocalhost, "lo", true)}, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace av
