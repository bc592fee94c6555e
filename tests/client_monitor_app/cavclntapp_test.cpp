#include "client_monitor/app/cavclntapp.h"

#include "capture/core/raw_address.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/decoder_support.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/fake_game_windows.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

class Events : public AvclntEvents, public ChatWindow {
public:
    void windowOpened(ConnectionView&) override {}
    void windowCaptionChanged(const ConnectionView& v) override { captions.push_back(v.caption()); }
    void windowClosing(ConnectionView& v) override { closed.push_back(v.name()); }
    void playSound(std::string_view file) override { sounds.emplace_back(file); }
    void monitoringChanged(bool) override {}
    void topMostChanged(bool) override {}
    void AddLine(std::string_view line) override { chat.emplace_back(line); }
    void SetChatLog(bool) override {}

    std::vector<std::string> captions, closed, sounds, chat;
};

class App : public ::testing::Test {
protected:
    App() : clock(1'700'000'000) {}

    CAvclntApp& make() {
        app = std::make_unique<CAvclntApp>(dir.path(), dir.path().string(), clock, events);
        return *app;
    }

    // A segment from the game server 10.0.0.9:port to the local client's port 40000.
    std::vector<std::uint8_t> fromServer(const test::Bytes& payload, std::uint16_t port = 7915) {
        test::DatagramSpec s;
        s.source = {10, 0, 0, 9};
        s.destination = {10, 0, 0, 2};
        s.sourcePort = port;
        s.destinationPort = 40000;
        s.payload = payload;
        return test::buildDatagram(s);
    }

    TempFolder dir;
    ManualClock clock;
    Events events;
    std::unique_ptr<CAvclntApp> app;
};

TEST_F(App, SettingsAndPackListFromTheWorkingFolder) {
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nPort=7916\r\nPackFile=packs/list.txt\r\n"
                                   "Checksum=0\r\n[DialogData]\r\nRedrawInterval=250\r\n");
    std::filesystem::create_directories(dir / "packs");
    writeBytes(dir / "packs/list.txt", "\r\nPack=jets\r\nF-15\r\nF-16\r\n");
    CAvclntApp& a = make();
    a.loadSettings();
    EXPECT_EQ(a.loadPackList(), 2u);
    EXPECT_EQ(a.serverPorts().port(), 7916);
    EXPECT_FALSE(a.settings().checksum);
    EXPECT_EQ(a.settings().playerList.redrawInterval, 250);
    ItemName pack;
    EXPECT_TRUE(a.packList().Lookup("f-16", pack));
    EXPECT_EQ(pack.view(), "jets");
}

TEST_F(App, DefaultsWithoutASettingsFile) {
    CAvclntApp& a = make();
    a.loadSettings();
    EXPECT_EQ(a.loadPackList(), 0u);
    EXPECT_TRUE(a.settings().startUp);
    EXPECT_TRUE(a.settings().checksum);
    EXPECT_EQ(a.serverPorts().port(), 7915);
    EXPECT_TRUE(a.settings().playerList.displaySelf);
    EXPECT_EQ(a.settings().playerList.redrawInterval, 500);
}

TEST_F(App, ExitWritesThePreviousStartBack) {
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nPrevServer=Alpha\r\nPrevPort=7916\r\n");
    CAvclntApp& a = make();
    a.loadSettings();
    a.settings().previous.user = "pilot";
    a.saveOnExit();
    const std::string ini = readBytes(dir / "Avclnt.ini");
    EXPECT_NE(ini.find("PrevServer=Alpha\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PrevUser=pilot\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PrevPort=7916\r\n"), std::string::npos) << ini;
}

TEST_F(App, CaptureFailureGoesToTheErrorLogOnly) {
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nUseIP=999\r\n");
    CAvclntApp& a = make();
    a.loadSettings();
    EXPECT_EQ(a.startMonitoring(), CaptureCode::OutOfTable);
    EXPECT_FALSE(a.monitoring());
    const std::string log = readBytes(dir / "MoniErrLog.txt");
    EXPECT_NE(log.find(" Error at start capture. Set out of IPtable range.\r\n"), std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    a.stopMonitoring();
    EXPECT_FALSE(a.monitoring());
}

TEST_F(App, StartUpWindowAndChatLinesOnlyWithAChatWindow) {
    CAvclntApp& a = make();
    a.loadSettings();
    a.setFixedLocalAddresses({rawAddress(10, 0, 0, 2)});
    ASSERT_TRUE(a.loadLocalAddresses());
    a.openStartupWindow();
    EXPECT_EQ(events.captions, std::vector<std::string>{"Server0"});

    a.onDatagram(fromServer(test::chatFrame("(bob)dropped")), 0);
    EXPECT_EQ(events.captions, (std::vector<std::string>{"Server0", "Server1"}));
    EXPECT_TRUE(events.chat.empty());

    a.setChatWindow(&events);
    a.onDatagram(fromServer(test::join({writeFieldName(FieldName{"FIELD"}),
                                        test::chatFrame("(bob)hi"), test::chatFrame("notice")})),
                 0);
    EXPECT_EQ(events.chat, std::vector<std::string>{"Server1 (bob)hi"});
}

TEST_F(App, GameStartNamesTheNextWindowAndAddsItsPort) {
    test::qtApp(); // the search for the game's window runs on a timer
    test::FakeGameWindows windows;
    CAvclntApp& a = make();
    a.useGameWindows(windows);
    a.loadSettings();
    a.setFixedLocalAddresses({rawAddress(10, 0, 0, 2)});
    a.loadLocalAddresses();
    a.gameStarted(PendingLaunch{4321, "10.0.0.9", 100, "Alpha"}, 8000);
    EXPECT_EQ(a.serverPorts().ports()[1], 8000);
    a.onDatagram(fromServer({}, 8000), 0);
    ASSERT_EQ(a.views().views().size(), 1u);
    EXPECT_EQ(a.views().views()[0]->name(), "Alpha");
}

TEST_F(App, StartUpCommandRunsInItsFolderWithoutAShell) {
    const auto tools = dir / "my tools";
    std::filesystem::create_directories(tools);
    // The program records its folder and its arguments, one per line.
    writeBytes(tools / "mark",
               "#!/bin/sh\npwd > \"$1\"\nfor a in \"$@\"; do echo \"$a\"; done >> \"$1\"\n");
    std::filesystem::permissions(tools / "mark", std::filesystem::perms::owner_all);
    const std::string command = "'" + (tools / "mark").string() + "' \"out file\" '$HOME' `x`";
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nCommnadStart=" + command + "\r\n");
    CAvclntApp& a = make();
    a.loadSettings();
    ASSERT_TRUE(a.runStartupCommand());

    const auto out = tools / "out file";
    for (int i = 0; i < 200 && readBytes(out).find("`x`\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(readBytes(out), tools.string() + "\nout file\n$HOME\n`x`\n");
}

TEST_F(App, StartUpCommandFailuresAreSilent) {
    for (const std::string& command :
         std::vector<std::string>{"", "'unfinished", (dir / "missing").string()}) {
        writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nCommnadStart=" + command + "\r\n");
        CAvclntApp& a = make();
        a.loadSettings();
        EXPECT_FALSE(a.runStartupCommand()) << command;
    }
}

} // namespace
} // namespace av
