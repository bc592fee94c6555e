// Both programs started over settings and list files that are random bytes or far too large:
// each starts with the defaults (its replay prints what a run without the file prints), runs
// to its end, and leaves a file it could not read as it found it.

#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/pcap/pcap_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace av::test {
namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Larger than any settings or list file the programs write, and than the size up to which a
// settings file is read.
constexpr std::size_t kHugeBytes = 6 * 1024 * 1024;
constexpr std::size_t kRandomBytes = 64 * 1024;

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

enum class Content { Random, Huge };

struct FileCase {
    const char* name;
    const char* binary;
    const char* file;
    Content content;
    // Whether the program could not read the file and must leave it as it is. A settings file
    // of random bytes is read (as lines that mean nothing) and may be written.
    bool unreadable;
    const char* errorLogLine; // expected in MoniErrLog.txt; empty: none expected
};

const FileCase kCases[] = {
    {"AvmoniSettingsRandom", AVMONI_BINARY, "Avmoni.ini", Content::Random, false, ""},
    {"AvmoniSettingsHuge", AVMONI_BINARY, "Avmoni.ini", Content::Huge, true,
     "Cannot read Avmoni.ini; the defaults are used"},
    {"AvmoniPackListRandom", AVMONI_BINARY, "Packlist.txt", Content::Random, true, ""},
    {"AvmoniPackListHuge", AVMONI_BINARY, "Packlist.txt", Content::Huge, true, ""},
    {"AvmoniDenyListRandom", AVMONI_BINARY, "ipfilter.txt", Content::Random, true, ""},
    {"AvclntSettingsRandom", AVCLNT_BINARY, "Avclnt.ini", Content::Random, false, ""},
    {"AvclntSettingsHuge", AVCLNT_BINARY, "Avclnt.ini", Content::Huge, true,
     "Cannot read Avclnt.ini; the defaults are used"},
    {"AvclntPackListRandom", AVCLNT_BINARY, "Packlist.txt", Content::Random, true, ""},
    {"AvclntPackListHuge", AVCLNT_BINARY, "Packlist.txt", Content::Huge, true, ""},
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

// The program in `folder`, without a display. As root a live run gets a network namespace of
// its own, so that its capture and firewall work touch nothing of the machine's.
ProgramRun runProgram(const char* binary, const std::filesystem::path& folder,
                      std::vector<std::string> arguments, bool live) {
    ChildSpec setup;
    if (live && runningAsRoot())
        setup.argv = {"/usr/bin/unshare", "--net", "--"};
    setup.argv.push_back(binary);
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.workingFolder = folder;
    setup.environment = {{"HOME", folder.string()}, {"DISPLAY", ""}, {"TZ", "UTC"}};
    setup.stdoutFile = folder.parent_path() / (folder.filename().string() + ".out");
    setup.stderrFile = folder.parent_path() / (folder.filename().string() + ".err");
    ProgramRun run;
    run.status = runChild(setup, std::chrono::seconds(90)).value_or(-1);
    run.out = readFile(setup.stdoutFile);
    run.err = readFile(setup.stderrFile);
    return run;
}

struct SettingsFileFaultTest : ::testing::TestWithParam<FileCase> {
    TempFolder dir;

    std::filesystem::path folder(const std::string& name) {
        const auto path = dir / name;
        std::filesystem::create_directories(path);
        return path;
    }

    std::vector<std::string> replayArguments() const {
        return {"--headless", "--replay", (dir / "game.pcap").string(), "--local-address",
                "10.88.0.1"};
    }
};

TEST_P(SettingsFileFaultTest, StartsWithTheDefaultsAndLeavesAnUnreadableFileAlone) {
    const FileCase& c = GetParam();
    {
        // A short capture of no game traffic: the replay prints the start-up state.
        PcapWriter writer(dir / "game.pcap");
        ASSERT_TRUE(writer.ok());
        std::vector<std::uint8_t> datagram(46, 0);
        datagram[0] = 0x45;
        datagram[3] = 46;
        datagram[9] = 17;
        for (int second = 0; second < 3; ++second)
            writer.addDatagram((1700000000LL + second) * 1000000, datagram);
    }
    const ProgramRun plain = runProgram(c.binary, folder("plain"), replayArguments(), false);
    ASSERT_EQ(plain.status, 0) << plain.err;

    const std::string bytes =
        c.content == Content::Huge ? randomBytes(kHugeBytes, 21) : randomBytes(kRandomBytes, 4);
    const auto replayFolder = folder("replay");
    writeBytes(replayFolder / c.file, bytes);
    const ProgramRun replay = runProgram(c.binary, replayFolder, replayArguments(), false);
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, plain.out);
    if (c.unreadable) {
        EXPECT_TRUE(readBytes(replayFolder / c.file) == bytes) << c.file << " was changed";
    }

    // Live to the end, where the programs save what they save at exit.
    const auto liveFolder = folder("live");
    writeBytes(liveFolder / c.file, bytes);
    const ProgramRun live =
        runProgram(c.binary, liveFolder, {"--headless", "--exit-after", "1"}, true);
    EXPECT_EQ(live.status, 0) << live.err;
    if (c.unreadable) {
        EXPECT_TRUE(readBytes(liveFolder / c.file) == bytes) << c.file << " was changed";
    }
    const std::string errorLog = readFile(liveFolder / "MoniErrLog.txt");
    if (*c.errorLogLine != '\0') {
        EXPECT_NE(errorLog.find(c.errorLogLine), std::string::npos) << errorLog;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SettingsFileFaultTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace av::test
