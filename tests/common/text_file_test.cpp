/*
 * Checks reading lines under a length cap, appending lines to a file, and the error log. String
 * streams serve where only the bytes matter, real files where opening, size or read errors do.
 * After next has returned a line, cut tells whether it was shortened and copyRest delivers its
 * remainder, both before the following call to next. When next returns false, failed separates a
 * read error from the normal end of the input. The log tests fix the clock and the time zone so
 * that whole lines can be compared.
 */
#include "common/clock.h"
#include "common/error_log.h"
#include "common/text_file.h"

#include "temp_folder.h"
#include "tests/support/linux_only.h"
#include "tests/support/time_zone.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace av {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// The defaulted comparison lets a test compare whole vectors, the text and the cut mark together.
struct ReadLine {
    std::string text;
    bool cut;
    bool operator==(const ReadLine&) const = default;
};

std::vector<ReadLine> readAll(LineReader& reader) {
    std::vector<ReadLine> lines;
    std::string line;
    // Bounded: a reader that never ends would fail here instead of hanging.
    for (int i = 0; i < 1000 && reader.next(line); ++i)
        lines.push_back({line, reader.cut()});
    return lines;
}

TEST(LineReader, SplitsLinesAndCutsAtTheCap) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string input;
        std::size_t cap;
        std::vector<ReadLine> expected;
    };
    // The cap counts text only, not the line end: "abc\r\n" fits a cap of 3 uncut. In "abc\rd" the
    // carriage return is not followed by a line feed, so it is a fourth character of text and the
    // line is cut. With a cap of 0 the mark still tells an empty line from a shortened one.
    const Case cases[] = {
        {"lf and crlf", "a\nb\r\nc\n", 10, {{"a", false}, {"b", false}, {"c", false}}},
        {"no final line end", "a\r\nlast", 10, {{"a", false}, {"last", false}}},
        {"empty input", "", 10, {}},
        {"empty lines", "\n\r\n\n", 10, {{"", false}, {"", false}, {"", false}}},
        {"only one cr dropped", "a\r\r\n", 10, {{"a\r", false}}},
        {"lone cr is text", "a\rb\nc\r", 10, {{"a\rb", false}, {"c\r", false}}},
        {"nul and high bytes kept", "a\0b\xff\n"s, 10, {{"a\0b\xff"s, false}}},
        {"exactly the cap", "abc\r\nxyz", 3, {{"abc", false}, {"xyz", false}}},
        {"one over the cap", "abcd\nxy\n", 3, {{"abc", true}, {"xy", false}}},
        {"cut before crlf", "abcdef\r\nxy", 3, {{"abc", true}, {"xy", false}}},
        {"cut last line", "ab\nabcdef", 3, {{"ab", false}, {"abc", true}}},
        {"cr at the cap", "abc\rd\ne", 3, {{"abc", true}, {"e", false}}},
        {"zero cap", "ab\n\ncd", 0, {{"", true}, {"", false}, {"", true}}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        LineReader reader(in, c.cap);
        EXPECT_EQ(readAll(reader), c.expected) << c.name;
    }
}

TEST(LineReader, HugeLineIsCutThenTheNextLineFollows) {
    TempFolder dir;
    const auto file = dir / "big.txt";
    const std::string huge(1024 * 1024, 'x');
    writeBytes(file, huge + "\r\nshort\r\n");
    LineReader reader(file, 256);
    ASSERT_TRUE(reader.isOpen());
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, std::string(256, 'x'));
    EXPECT_TRUE(reader.cut());
    // The capacity shows how much the string ever had to hold; collecting the full 1 MiB before
    // cutting would push it far above this limit.
    EXPECT_LE(line.capacity(), 1024u); // the rest of the line was never held
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "short");
    EXPECT_FALSE(reader.cut());
    EXPECT_FALSE(reader.next(line));
}

TEST(LineReader, CopyRestGivesTheWholeLine) {
    // The lone carriage return lies beyond the cap, so copyRest has to keep it while still
    // dropping the one that belongs to the line end.
    const std::string longLine = std::string(10000, 'a') + "\r" + std::string(5000, 'b');
    std::istringstream in(longLine + "\r\nnext");
    LineReader reader(in, 100);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    ASSERT_TRUE(reader.cut());
    std::ostringstream whole;
    whole << line;
    // The first 100 characters came from next, so the other 14901 of the 15001 must arrive here.
    reader.copyRest(whole);
    EXPECT_EQ(whole.str(), longLine);
    reader.copyRest(whole); // nothing left of that line
    EXPECT_EQ(whole.str(), longLine);
    // Reading goes on at the next line, with nothing of the copied one left over.
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "next");
}

TEST(LineReader, MissingFileReadsNothing) {
    TempFolder dir;
    LineReader reader(dir / "absent.txt", 100);
    EXPECT_FALSE(reader.isOpen());
    std::string line = "old";
    EXPECT_FALSE(reader.next(line));
    // A file that is not there counts as empty input and not as a read error; isOpen is what tells
    // the difference.
    EXPECT_FALSE(reader.failed());
}

TEST(LineReader, ReadErrorEndsTheInputAsAFailure) {
    AV_LINUX_ONLY("a folder that opens as a file (Windows refuses to open it)");
    TempFolder dir;
    LineReader reader(dir.path(), 100); // a folder opens but cannot be read
    std::string line;
    EXPECT_FALSE(reader.next(line));
    // The same false from next now means a failure, so a caller that needs the whole file has to
    // ask failed after the last line.
    EXPECT_TRUE(reader.failed());
}

TEST(AppendLine, CreatesAndAppendsWithCrLf) {
    TempFolder dir;
    const auto file = dir / "log.txt";
    EXPECT_TRUE(appendLine(file, "one"));
    // An empty line still adds its CRLF, which gives the blank line in the middle of the result.
    EXPECT_TRUE(appendLine(file, ""));
    EXPECT_TRUE(appendLine(file, "two"));
    EXPECT_EQ(readBytes(file), "one\r\n\r\ntwo\r\n");
}

TEST(AppendLine, FailsWhereNoFileCanBeMade) {
    TempFolder dir;
    EXPECT_FALSE(appendLine(dir / "missing-folder" / "log.txt", "x"));
    EXPECT_FALSE(appendLine(dir.path(), "x")); // a folder, not a file
}

class ErrorLogTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"UTC0"}; // local time is UTC, so stamps are known
    TempFolder dir_;
};

TEST_F(ErrorLogTest, WritesStampBlankMessageCrLf) {
    ManualClock clock(1203498303); // 2008-02-20 09:05:03
    // The log keeps using the clock after it is built: the second stamp is a minute later because
    // time is taken at each write.
    const ErrorLog log(dir_ / kErrorLogFileName, clock);
    log.write("Fail WSAStartup");
    clock.advanceSeconds(60);
    log.write("Error at start capture. Fail socket.");
    EXPECT_EQ(readBytes(dir_ / "MoniErrLog.txt"),
              "08/02/20 09:05:03 Fail WSAStartup\r\n"
              "08/02/20 09:06:03 Error at start capture. Fail socket.\r\n");
}

TEST_F(ErrorLogTest, UnwritableLogLosesTheLineQuietly) {
    ManualClock clock(1203498303);
    const ErrorLog log(dir_ / "no-such-folder" / kErrorLogFileName, clock);
    // The write has no result to check; it must return without throwing, and it must not create
    // the missing folder.
    log.write("Cannot get local IP address");
    EXPECT_FALSE(std::filesystem::exists(log.file()));
}

} // namespace
} // namespace av
