/*
 * Checks how Profile reads and writes settings, by putting exact bytes into a temporary folder and
 * comparing the values read back or the whole file afterwards. The read cases fix the rules for
 * matching names, trimming blanks and turning text into numbers. The write cases show that a
 * change keeps the other lines in their order, while line ends become CRLF. Refused and failed
 * writes must leave what was there untouched. A Profile must also notice changes made to its file
 * after it was built, so some tests change the file behind an existing object.
 */
#include "common/profile.h"

#include "temp_folder.h"
#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::string_literals;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Lines joined with the given line end.
std::string lines(std::initializer_list<std::string> items, const std::string& end = "\r\n") {
    // The line end follows each item, the last one included, so the text never stops in the middle
    // of a line.
    std::string s;
    for (const auto& item : items)
        s += item + end;
    return s;
}

// Built directly from the braces, the list keeps its backing array alive as long as itself, here
// the whole run. The order of the lines matters: the second [programdata] stands last so that its
// ExeType=3 and Late=1 can show that a repeated section is ignored.
const std::initializer_list<std::string> kSample = {
    "; settings",   "[ProgramData]",    "  FolderPath =  /games/aviora   ",
    "ExeType=2",    "Port=7915abc",     "Neg = -12",
    "Plus=+5",      "Junk=abc",         "Empty=",
    "Blank=   ",    "Huge=99999999999", "NegHuge=-99999999999",
    "Sign=-",       "Eq=a=b",           "junk line without equals",
    "[ position ]", "LEFT=40",          "[programdata]",
    "ExeType=3",    "Late=1",
};

TEST(Profile, ReadsValuesByTheRules) {
    // The default -999 is a number no sample line holds, so a result of 0 can only come from a key
    // that is present and not from a fallback.
    struct Case {
        const char* section;
        const char* key;
        int intValue;       // getInt with default -999
        std::string string; // getString with default "def"
    };
    // An absent key or an empty value gives the default, text without leading digits gives 0, and
    // a number outside the range of int stops at the nearer limit: 99999999999 reads as INT_MAX.
    // Getting the default from getInt does not mean the key is absent, since for "Empty" getString
    // still returns the empty text.
    const Case cases[] = {
        {"ProgramData", "ExeType", 2, "2"},
        {"PROGRAMDATA", "exetype", 2, "2"}, // names match in any case
        {" ProgramData ", " ExeType ", 2, "2"},
        {"ProgramData", "FolderPath", 0, "/games/aviora"}, // blanks trimmed
        {"ProgramData", "Port", 7915, "7915abc"},          // leading digits
        {"ProgramData", "Neg", -12, "-12"},
        {"ProgramData", "Plus", 5, "+5"},
        {"ProgramData", "Junk", 0, "abc"},  // present without digits: 0
        {"ProgramData", "Empty", -999, ""}, // present but empty: the default
        {"ProgramData", "Blank", -999, ""},
        {"ProgramData", "Huge", INT_MAX, "99999999999"},
        {"ProgramData", "NegHuge", INT_MIN, "-99999999999"},
        {"ProgramData", "Sign", 0, "-"},
        {"ProgramData", "Eq", 0, "a=b"},
        {"ProgramData", "Late", -999, "def"}, // only the first section of a name counts
        {"ProgramData", "Missing", -999, "def"},
        {"Position", "Left", 40, "40"},
        {"Nowhere", "Left", -999, "def"},
        {"settings", "x", -999, "def"},
        {"", "ExeType", -999, "def"},
        {"ProgramData", "", -999, "def"},
    };
    TempFolder dir;
    const auto file = dir / "Avmoni.ini";
    // The same table must hold for both line ends; a carriage return left on a line would show up
    // in the strings.
    for (const char* end : {"\r\n", "\n"}) {
        writeBytes(file, lines(kSample, end));
        const Profile profile(file);
        for (const auto& c : cases) {
            EXPECT_EQ(profile.getInt(c.section, c.key, -999), c.intValue)
                << c.section << "/" << c.key;
            EXPECT_EQ(profile.getString(c.section, c.key, "def"), c.string)
                << c.section << "/" << c.key;
        }
    }
}

TEST(Profile, MissingFileGivesDefaultsAndCreatesNothing) {
    TempFolder dir;
    const Profile profile(dir / "Avclnt.ini");
    EXPECT_EQ(profile.getInt("ProgramData", "Port", 7915), 7915);
    EXPECT_EQ(profile.getString("ProgramData", "PackFile", "Packlist.txt"), "Packlist.txt");
    EXPECT_FALSE(profile.getBinary("DialogData", "ListCtrl"));
    // Neither building the object nor reading through it may leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(profile.file()));
}

// A byte becomes two letters counted from 'A', the low four bits first: 0x3C has low part 12,
// giving 'M', and high part 3, giving 'D'. Letters therefore run from 'A' to 'P', and 0xFF is
// "PP".
TEST(Profile, BinaryLetterPairs) {
    const std::array<std::uint8_t, 1> one{0x3C};
    EXPECT_EQ(encodeProfileBinary(one), "MD");
    EXPECT_EQ(decodeProfileBinary("MD"), std::vector<std::uint8_t>{0x3C});
    EXPECT_EQ(decodeProfileBinary("AAPP"), (std::vector<std::uint8_t>{0x00, 0xFF}));
    // Empty text is a valid value of no bytes, which differs from the empty optional that bad text
    // gives.
    EXPECT_EQ(decodeProfileBinary(""), std::vector<std::uint8_t>{});
    // These fail for an odd length, a letter past 'P', lower case, a blank inside, and '@', the
    // character just before 'A'.
    for (const char* bad : {"MDA", "MQ", "md", "M D", "@A"}) {
        EXPECT_FALSE(decodeProfileBinary(bad)) << bad;
    }
    // The s suffix keeps the NUL, so the text has four characters. Its length is even, and only
    // the NUL itself can make it fail.
    EXPECT_FALSE(decodeProfileBinary("MD\0A"s));
}

TEST(Profile, BinaryRoundTripOfEveryByte) {
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    ASSERT_TRUE(profile.writeBinary("DialogData", "ListCtrl", all));
    EXPECT_EQ(profile.getBinary("dialogdata", "listctrl"), all);
    // Writing no bytes stores a key with an empty value, and reading it must give an empty vector
    // rather than report the key as absent.
    ASSERT_TRUE(profile.writeBinary("DialogData", "Empty", {}));
    EXPECT_EQ(profile.getBinary("DialogData", "Empty"), std::vector<std::uint8_t>{});
    ASSERT_TRUE(profile.writeString("DialogData", "Bad", "MDX"));
    EXPECT_FALSE(profile.getBinary("DialogData", "Bad"));
}

// A replaced line takes the caller's spelling of the key, so writing "X" over "x = 1" gives "X=9",
// while the section header stays as it was. A new key goes after the last line of its section that
// is not empty, which leaves the blank lines before the next header in place. A line holding only
// spaces is not empty in this sense, so the key lands below it. Where a section or key occurs
// twice, the first one changes, the same one that reading finds.
TEST(Profile, WriteKeepsEverythingElseInPlace) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"replace, keeping the rest", "; top\n[A]\nx = 1\ny=2\n[B]\nx=3\n", "a", "X", "9",
         "; top\r\n[A]\r\nX=9\r\ny=2\r\n[B]\r\nx=3\r\n"},
        {"add at the section's end, before blank lines", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A",
         "z", "5", "[A]\r\nx=1\r\nz=5\r\n\r\n[B]\r\ny=2\r\n"},
        {"add to the last section", "[A]\nx=1\n\n\n", "A", "y", "2",
         "[A]\r\nx=1\r\ny=2\r\n\r\n\r\n"},
        {"add to an empty section", "[A]\n[B]\n", "A", "y", "2", "[A]\r\ny=2\r\n[B]\r\n"},
        {"new section at the end", "[A]\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"empty file", "", "A", "x", "1", "[A]\r\nx=1\r\n"},
        {"first of duplicate sections and keys", "[A]\nx=1\nx=4\n[a]\nx=2\n", "A", "x", "7",
         "[A]\r\nx=7\r\nx=4\r\n[a]\r\nx=2\r\n"},
        {"junk bytes, unclosed header, lines without =",
         "\xff\0junk\n[bad\nno equals\n[A]\n;x=1\n=5\n"s, "A", "x", "1",
         "\xff\0junk\r\n[bad\r\nno equals\r\n[A]\r\n;x=1\r\n=5\r\nx=1\r\n"s},
        {"keys before any section stay outside it", "[A\nx=1\n", "A", "x", "2",
         "[A\r\nx=1\r\n[A]\r\nx=2\r\n"},
        {"lone cr stays in its line", "[A]\nv=a\rb\n", "A", "w", "1", "[A]\r\nv=a\rb\r\nw=1\r\n"},
        {"blank-only lines are content", "[A]\nx=1\n  \n[B]\n", "A", "y", "2",
         "[A]\r\nx=1\r\n  \r\ny=2\r\n[B]\r\n"},
        {"value written as is", "[A]\n", "A", "path", " /x y ", "[A]\r\npath= /x y \r\n"},
        {"empty value", "[A]\nx=1\n", "A", "x", "", "[A]\r\nx=\r\n"},
    };
    TempFolder dir;
    const auto file = dir / "settings.ini";
    for (const auto& c : cases) {
        writeBytes(file, c.before);
        Profile profile(file);
        ASSERT_TRUE(profile.writeString(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(readBytes(file), c.after) << c.name;
        // A value is written with its outer blanks but read without them. For " /x y " the first
        // other character is at 1 and the last at 4, so 4 characters are expected back: "/x y".
        const std::string_view value(c.value);
        const auto first = value.find_first_not_of(' ');
        // An empty value has no such character, and substr would throw if it were given npos as
        // its start.
        const std::string trimmed(
            first == std::string_view::npos
                ? std::string_view()
                : value.substr(first, value.find_last_not_of(' ') - first + 1));
        EXPECT_EQ(profile.getString(c.section, c.key, "def"), trimmed) << c.name;
    }
}

TEST(Profile, WritesBuildAFileFromNothing) {
    TempFolder dir;
    Profile profile(dir / "Avmoni.ini");
    ASSERT_TRUE(profile.writeString("ProgramData", "FolderPath", "/games/aviora"));
    ASSERT_TRUE(profile.writeInt("ProgramData", "ExeType", 1));
    ASSERT_TRUE(profile.writeInt("Position", "Left", -20));
    // Position is now the last section in the file, yet Port must join ProgramData further up.
    ASSERT_TRUE(profile.writeInt("ProgramData", "Port", 7915));
    // The header keeps its first spelling, while the key takes the new one and stays at its place
    // in the section.
    ASSERT_TRUE(profile.writeInt("programdata", "exetype", 3));
    EXPECT_EQ(readBytes(profile.file()), "[ProgramData]\r\n"
                                         "FolderPath=/games/aviora\r\n"
                                         "exetype=3\r\n"
                                         "Port=7915\r\n"
                                         "[Position]\r\n"
                                         "Left=-20\r\n");
    EXPECT_EQ(profile.getInt("ProgramData", "ExeType", 0), 3);
    EXPECT_EQ(profile.getInt("Position", "Left", 0), -20);
    // Only the settings file is left in the folder: no temporary files.
    int entries = 0;
    // A leftover file from saving would be counted here as a second entry.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Profile, TwoObjectsOnOneFileSeeEachOthersWrites) {
    TempFolder dir;
    // Both objects exist before the file does, so each later value must come from the file and not
    // from something remembered at construction.
    Profile a(dir / "Avclnt.ini");
    Profile b(dir / "Avclnt.ini");
    ASSERT_TRUE(a.writeInt("DialogData", "Left", 5));
    EXPECT_EQ(b.getInt("DialogData", "Left", 100), 5);
    ASSERT_TRUE(b.writeInt("DialogData", "Left", 6));
    ASSERT_TRUE(b.writeString("Sound", "OverG", "x.wav"));
    EXPECT_EQ(a.getInt("DialogData", "Left", 100), 6);
    EXPECT_EQ(a.getString("Sound", "OverG", ""), "x.wav");
}

TEST(Profile, RefusesWhatCannotBeStoredOnOneLine) {
    struct Case {
        std::string section;
        std::string key;
        std::string value;
    };
    // Each of these would read back as something else: ']' ends a header early, '=' ends a key
    // early, and a key starting with '[' or ';' looks like a header or a comment. The value
    // "v\r\nx=1" would add a second setting. Names that are empty or only blanks are refused as
    // well.
    const Case cases[] = {
        {"", "k", "v"},     {"  ", "k", "v"},       {"A", "", "v"},       {"A]", "k", "v"},
        {"A\nB", "k", "v"}, {"A", "k=1", "v"},      {"A", "k\rj", "v"},   {"A", "[k", "v"},
        {"A", ";k", "v"},   {"A", "k", "v\r\nx=1"}, {"A", "k", "line\n"},
    };
    TempFolder dir;
    const auto file = dir / "settings.ini";
    const std::string before = "[A]\r\nk=old\r\n";
    writeBytes(file, before);
    Profile profile(file);
    for (const auto& c : cases) {
        EXPECT_FALSE(profile.writeString(c.section, c.key, c.value)) << c.section << "/" << c.key;
        // The key k exists in this file, so a refused write that still went through in part would
        // show as a changed line.
        EXPECT_EQ(readBytes(file), before);
    }
}

TEST(Profile, FailedWritesLoseNothing) {
    TempFolder dir;
    // A folder where the file should be: nothing can replace it.
    std::filesystem::create_directory(dir / "Avmoni.ini");
    // Reading a folder gives the default, just as a missing file does; the write has to report
    // failure and leave the folder standing.
    Profile blocked(dir / "Avmoni.ini");
    EXPECT_FALSE(blocked.writeInt("A", "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(blocked.file()));
    EXPECT_EQ(blocked.getInt("A", "x", 9), 9);
    // A folder that does not exist.
    Profile nowhere(dir / "missing" / "Avmoni.ini");
    // A write creates the file when needed, but not the folder it belongs in.
    EXPECT_FALSE(nowhere.writeInt("A", "x", 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(Profile, WritesThroughALinkKeepTheLink) {
    AV_LINUX_ONLY("symbolic links, which Windows lets only privileged users make");
    TempFolder dir;
    writeBytes(dir / "real.ini", "[A]\r\nx=1\r\n");
    // The target is relative, so it is looked up from the folder that holds the link.
    std::filesystem::create_symlink("real.ini", dir / "link.ini");
    Profile profile(dir / "link.ini");
    ASSERT_TRUE(profile.writeInt("A", "y", 2));
    // Replacing the path itself would turn the link into a plain file and leave real.ini with its
    // old content, so both are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readBytes(dir / "real.ini"), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST(Profile, LongLinesAreReadCutButRewrittenWhole) {
    TempFolder dir;
    const auto file = dir / "settings.ini";
    // Both long lines exceed the cap, so a rewrite built from the cut lines used for reading would
    // shorten the file.
    const std::string junk(3 * Profile::kMaxLineLength, '#');
    const std::string longValue(2 * Profile::kMaxLineLength, 'v');
    writeBytes(file, "[A]\n" + junk + "\nLong=" + longValue + "\nx=1\n[B]\nx=" + longValue + "\n");
    Profile profile(file);
    // A line is read up to the cap: the key and the start of its value.
    EXPECT_EQ(profile.getString("A", "Long", ""), longValue.substr(0, Profile::kMaxLineLength - 5));
    EXPECT_EQ(profile.getInt("A", "x", 0), 1);
    ASSERT_TRUE(profile.writeInt("A", "y", 2));
    ASSERT_TRUE(profile.writeInt("B", "x", 3)); // replacing a long line drops it all
    EXPECT_EQ(readBytes(file),
              "[A]\r\n" + junk + "\r\nLong=" + longValue + "\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n");
}

TEST(Profile, LargeFileKeepsEveryLine) {
    TempFolder dir;
    const auto file = dir / "settings.ini";
    std::string content;
    // Only 100 names are used for 100000 sections, so each name comes back 1000 times. Writing to
    // a new section must not merge or drop the repeated ones.
    for (int i = 0; i < 100000; ++i)
        content += "[S" + std::to_string(i % 100) + "]\r\nKey" + std::to_string(i) + "=" +
                   std::to_string(i) + "\r\n";
    writeBytes(file, content);
    Profile profile(file);
    ASSERT_TRUE(profile.writeInt("New", "k", 1));
    EXPECT_EQ(readBytes(file), content + "[New]\r\nk=1\r\n");
    // Key7 is in the first [S7]. Key107 is in the second, since 107 % 100 is also 7, and is
    // therefore not found.
    EXPECT_EQ(profile.getInt("S7", "Key7", 0), 7);
    EXPECT_EQ(profile.getInt("S7", "Key107", 0), 0); // in a later section of the same name
}

TEST(Profile, AFileBeyondTheSizeBoundIsUnreadableAndLeftAlone) {
    TempFolder dir;
    const auto file = dir / "settings.ini";
    // Well-formed settings, then comment lines past the bound.
    std::string content = "[A]\r\nx=1\r\n";
    const std::string comment = "; " + std::string(1000, 'c') + "\r\n";
    // The loop stops with the first comment line that passes the bound, so taking that one line
    // away brings the size back within it.
    while (content.size() <= Profile::kMaxFileSize)
        content += comment;
    writeBytes(file, content);
    Profile profile(file);
    EXPECT_TRUE(profile.unreadable());
    EXPECT_EQ(profile.getInt("A", "x", 9), 9);
    // A write puts the whole file together again from what was read, so with an unreadable file it
    // must refuse or the settings would be lost.
    EXPECT_FALSE(profile.writeInt("A", "y", 2));
    EXPECT_EQ(readBytes(file), content);

    // One line less is within the bound and read as usual.
    content.resize(content.size() - comment.size());
    ASSERT_LE(content.size(), Profile::kMaxFileSize);
    writeBytes(file, content);
    // The same object is asked again after the file shrank, so the answer must follow the file's
    // present state.
    EXPECT_FALSE(profile.unreadable());
    EXPECT_EQ(profile.getInt("A", "x", 9), 1);
}

// A missing file is not unreadable: it stands for default settings and may be created by a write.
// Only a path that exists but gives no content counts, here a folder.
TEST(Profile, UnreadableSaysWhetherTheFileIsThereButCannotBeRead) {
    TempFolder dir;
    EXPECT_FALSE(Profile(dir / "missing.ini").unreadable());
    writeBytes(dir / "ok.ini", "[A]\r\nx=1\r\n");
    EXPECT_FALSE(Profile(dir / "ok.ini").unreadable());
    writeBytes(dir / "junk.ini", "\xff\x01junk"s);
    EXPECT_FALSE(Profile(dir / "junk.ini").unreadable()); // read as lines that mean nothing
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_TRUE(Profile(dir / "folder.ini").unreadable());
}

} // namespace
} // namespace av
