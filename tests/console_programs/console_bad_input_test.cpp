// Avmoni --headless and Avclnt --headless against bad input from outside: command lines they
// do not know and capture files they cannot read, or that break off. Each ends with status 2
// and says why in one line on standard error; a bad command line adds the usage.

#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/pcap/pcap_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace av::test {
namespace {

struct Program {
    const char* name;
    const char* binary;
};

// The binary paths are macros that have to be defined before this point.
const Program kPrograms[] = {{"Avmoni", AVMONI_BINARY}, {"Avclnt", AVCLNT_BINARY}};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

struct ProgramRun {
    // Stays -1 when runChild yields no status, so such a run cannot pass for status 0 or 2.
    int status = -1;
    std::string out;
    std::string err;
};

// The program in a working folder of its own (no settings: the defaults), without a display.
ProgramRun runProgram(const Program& program, const std::filesystem::path& folder,
                      std::vector<std::string> arguments) {
    // Has to come first: the folder is the child's working folder and also receives its two output
    // files.
    std::filesystem::create_directories(folder);
    ChildSpec setup;
    setup.argv = {program.binary};
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.workingFolder = folder;
    // HOME points into the test's folder, and the empty DISPLAY offers no screen to connect to.
    setup.environment = {{"HOME", folder.string()}, {"DISPLAY", ""}, {"TZ", "UTC"}};
    setup.stdoutFile = folder / "stdout.txt";
    setup.stderrFile = folder / "stderr.txt";
    ProgramRun run;
    run.status = runChild(setup).value_or(-1);
    run.out = readFile(setup.stdoutFile);
    run.err = readFile(setup.stderrFile);
    return run;
}

// ---- capture files ---------------------------------------------------------------------

constexpr std::size_t kPcapFileHeader = 24;
// Each record is this header followed by the frame, so record n starts at 24 + n * 76. The cuts
// below rely on that.
constexpr std::size_t kPcapRecordHeader = 16;
constexpr std::size_t kFrameSize = 60;
constexpr int kFrames = 3;

// A small valid pcap file: three Ethernet frames carrying a UDP datagram each (no game
// traffic, so nothing is printed for them).
std::string validPcap(const std::filesystem::path& scratch) {
    {
        // The inner block destroys the writer before the file is read back, so that everything it
        // wrote is in the file.
        PcapWriter writer(scratch);
        // The 14 bytes taken off are the Ethernet header, which leaves a 46-byte IP datagram.
        std::vector<std::uint8_t> datagram(kFrameSize - 14, 0);
        // IP version 4 with a header of five 32-bit words, 20 bytes.
        datagram[0] = 0x45;
        // Low byte of the total length field; 46 fits, so the high byte at index 2 can stay 0.
        datagram[3] = static_cast<std::uint8_t>(datagram.size());
        datagram[8] = 64;
        // Protocol 17 is UDP.
        datagram[9] = 17;
        for (int i = 0; i < kFrames; ++i)
            writer.addDatagram(1700000000LL * 1000000 + i * 1000, datagram);
    }
    return readBytes(scratch);
}

// Selects the message expected: the file is refused from the outset, or it starts well and then
// ends too early.
enum class Fault { Unreadable, BreaksOff };

struct CaptureCase {
    // Also becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    Fault fault;
    // Makes the file (or leaves it missing) at the given path; `valid` is a good pcap file.
    std::function<void(const std::filesystem::path&, const std::string& valid)> make;
};

void PrintTo(const CaptureCase& c, std::ostream* out) {
    *out << c.name;
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    writeBytes(file, bytes);
}

const std::vector<CaptureCase>& captureCases() {
    static const std::vector<CaptureCase> cases = {
        {"Missing", Fault::Unreadable, [](const auto&, const auto&) {}},
        {"Folder", Fault::Unreadable,
         [](const auto& file, const auto&) { std::filesystem::create_directory(file); }},
        {"Empty", Fault::Unreadable, [](const auto& file, const auto&) { write(file, ""); }},
        {"Text", Fault::Unreadable,
         [](const auto& file, const auto&) { write(file, "this is not a capture file\n"); }},
        {"PcapHeaderCut", Fault::Unreadable,
         [](const auto& file, const auto& valid) { write(file, valid.substr(0, 12)); }},
        {"PcapngHeaderCut", Fault::Unreadable,
         [](const auto& file, const auto&) {
             // A section header block's type and length, then nothing.
             write(file, std::string("\x0A\x0D\x0D\x0A\x1C\x00\x00\x00\x4D\x3C", 10));
         }},
        {"CutInsideARecordHeader", Fault::BreaksOff,
         [](const auto& file, const auto& valid) {
             // Keeps 24 + 16 + 60 + 5 = 105 bytes: one whole record, then 5 of the 16 header bytes
             // of the second.
             write(file, valid.substr(0, kPcapFileHeader + kPcapRecordHeader + kFrameSize + 5));
         }},
        {"CutInsideAFrame", Fault::BreaksOff,
         [](const auto& file, const auto& valid) {
             // The full file has 252 bytes; 245 remain, so the last frame has 53 of its 60 bytes.
             write(file, valid.substr(0, valid.size() - 7));
         }},
        {"FrameLongerThanTheFile", Fault::BreaksOff,
         [](const auto& file, const auto& valid) {
             // The second record claims a gigabyte.
             std::string bytes = valid;
             // The second record starts at 100. Its captured length follows two 4-byte time
             // fields, which puts it at 108.
             const std::size_t caplen = kPcapFileHeader + kPcapRecordHeader + kFrameSize + 8;
             // Read as little-endian this is 0x40000000. The explicit count of 4 is needed because
             // the literal begins with zero bytes, where a plain C string would end.
             bytes.replace(caplen, 4, std::string("\x00\x00\x00\x40", 4));
             write(file, bytes);
         }},
    };
    return cases;
}

struct CaptureFileTest : ::testing::TestWithParam<std::tuple<Program, CaptureCase>> {
    // A new folder for each test, so no run sees files left by another.
    TempFolder dir;
};

TEST_P(CaptureFileTest, EndsWithStatusTwoAndOneLineThatNamesTheFile) {
    const auto& [program, c] = GetParam();
    const std::string valid = validPcap(dir / "valid.pcap");
    // Guards the offsets used by the cutting cases: if the writer's layout changed, they would cut
    // in the wrong place.
    ASSERT_EQ(valid.size(), kPcapFileHeader + kFrames * (kPcapRecordHeader + kFrameSize));
    const auto capture = dir / "capture.pcap";
    // The "Missing" case writes nothing here, so the program gets a path that does not exist.
    c.make(capture, valid);

    const ProgramRun run =
        runProgram(program, dir / "work",
                   {"--headless", "--replay", capture.string(), "--local-address", "10.88.0.1"});
    EXPECT_EQ(run.status, 2) << run.err;
    const std::string prefix = std::string(program.name) + ": ";
    const std::string what = c.fault == Fault::Unreadable
                                 ? prefix + "cannot read capture file " + capture.string() + ": "
                                 : prefix + "capture file " + capture.string() + " breaks off: ";
    EXPECT_TRUE(run.err.starts_with(what)) << run.err;
    ASSERT_FALSE(run.err.empty());
    // The first line break must also be the last character, which rules out both a second line and
    // an unfinished one.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line:\n" << run.err;
    // The 1 is the final line break, so at least one character of reason has to follow the prefix.
    EXPECT_GT(run.err.size(), what.size() + 1) << "no reason given";
    // Output is left unchecked for a file that breaks off, since whole records come before the
    // break.
    if (c.fault == Fault::Unreadable) {
        EXPECT_EQ(run.out, "") << "a file that cannot be read is not replayed";
    }
}

// Two programs times nine files give 18 tests, with names such as Avmoni_Missing.
INSTANTIATE_TEST_SUITE_P(BothPrograms, CaptureFileTest,
                         ::testing::Combine(::testing::ValuesIn(kPrograms),
                                            ::testing::ValuesIn(captureCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- command lines ---------------------------------------------------------------------

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
};

// Covers refusal with and without --headless; the usage must follow in either case.
const std::vector<CommandLineCase> kBadCommandLines = {
    {"UnknownOption", {"--bogus"}},
    {"UnknownOptionAfterHeadless", {"--headless", "--bogus"}},
    {"UnknownShortOption", {"--headless", "-x"}},
    {"ReplayWithoutFile", {"--headless", "--replay"}},
    {"ValueForASwitch", {"--headless=yes"}},
    {"StrayArgument", {"--headless", "extra"}},
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

struct CommandLineTest : ::testing::TestWithParam<std::tuple<Program, CommandLineCase>> {
    TempFolder dir;
};

TEST_P(CommandLineTest, EndsWithStatusTwoAReasonAndTheUsage) {
    const auto& [program, c] = GetParam();
    // The expected usage comes from the program itself, so its wording is not repeated here. This
    // run has its own folder to keep the file checks on "work" below meaningful.
    const ProgramRun help = runProgram(program, dir / "help", {"--help"});
    ASSERT_EQ(help.status, 0);
    ASSERT_TRUE(help.out.starts_with(std::string("Usage: ") + program.name)) << help.out;

    const ProgramRun run = runProgram(program, dir / "work", c.arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    const auto lineEnd = run.err.find('\n');
    // Checked before the substr below: adding 1 to npos would wrap to 0 and compare the whole
    // text.
    ASSERT_NE(lineEnd, std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with(std::string(program.name) + ": ")) << run.err;
    // Everything after the first line must equal the --help output exactly, so the reason cannot
    // take a second line.
    EXPECT_EQ(run.err.substr(lineEnd + 1), help.out);
    // Nothing was started: no settings, logs or error log appear in the working folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "Log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "MoniErrLog.txt"));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLineTest,
                         ::testing::Combine(::testing::ValuesIn(kPrograms),
                                            ::testing::ValuesIn(kBadCommandLines)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace av::test
