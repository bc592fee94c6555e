/*
 * Checks the text form of the deny list at three levels: a single line, a stream of lines and a
 * whole file on disk. Reading is lenient about blanks, line ends and missing fields, while writing
 * has one fixed form, tab-separated fields ended by CRLF, so loading a saved file must give the
 * same entries back. Entries hold text and not numbers, and reading does not judge whether an
 * address makes sense. The tests that need a file work in a temporary folder of their own.
 */
#include "server_monitor/denylist/core/deny_list_file.h"

#include "tests/common/temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::string_literals;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

TEST(DenyListFile, SplitsALineIntoAddressMaskAndComment) {
    struct Case {
        std::string line;
        std::optional<DenyEntry> want;
    };
    // A run of blanks or tabs ends the address and the mask alike. A CR at the end is trimmed like
    // a blank, which is what lets lines of CRLF files through.
    const Case cases[] = {
        {"10.0.0.0\t255.0.0.0\tlan", DenyEntry{"10.0.0.0", "255.0.0.0", "lan"}},
        {"192.168.1.20", DenyEntry{"192.168.1.20", "255.255.255.255", ""}},
        {"192.168.1.20 \t ", DenyEntry{"192.168.1.20", "255.255.255.255", ""}},
        {"1.2.3.4 255.255.255.0", DenyEntry{"1.2.3.4", "255.255.255.0", ""}},
        {"1.2.3.4\t255.255.255.255\t", DenyEntry{"1.2.3.4", "255.255.255.255", ""}},
        // The comment is the rest of the line, inner blanks and tabs kept, ends trimmed.
        {"1.2.3.4\t255.255.255.255\ttwo words",
         DenyEntry{"1.2.3.4", "255.255.255.255", "two words"}},
        {"  1.2.3.4   255.255.255.255   a\tb  c  ",
         DenyEntry{"1.2.3.4", "255.255.255.255", "a\tb  c"}},
        {"1.2.3.4\t255.255.255.255\tname\r", DenyEntry{"1.2.3.4", "255.255.255.255", "name"}},
        // Bytes are kept as they are (a Shift-JIS user name here).
        {"1.2.3.4\t255.255.255.255\t\x83\x70\x83\x43",
         DenyEntry{"1.2.3.4", "255.255.255.255", "\x83\x70\x83\x43"}},
        {"", std::nullopt},
        {" \t \r", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDenyLine(c.line), c.want) << c.line;
    }
}

TEST(DenyListFile, ReadsLfAndCrLfFilesAndSkipsEmptyLines) {
    const std::vector<DenyEntry> want = {{"10.0.0.0", "255.0.0.0", "lan"},
                                         {"192.168.1.20", "255.255.255.255", ""}};
    for (const char* end : {"\n", "\r\n"}) {
        // Between the two entries stand an empty line and one of two blanks. Neither may give an
        // entry, whichever line end is in use.
        std::istringstream in("10.0.0.0\t255.0.0.0\tlan"s + end + end + "  " + end +
                              "192.168.1.20"); // the last line lacks its end
        EXPECT_EQ(readDenyList(in), want);
    }
}

TEST(DenyListFile, CutsLinesAt255BytesAndGoesOn) {
    const std::string comment(400, 'c');
    // The address, the mask and their two tabs take 7 + 1 + 15 + 1 = 24 bytes, which leaves 255 -
    // 24 = 231 of the 400 comment bytes.
    std::istringstream in("1.2.3.4\t255.255.255.255\t" + comment + "\r\n5.6.7.8\r\n" +
                          std::string(100000, 'x') + "\n9.9.9.9\n");
    const auto entries = readDenyList(in);
    // The rest of a cut line is dropped and not read as a further line. Otherwise the 100000 bytes
    // of x alone would give hundreds of entries.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].comment, comment.substr(0, 255 - 24));
    EXPECT_EQ(entries[1], (DenyEntry{"5.6.7.8", "255.255.255.255", ""}));
    // There is no blank within the first 255 bytes, so all of them become the address.
    EXPECT_EQ(entries[2].address, std::string(255, 'x'));
    EXPECT_EQ(entries[3].address, "9.9.9.9");
}

TEST(DenyListFile, WritesTabSeparatedCrLfLines) {
    TempFolder dir;
    const auto file = dir / "ipfilter.txt";
    const std::vector<DenyEntry> entries = {
        {"10.0.0.0", "255.0.0.0", "lan"},
        {"192.168.1.20", "255.255.255.255", ""},
        {"1.2.3.4", "255.255.255.255", "two words"},
    };
    ASSERT_TRUE(saveDenyListFile(file, entries));
    // The tab before an empty comment is written too, so each line has its three fields.
    EXPECT_EQ(readBytes(file), "10.0.0.0\t255.0.0.0\tlan\r\n"
                               "192.168.1.20\t255.255.255.255\t\r\n"
                               "1.2.3.4\t255.255.255.255\ttwo words\r\n");
    // The flag starts as false, so a true afterwards must come from the load.
    bool complete = false;
    EXPECT_EQ(loadDenyListFile(file, &complete), entries);
    EXPECT_TRUE(complete);

    // Saving again replaces the whole file; an empty list leaves an empty file.
    ASSERT_TRUE(saveDenyListFile(file, {}));
    EXPECT_EQ(readBytes(file), "");
    // After a save, no temporary file may be left beside the list.
    EXPECT_FALSE(std::filesystem::exists(dir / "ipfilter.txt.tmp"));
}

TEST(DenyListFile, LineBreaksInsideAFieldCannotAddEntries) {
    // A user name is game bytes and may hold anything; it must never become a second line.
    TempFolder dir;
    const auto file = dir / "ipfilter.txt";
    const std::vector<DenyEntry> entries = {
        {"1.2.3.4", "255.255.255.255", "a\r\n0.0.0.0\t0.0.0.0"}};
    ASSERT_TRUE(saveDenyListFile(file, entries));
    // CR and LF each become one blank, hence the two blanks after the a. The tab may stay, because
    // a comment runs to the end of its line and can hold tabs.
    EXPECT_EQ(readBytes(file), "1.2.3.4\t255.255.255.255\ta  0.0.0.0\t0.0.0.0\r\n");
    const auto back = loadDenyListFile(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].comment, "a  0.0.0.0\t0.0.0.0");
}

TEST(DenyListFile, MissingFileAndUnwritableFolder) {
    TempFolder dir;
    // A missing file gives no list, which the caller can tell from the empty list of an empty
    // file.
    EXPECT_FALSE(loadDenyListFile(dir / "ipfilter.txt"));
    const std::vector<DenyEntry> one = {{"1.2.3.4", "255.255.255.255", ""}};
    // Saving does not make the missing folder; it reports the failure through its result.
    EXPECT_FALSE(saveDenyListFile(dir / "missing" / "ipfilter.txt", one));
}

TEST(DenyListFile, SaveWritesThroughASymbolicLink) {
    AV_LINUX_ONLY("symbolic links, which Windows lets only privileged users make");
    TempFolder dir;
    writeBytes(dir / "real.txt", "old\r\n");
    // The list is reached through a link to a file of another name. A save that put a new file in
    // place of the link would leave real.txt with its old content, so both the link and its target
    // are checked.
    std::filesystem::create_symlink(dir / "real.txt", dir / "ipfilter.txt");
    const std::vector<DenyEntry> one = {{"1.2.3.4", "255.255.255.255", "x"}};
    ASSERT_TRUE(saveDenyListFile(dir / "ipfilter.txt", one));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "ipfilter.txt"));
    EXPECT_EQ(readBytes(dir / "real.txt"), "1.2.3.4\t255.255.255.255\tx\r\n");
}

} // namespace
} // namespace av
