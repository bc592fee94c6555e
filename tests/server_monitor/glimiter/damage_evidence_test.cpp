/*
 * Checks the text record of damage that is kept as one file per local day. The evidence object
 * learns user names from the payloads of added objects, forgets them on removal, and looks the
 * name up by id when a damage is written, so an object has to be added before its damage for the
 * name to appear. A manual clock sets the time in each line and picks the file.
 */
#include "server_monitor/glimiter/core/damage_evidence.h"

#include "protocol/core/messages.h"
#include "tests/common/local_epoch.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace av::test {
namespace {

// DamageEvidence takes payloads, while the write functions return whole frames, so this many bytes
// are cut from the front.
constexpr std::size_t kFrameHeader = 8;

std::vector<std::uint8_t> payloadOf(const FrameBytes& frame) {
    return {frame.begin() + kFrameHeader, frame.end()};
}

std::vector<std::uint8_t> added(std::uint32_t id, std::string_view user, std::uint16_t kind = 0) {
    AddObject add;
    add.kind = kind;
    add.objectId = id;
    add.userName = UserName(user);
    return payloadOf(writeAddObject(add));
}

// Binary mode keeps each CR LF as it is in the file, so the line ends are compared too.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DamageEvidenceTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Two seconds before midnight, so that an advance of three gives 00:00:01 on the next day.
    ManualClock clock{localEpoch(2008, 2, 20, 23, 59, 58)};
    DamageEvidence evidence{folder.path(), clock};
};

TEST_F(DamageEvidenceTest, WritesEachDamageWithUserGLimitsAndTimeInTheDaysFileCrLf) {
    evidence.objectAdded(added(7, "hot"));
    evidence.objectAdded(added(8, "ground", 1)); // not an aircraft
    const GLimits limits{7.5, -3};
    ASSERT_TRUE(evidence.write({7, 8.25, limits, 1000, 1}));
    // Object 8 is of kind 1, so its user column stays empty, and a missing G is written as a dash.
    ASSERT_TRUE(evidence.write({8, std::nullopt, limits, 0, 32767}));
    clock.advanceSeconds(3); // past midnight: the next day's file
    ASSERT_TRUE(evidence.write({7, -3.5, limits, 1000, 2}));

    EXPECT_EQ(readAll(folder.path() / "glimit20080220.txt"),
              "08/02/20 23:59:58\thot\t7\tG=8.25\tMax=7.5\tMin=-3\tInterval=1000\tDamage=1\r\n"
              "08/02/20 23:59:58\t\t8\tG=-\tMax=7.5\tMin=-3\tInterval=0\tDamage=32767\r\n");
    EXPECT_EQ(readAll(folder.path() / "glimit20080221.txt"),
              "08/02/21 00:00:01\thot\t7\tG=-3.50\tMax=7.5\tMin=-3\tInterval=1000\tDamage=2\r\n");
}

TEST_F(DamageEvidenceTest, ForgetsRemovedObjectsAndIgnoresShortPayloads) {
    evidence.objectAdded(added(7, "hot"));
    const std::vector<std::uint8_t> shortPayload{1, 2};
    // Two bytes cannot hold an object id, and the name already known for 7 must survive both
    // calls.
    evidence.objectAdded(shortPayload);
    evidence.objectRemoved(shortPayload);
    EXPECT_EQ(evidence.userOf(7), "hot");
    evidence.objectRemoved(payloadOf(writeRemoveObject({7})));
    EXPECT_EQ(evidence.userOf(7), "");
}

TEST_F(DamageEvidenceTest, NameTableStaysBounded) {
    // Adds ten ids more than the table holds; the newest must still be known and id 0 must not.
    for (std::uint32_t id = 0; id < kEvidenceUserLimit + 10; ++id)
        evidence.objectAdded(added(id, "u"));
    EXPECT_EQ(evidence.userOf(kEvidenceUserLimit + 9), "u");
    EXPECT_EQ(evidence.userOf(0), "") << "the oldest ids make room";
}

TEST_F(DamageEvidenceTest, MissingFolderIsAFailureNotACrash) {
    // The constructor accepts a folder that does not exist, and the failure shows in the result of
    // write().
    DamageEvidence nowhere(folder.path() / "no" / "such", clock);
    EXPECT_FALSE(nowhere.write({1, 9.0, {7, 0}, 1, 1}));
}

} // namespace
} // namespace av::test
