/*
 * Checks how chat lines reach the daily files in the Log folder. A line passes through
 * WriteChatLog, which takes only player chat, or through AppendChatLogLine, which takes whatever
 * it is given; both stamp it with the clock's local time and add it to the file of that day. The
 * folder comes from EnsureLogFolder, which has to run first.
 */
#include "chat/core/chat_log.h"
#include "chat/core/log_folder.h"

#include "tests/common/temp_folder.h"
#include "tests/support/time_zone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace av {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// 2008-01-15 23:59:59 in UTC; the tests run in UTC so local time is known.
constexpr std::int64_t kBeforeMidnight = 1200441599;

class ChatLog : public ::testing::Test {
protected:
    // Writing a line does not create the Log folder, so without this step each write in the tests
    // would fail.
    void SetUp() override { ASSERT_TRUE(EnsureLogFolder(dir_.path())); }

    fs::path logFile(const char* name) const { return dir_ / "Log" / name; }

    test::ScopedTimeZone zone_{"UTC0"}; // local time is UTC, so stamps are known
    TempFolder dir_;
    ManualClock clock_{kBeforeMidnight};
};

TEST_F(ChatLog, WritesOnlyPlayerChatAsStampedCrLfLines) {
    struct Case {
        std::string text;
        bool written;
    };
    // The first character decides: a lone "(" is logged, while a space in front of "(bob)" is
    // enough to keep the line out.
    const Case cases[] = {
        {"(bob)hi there", true}, {"()", true},       {"(", true},
        {"bob joined", false},   {" (bob)x", false}, {"", false},
    };
    std::string expected;
    for (const auto& c : cases) {
        EXPECT_EQ(WriteChatLog(dir_.path(), clock_, c.text), c.written) << c.text;
        if (c.written)
            expected += "[23:59:59] " + c.text + "\r\n";
    }
    EXPECT_EQ(readBytes(logFile("chat20080115.txt")), expected);
}

TEST_F(ChatLog, EachLineGoesToTheFileOfItsDay) {
    ASSERT_TRUE(WriteChatLog(dir_.path(), clock_, "(a)late"));
    // One second takes the clock from 23:59:59 on the 15th to 00:00:00 on the 16th, so the next
    // line belongs in a new file.
    clock_.advanceSeconds(1);
    ASSERT_TRUE(WriteChatLog(dir_.path(), clock_, "(a)early"));
    EXPECT_EQ(readBytes(logFile("chat20080115.txt")), "[23:59:59] (a)late\r\n");
    EXPECT_EQ(readBytes(logFile("chat20080116.txt")), "[00:00:00] (a)early\r\n");
    EXPECT_EQ(ChatLogPath(dir_.path(), kBeforeMidnight), logFile("chat20080115.txt"));
}

TEST_F(ChatLog, WindowLinesAreLoggedWhateverTheyBeginWith) {
    ASSERT_TRUE(AppendChatLogLine(dir_.path(), clock_, "alpha (bob)hi"));
    ASSERT_TRUE(AppendChatLogLine(dir_.path(), clock_, "(bob)again"));
    EXPECT_EQ(readBytes(logFile("chat20080115.txt")),
              "[23:59:59] alpha (bob)hi\r\n[23:59:59] (bob)again\r\n");
}

TEST_F(ChatLog, LineThatCannotBeWrittenIsLostQuietly) {
    TempFolder noLog;
    EXPECT_FALSE(WriteChatLog(noLog.path(), clock_, "(a)x"));
    EXPECT_FALSE(fs::exists(noLog / "Log"));
    // A time this large cannot be turned into a calendar date, so there is neither a stamp nor a
    // file name, and the call reports false.
    ManualClock unconvertible(INT64_MAX);
    EXPECT_FALSE(WriteChatLog(dir_.path(), unconvertible, "(a)x"));
}

TEST(EnsureLogFolder, CreatesTheFolderOrAcceptsWhatIsThere) {
    TempFolder dir;
    EXPECT_TRUE(EnsureLogFolder(dir.path()));
    EXPECT_TRUE(fs::is_directory(dir / "Log"));
    EXPECT_TRUE(EnsureLogFolder(dir.path())); // already there

    TempFolder withFile;
    writeBytes(withFile / "Log", "not a folder");
    EXPECT_TRUE(EnsureLogFolder(withFile.path())); // something of that name exists

    // Only the Log folder itself is created; a missing parent makes the call fail.
    EXPECT_FALSE(EnsureLogFolder(dir / "missing" / "deeper"));
    EXPECT_EQ(LogFolderPath(dir.path()), dir / "Log");
}

} // namespace
} // namespace av
