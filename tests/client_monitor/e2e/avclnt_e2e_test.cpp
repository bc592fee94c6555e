// Avclnt --headless on the client host of three test hosts, capturing live beside one bot of
// the stand-in game while other bots fly on another host: the final table lists those bots
// with their aircraft, packs, IFF, G, fuel, flaps and trim as they flew them.

#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/support/linux/test_hosts.h"

#include "host_process.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

using test::HostProcess;
using test::readBytes;
using test::waitForLine;
using test::waitForText;
using test::writeBytes;

std::vector<std::string> linesStartingWith(const std::string& text, std::string_view prefix) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        if (line.starts_with(prefix))
            lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

bool contains(const std::string& text, std::string_view line) {
    return text.find(std::string(line) + "\n") != std::string::npos;
}

TEST(AvclntEndToEnd, ListsTheOtherBotsAsTheyFly) {
    if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
        GTEST_SKIP() << why;
    test::TestHosts hosts({"server", "client", "others"});
    ASSERT_TRUE(hosts.ok());
    const QString serverAddress = QString::fromStdString(hosts.address("server"));

    // The client host hands its checksums to the "card" again, as a desktop's network card
    // does: Avclnt then captures the own client's segments before their checksum is filled
    // in, and must take them without the test.
    QProcess ethtool;
    ethtool.start("ip", {"netns", "exec", QString::fromStdString(hosts.name("client")), "ethtool",
                         "-K", "eth0", "tx", "on"});
    ASSERT_TRUE(ethtool.waitForFinished(10000));
    ASSERT_EQ(ethtool.exitCode(), 0) << ethtool.readAllStandardError().toStdString();

    test::TempFolder dir;
    std::filesystem::create_directories(dir / "avclnt");
    writeBytes(dir / "avclnt/Avclnt.ini",
               "[ProgramData]\r\nStartUp=1\r\nUseIP=0\r\nPort=7915\r\nChecksum=1\r\n"
               "Sound=1\r\nSoundFile=login.wav\r\nPackFile=packs.txt\r\nBaseDir=\r\n"
               "[DialogData]\r\nStartChat=1\r\nDisplaySelf=1\r\nRedrawInterval=200\r\n"
               "[Sound]\r\nLockon=lock.wav\r\nMissile=missile.wav\r\n");
    writeBytes(dir / "avclnt/packs.txt", "\r\nPack=fighters\r\nF-16C\r\nF-15C\r\n");

    // Every joining aircraft gets a capacity of 2000 kg.
    HostProcess server(hosts.name("server"), dir.path(), dir / "server.log", AVSIM_BINARY,
                       {"-server", "E2E", "-netport", "7915", "--fuel-forms", "WEIGFUEL 2t",
                        "--echo-interval", "0", "--exit-after", "120"});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(waitForText(dir / "server.log", " LISTEN"));

    HostProcess avclnt(hosts.name("client"), dir / "avclnt", dir / "avclnt.out", AVCLNT_BINARY,
                       {"--headless", "--exit-after", "120"});
    ASSERT_TRUE(avclnt.started());
    // The start-up window is opened after the capture has started.
    ASSERT_TRUE(waitForLine(dir / "avclnt.out", "WINDOW\tServer0"));

    // The player's own client, beside Avclnt.
    HostProcess own(
        hosts.name("client"), dir.path(), dir / "own.log", AVSIM_BINARY,
        {"--bot",
         "user=pilot host=" + serverAddress + " aircraft=F-16C g=2 fuel=1000 flap=0 trim=0 quiet=1",
         "--exit-after", "120"});
    ASSERT_TRUE(own.started());
    // Avclnt has seen the own aircraft's add (the login sound), so it will see every later one.
    ASSERT_TRUE(waitForLine(dir / "avclnt.out", "SOUND\tlogin.wav"));

    // Other players on another host: both layouts, a chat, a lock-on and missiles at the
    // player's aircraft.
    HostProcess others(hosts.name("others"), dir.path(), dir / "others.log", AVSIM_BINARY,
                       {"--bot",
                        "user=alice host=" + serverAddress +
                            " aircraft=F-15C layout=4 iff=1 g=6.5 fuel=1500 flap=40 trim=-3 quiet=1"
                            " chat=1:hello lockon=2:pilot missile=2.5:pilot:6 missile=3:pilot:2",
                        "--bot",
                        "user=bob host=" + serverAddress +
                            " aircraft=Su-27 layout=3 iff=0 g=7.3 fuel=500 flap=50 trim=5 quiet=1",
                        "--exit-after", "120"});
    ASSERT_TRUE(others.started());
    ASSERT_TRUE(waitForLine(dir / "avclnt.out", "SOUND\tmissile.wav"));
    ASSERT_TRUE(waitForLine(dir / "avclnt.out", "WINDOW\tServer1 - AIRBASE1 - 3 Players"));
    // Past the last scripted action (the kind-2 missile at 3 s), then end Avclnt as a user
    // would, with SIGTERM.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    avclnt.terminate();
    ASSERT_EQ(avclnt.wait(30000), 0) << readBytes(dir / "avclnt.out.err");
    const std::string out = readBytes(dir / "avclnt.out");
    SCOPED_TRACE(out + readBytes(dir / "avclnt.out.err"));

    // The start-up window refreshes on its own until the first connection takes it over.
    EXPECT_TRUE(out.starts_with("WINDOW\tServer0\n"));
    EXPECT_TRUE(contains(out, "WINDOW\tServer1"));
    EXPECT_TRUE(contains(out, "CHAT\tServer1 (alice)hello"));
    EXPECT_TRUE(contains(out, "SOUND\tlogin.wav"));
    EXPECT_TRUE(contains(out, "SOUND\tlock.wav"));
    EXPECT_EQ(linesStartingWith(out, "SOUND\tmissile.wav").size(), 1u); // kind 2 plays nothing
    EXPECT_TRUE(linesStartingWith(out, "CLOSED").empty());

    const auto tables = linesStartingWith(out, "TABLE");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], "TABLE\tServer1 - AIRBASE1 - 3 Players");
    // User, aircraft, pack, IFF, no start positions (no game folder), G, fuel, flap, trim.
    EXPECT_EQ(linesStartingWith(out, "ROW"),
              (std::vector<std::string>{
                  "ROW\talice\tF-15C\tfighters\t2\t\t6.5G\t75%\t40\t-3",
                  "ROW\tbob\tSu-27\t\t1\t\t7.3G\t25%\t50\t5",
                  "ROW\tpilot\tF-16C\tfighters\t1\t\t2.0G\t50%\t0\t0",
              }));
    EXPECT_FALSE(std::filesystem::exists(dir / "avclnt/MoniErrLog.txt"))
        << readBytes(dir / "avclnt/MoniErrLog.txt");
}

} // namespace
} // namespace av
