// What the deny list's firewall asks of the Windows Filtering Platform: a dynamic session,
// one block filter per direction at the transport layers with the far end's address and mask,
// the local address, protocol and ports as conditions, its weight, and deletion by id.

#include "server_monitor/denylist/windows/wfp_packet_filter.h"
#include "server_monitor/denylist/windows/wfp_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

// One condition of a filter, flattened to plain numbers. The platform's structure holds an address
// and mask behind a pointer, so the engine copies them out while the call runs, and the tests can
// compare conditions by value afterwards. The mask stays 0 for every type but FWP_V4_ADDR_MASK.
struct Condition {
    GUID field;
    FWP_DATA_TYPE type;
    std::uint32_t value; // the number, or the address of an address and mask
    std::uint32_t mask;
    bool operator==(const Condition& o) const {
        return IsEqualGUID(field, o.field) && type == o.type && value == o.value && mask == o.mask;
    }
};

// What one addFilter call asked for. The weight is read as the 8-bit member of a union, so it
// means something only when weightType is FWP_UINT8; a test has to check both.
struct Asked {
    GUID layer;
    FWP_ACTION_TYPE action;
    FWP_DATA_TYPE weightType;
    int weight;
    // In the order the filter listed them. Vector equality compares element by element, so the
    // expectations below fix the order of the conditions as well as their content.
    std::vector<Condition> conditions;
};

// Takes the platform's place: it answers with the results a test has set and keeps a copy of each
// request. It never checks a request against earlier ones; deleteFilter, for one, succeeds for an
// id that was never given out.
class RecordingEngine final : public WfpEngine {
public:
    DWORD open(const FWPM_SESSION0& session) override {
        ++opens;
        // Kept even when openResult is a failure, as is the count of attempts.
        sessionFlags = session.flags;
        return openResult;
    }
    // Records the filter first and decides afterwards, so a refused filter is in added too. On
    // refusal neither id nor nextId is touched, and the next accepted filter gets the number the
    // refused one would have had.
    DWORD addFilter(const FWPM_FILTER0& filter, std::uint64_t& id) override {
        Asked asked{filter.layerKey, filter.action.type, filter.weight.type, filter.weight.uint8,
                    {}};
        for (UINT32 i = 0; i < filter.numFilterConditions; ++i) {
            const FWPM_FILTER_CONDITION0& c = filter.filterCondition[i];
            EXPECT_EQ(c.matchType, FWP_MATCH_EQUAL);
            Condition recorded{c.fieldKey, c.conditionValue.type, 0, 0};
            // The value is a union and its type says which member may be read. A type not listed
            // here fails the test without stopping it, and the condition is recorded with the
            // value 0.
            switch (c.conditionValue.type) {
            case FWP_V4_ADDR_MASK:
                recorded.value = c.conditionValue.v4AddrMask->addr;
                recorded.mask = c.conditionValue.v4AddrMask->mask;
                break;
            case FWP_UINT32: recorded.value = c.conditionValue.uint32; break;
            case FWP_UINT16: recorded.value = c.conditionValue.uint16; break;
            case FWP_UINT8: recorded.value = c.conditionValue.uint8; break;
            default: ADD_FAILURE() << "condition type " << c.conditionValue.type;
            }
            asked.conditions.push_back(recorded);
        }
        added.push_back(asked);
        // The current filter is already counted in added, so failAddsFrom is the number of adds
        // that succeed. With 1, the first add compares 1 > 1 and passes, the second compares 2 > 1
        // and is refused. Negative means no refusals.
        if (failAddsFrom >= 0 && static_cast<int>(added.size()) > failAddsFrom)
            return ERROR_ACCESS_DENIED;
        id = nextId++;
        return ERROR_SUCCESS;
    }
    DWORD deleteFilter(std::uint64_t id) override {
        deleted.push_back(id);
        return ERROR_SUCCESS;
    }
    void close() override { ++closes; }

    DWORD openResult = ERROR_SUCCESS;
    int failAddsFrom = -1;
    int opens = 0;
    int closes = 0;
    UINT32 sessionFlags = 0;
    // Ids count up from 100 over accepted filters, so a test can name the ids it expects to see
    // deleted.
    std::uint64_t nextId = 100;
    std::vector<Asked> added;
    // In the order of the calls, which the removal tests rely on.
    std::vector<std::uint64_t> deleted;
};

// An address as a number with its first part in the top byte: host(10, 1, 0, 0) is 0x0A010000.
// Each part becomes unsigned before the shift, since 192 shifted by 24 would reach the sign bit of
// an int.
constexpr std::uint32_t host(int a, int b, int c, int d) {
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) |
           std::uint32_t(d);
}

// The far end's condition, which carries a mask even for a single host (0xffffffff).
Condition remote(std::uint32_t address, std::uint32_t mask) {
    return {kConditionIpRemoteAddress, FWP_V4_ADDR_MASK, address, mask};
}
// The local address is matched as one plain number without a mask, and the 0 here equals what the
// engine records for types that have none.
Condition local(std::uint32_t address) {
    return {kConditionIpLocalAddress, FWP_UINT32, address, 0};
}

class WfpFilterTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the engine is moved into the filter, because owned is empty
    // after the move. The filter's complaints arrive through the callback and are collected in
    // problems.
    WfpFilterTest() {
        auto owned = std::make_unique<RecordingEngine>();
        engine = owned.get();
        filter = std::make_unique<WfpPacketFilter>(
            std::move(owned), [this](std::string_view line) { problems.emplace_back(line); });
    }
    // Owned by filter, so it is valid only as long as that is.
    RecordingEngine* engine;
    // Declared before filter and therefore destroyed after it, so the callback has a live vector
    // for as long as the filter exists.
    std::vector<std::string> problems;
    std::unique_ptr<WfpPacketFilter> filter;
};

TEST_F(WfpFilterTest, AnEntryBlocksInboundPacketsFromItsNetworkToTheLocalAddress) {
    EXPECT_EQ(filter->addFilter("192.168.1.5", kFilterInput, "10.1.2.3", "255.255.0.0", "0.0.0.0",
                                "0.0.0.0", 0, 0, 0),
              kFilterOk);
    EXPECT_EQ(engine->opens, 1);
    // Windows removes the filters of a dynamic session when the session ends, so no block outlives
    // the program that asked for it.
    EXPECT_EQ(engine->sessionFlags, kSessionFlagDynamic);
    ASSERT_EQ(engine->added.size(), 1u);
    const Asked& asked = engine->added[0];
    EXPECT_TRUE(IsEqualGUID(asked.layer, kLayerInboundTransportV4));
    EXPECT_EQ(asked.action, static_cast<FWP_ACTION_TYPE>(FWP_ACTION_BLOCK));
    EXPECT_EQ(asked.weightType, FWP_UINT8);
    // An 8-bit weight ranges from 0 to 15, so this is the highest one.
    EXPECT_EQ(asked.weight, 15);
    // The source is taken with its mask applied, as the deny list's rules are.
    EXPECT_EQ(asked.conditions, (std::vector<Condition>{remote(host(10, 1, 0, 0),
                                                               host(255, 255, 0, 0)),
                                                        local(host(192, 168, 1, 5))}));
    EXPECT_TRUE(problems.empty());
}

// The first part runs a table over one filter object, the rest checks the exact conditions for one
// outbound entry and for one with ports.
TEST_F(WfpFilterTest, DirectionsProtocolAndPortsBecomeLayersAndConditions) {
    struct Case {
        int direction;
        std::uint16_t sourcePort, destinationPort;
        std::uint8_t protocol;
        std::vector<GUID> layers;
        std::size_t conditions; // of the first filter
    };
    // Far address and local address make 2 conditions. Protocol 6 and destination port 7915 add
    // two more for 4, and source port 1234 makes 5. A port or protocol of 0 adds none, and neither
    // does the destination address of an inbound entry.
    const std::vector<Case> cases{
        {kFilterOutput, 0, 0, 0, {kLayerOutboundTransportV4}, 2},
        {kFilterBothDirections, 0, 0, 0, {kLayerInboundTransportV4, kLayerOutboundTransportV4}, 2},
        {kFilterInput, 0, 7915, 6, {kLayerInboundTransportV4}, 4},
        {kFilterInput, 1234, 7915, 6, {kLayerInboundTransportV4}, 5},
    };
    for (const Case& c : cases) {
        // The same filter object serves each case, so only this case's requests may be left for
        // the checks by index.
        engine->added.clear();
        EXPECT_EQ(filter->addFilter("192.168.1.5", c.direction, "10.0.0.1", "255.255.255.255",
                                    "172.16.0.9", "255.255.255.255", c.sourcePort,
                                    c.destinationPort, c.protocol),
                  kFilterOk);
        // Must stop the test on a mismatch, as the loop and the line after it index into added.
        ASSERT_EQ(engine->added.size(), c.layers.size());
        for (std::size_t i = 0; i < c.layers.size(); ++i)
            EXPECT_TRUE(IsEqualGUID(engine->added[i].layer, c.layers[i])) << i;
        EXPECT_EQ(engine->added[0].conditions.size(), c.conditions);
    }
    // Outbound, the far end is the destination.
    engine->added.clear();
    filter->addFilter("0.0.0.0", kFilterOutput, "10.0.0.1", "255.255.255.255", "172.16.0.9",
                      "255.255.255.255", 0, 0, 0);
    ASSERT_EQ(engine->added.size(), 1u);
    EXPECT_EQ(engine->added[0].conditions,
              (std::vector<Condition>{remote(host(172, 16, 0, 9), 0xffffffffu)}))
        << "no local condition for 0.0.0.0";
    // A port pair: inbound, the far port is the source's and the local one the destination's.
    engine->added.clear();
    filter->addFilter("192.168.1.5", kFilterInput, "10.0.0.1", "255.255.255.255", "0.0.0.0",
                      "0.0.0.0", 1234, 7915, 6);
    EXPECT_EQ(engine->added[0].conditions,
              (std::vector<Condition>{remote(host(10, 0, 0, 1), 0xffffffffu),
                                      local(host(192, 168, 1, 5)),
                                      {kConditionIpProtocol, FWP_UINT8, 6, 0},
                                      {kConditionIpLocalPort, FWP_UINT16, 7915, 0},
                                      {kConditionIpRemotePort, FWP_UINT16, 1234, 0}}));
    // Six entries have been added by now, four from the table and two after it, over a single
    // open.
    EXPECT_EQ(engine->opens, 1) << "one session for the run";
}

// An entry is found again by the same arguments it was added with. The first entry has filter 100,
// the second covers both directions and so has 101 and 102.
TEST_F(WfpFilterTest, RemovalDeletesExactlyTheFiltersOfThatEntry) {
    filter->addFilter("192.168.1.5", kFilterInput, "10.0.0.1", "255.255.255.255", "0.0.0.0",
                      "0.0.0.0", 0, 0, 0);
    filter->addFilter("192.168.1.5", kFilterBothDirections, "10.0.0.2", "255.255.255.255",
                      "0.0.0.0", "0.0.0.0", 0, 0, 0);
    EXPECT_EQ(filter->removeFilter("192.168.1.5", kFilterBothDirections, "10.0.0.2",
                                   "255.255.255.255", "0.0.0.0", "0.0.0.0", 0, 0, 0),
              kFilterOk);
    EXPECT_EQ(engine->deleted, (std::vector<std::uint64_t>{101, 102}));
    // Never added, or already removed: nothing to delete.
    EXPECT_EQ(filter->removeFilter("192.168.1.5", kFilterBothDirections, "10.0.0.2",
                                   "255.255.255.255", "0.0.0.0", "0.0.0.0", 0, 0, 0),
              kFilterFailed);
    // Differs from the first entry in the local address alone, which is enough not to match it.
    EXPECT_EQ(filter->removeFilter("192.168.1.6", kFilterInput, "10.0.0.1", "255.255.255.255",
                                   "0.0.0.0", "0.0.0.0", 0, 0, 0),
              kFilterFailed);
    filter->removeAll();
    // removeAll deletes just the remaining 100; 101 and 102 went with their entry and are not
    // deleted a second time.
    EXPECT_EQ(engine->deleted, (std::vector<std::uint64_t>{101, 102, 100}));
    EXPECT_TRUE(filter->removeStale());
}

// An entry for both directions needs two filters. The inbound or outbound one added first gets id
// 100, the other is refused, and the call deletes 100 again before it reports failure, so no entry
// is left blocking in one direction only.
TEST_F(WfpFilterTest, AFilterHalfAddedIsTakenBack) {
    engine->failAddsFrom = 1;
    EXPECT_EQ(filter->addFilter("192.168.1.5", kFilterBothDirections, "10.0.0.2",
                                "255.255.255.255", "0.0.0.0", "0.0.0.0", 0, 0, 0),
              kFilterFailed);
    EXPECT_EQ(engine->deleted, (std::vector<std::uint64_t>{100}));
}

// A failed open is not remembered as final: each call opens again and asks for no filter, while
// the message is reported the first time only.
TEST_F(WfpFilterTest, WithoutThePlatformEveryFilterFailsAndTheFirstSaysWhy) {
    engine->openResult = 1764;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(filter->addFilter("192.168.1.5", kFilterInput, "10.0.0.1", "255.0.0.0",
                                    "0.0.0.0", "0.0.0.0", 0, 0, 0),
                  kFilterFailed);
    EXPECT_EQ(engine->opens, 3) << "each filter tries again";
    EXPECT_TRUE(engine->added.empty());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "The Windows Filtering Platform could not be opened (error 1764): "
                            "the deny list is not in force."}));
}

} // namespace
} // namespace av
