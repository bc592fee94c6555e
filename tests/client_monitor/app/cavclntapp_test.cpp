#include "client_monitor/app/cavclntapp.h"

#include "capture/core/raw_address.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/app/recording_avclnt_parts.h"
#include "tests/client_monitor/flight/decoder_support.h"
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

// What the application reports to its front ends.
struct Events {
    explicit Events(CAvclntApp& app) {
        QObject::connect(&app, &CAvclntApp::windowCaptionChanged, &app,
                         [this](const ConnectionView& v) { captions.push_back(v.caption()); });
        QObject::connect(&app, &CAvclntApp::windowClosing, &app,
                         [this](const ConnectionView& v) { closed.push_back(v.name()); });
        QObject::connect(&app, &CAvclntApp::soundWanted, &app,
                         [this](std::string_view file) { sounds.emplace_back(file); });
        QObject::connect(&app, &CAvclntApp::chatWindowLine, &app,
                         [this](std::string_view line) { chat.emplace_back(line); });
    }

    std::vector<std::string> captions, closed, sounds, chat;
};

class App : public ::testing::Test {
protected:
    App() : clock(1'700'000'000) {}

    // The application on the system's parts, or on `parts` when given.
    CAvclntApp& make(std::shared_ptr<AvclntLiveParts> parts = nullptr) {
        app.reset();
        events.reset();
        app =
            std::make_unique<CAvclntApp>(dir.path(), dir.path().string(), clock, std::move(parts));
        events = std::make_unique<Events>(*app);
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
    std::unique_ptr<Events> events; // made after the application, gone after it
    std::unique_ptr<CAvclntApp> app;
};

TEST_F(App, SettingsAndPackListFromTheWorkingFolder) {
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nPort=7916\r\nPackFile=packs/list.txt\r\n"
                                   "Checksum=0\r\n[DialogData]\r\nRedrawInterval=250\r\n");
    std::filesystem::create_directories(dir / "packs");
    writeBytes(dir / "packs/list.txt", "\r\nPack=jets\r\nF-15\r\nF-16\r\n");
    CAvclntApp& a = make();
    a.startUp(CAvclntApp::Run::Replay);
    EXPECT_EQ(a.packList().size(), 2u);
    EXPECT_EQ(a.serverPorts().port(), 7916);
    EXPECT_FALSE(a.settings().checksum);
    EXPECT_EQ(a.settings().playerList.redrawInterval, 250);
    ItemName pack;
    CPacklist list = a.packList(); // a lookup reorders the list
    EXPECT_TRUE(list.Lookup("f-16", pack));
    EXPECT_EQ(pack.view(), "jets");
}

TEST_F(App, DefaultsWithoutASettingsFile) {
    CAvclntApp& a = make();
    a.startUp(CAvclntApp::Run::Replay);
    EXPECT_EQ(a.packList().size(), 0u);
    EXPECT_TRUE(a.settings().startUp);
    EXPECT_TRUE(a.settings().checksum);
    EXPECT_EQ(a.serverPorts().port(), 7915);
    EXPECT_TRUE(a.settings().playerList.displaySelf);
    EXPECT_EQ(a.settings().playerList.redrawInterval, 500);
}

TEST_F(App, StartUpRunsItsStepsInTheProgramsOrder) {
    const struct Case {
        const char* name;
        CAvclntApp::Run run;
        std::string ini;
        std::vector<std::string> steps;
    } cases[] = {
        {"live, everything on",
         CAvclntApp::Run::Live,
         "[ProgramData]\r\nCommnadStart=/usr/bin/voice --quiet\r\nUseIP=1\r\n"
         "[DialogData]\r\nStartChat=1\r\nTopMost=1\r\n",
         {"start /usr/bin/voice --quiet in /usr/bin", "settings loaded", "capture start 1",
          "monitoring on", "showing", "chat window wanted", "top-most on", "window opened"}},
        {"live, StartUp off",
         CAvclntApp::Run::Live,
         "[ProgramData]\r\nStartUp=0\r\nCommnadStart=\r\n",
         {"settings loaded", "showing", "top-most off", "window opened"}},
        {"a replay starts and captures nothing",
         CAvclntApp::Run::Replay,
         "[ProgramData]\r\nCommnadStart=/usr/bin/voice\r\n[DialogData]\r\nStartChat=1\r\n",
         {"settings loaded", "showing", "chat window wanted", "top-most off", "window opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "Avclnt.ini", c.ini);
        auto parts = std::make_shared<test::RecordingAvclntParts>();
        CAvclntApp& a = make(parts);
        test::RecordingFrontEnd frontEnd(parts->record, a);
        a.startUp(c.run);
        EXPECT_EQ(parts->record.steps, c.steps);
        EXPECT_EQ(events->captions, std::vector<std::string>{"Server0"});
        a.shutDown();
        app.reset();
    }
}

TEST_F(App, ALiveRunWritesThePreviousStartBackAtExitAReplayNothing) {
    const std::string ini = "[ProgramData]\r\nStartUp=0\r\nPrevServer=Alpha\r\nPrevPort=7916\r\n";
    writeBytes(dir / "Avclnt.ini", ini);
    CAvclntApp& replay = make(std::make_shared<test::RecordingAvclntParts>());
    replay.startUp(CAvclntApp::Run::Replay);
    replay.shutDown();
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), ini);

    test::qtApp(); // the game start's address lookup answers in an event
    auto parts = std::make_shared<test::RecordingAvclntParts>();
    CAvclntApp& a = make(parts);
    a.startUp(CAvclntApp::Run::Live);
    ASSERT_TRUE(a.connectTo({"Beta", "pilot", "10.0.0.9", "/g/simcore.exe", 7917}));
    ASSERT_TRUE(test::waitFor([&] { return a.games().startsPending() == 0; }));
    a.shutDown();
    const std::string written = readBytes(dir / "Avclnt.ini");
    EXPECT_EQ(written, "[ProgramData]\r\nStartUp=0\r\nPrevServer=Beta\r\nPrevPort=7917\r\n"
                       "PrevUser=pilot\r\nPrevHost=10.0.0.9\r\nPrevPath=/g/simcore.exe\r\n");
}

TEST_F(App, CaptureFailureGoesToTheErrorLogOnly) {
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nUseIP=999\r\n");
    CAvclntApp& a = make();
    a.startUp(CAvclntApp::Run::Replay);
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
    a.setFixedLocalAddresses({rawAddress(10, 0, 0, 2)});
    a.startUp(CAvclntApp::Run::Replay);
    EXPECT_EQ(events->captions, std::vector<std::string>{"Server0"});

    a.onDatagram(fromServer(test::chatFrame("(bob)dropped")), 0);
    EXPECT_EQ(events->captions, (std::vector<std::string>{"Server0", "Server1"}));
    EXPECT_TRUE(events->chat.empty());

    a.chatWindowOpened();
    a.onDatagram(fromServer(test::join({writeFieldName(FieldName{"FIELD"}),
                                        test::chatFrame("(bob)hi"), test::chatFrame("notice")})),
                 0);
    EXPECT_EQ(events->chat, std::vector<std::string>{"Server1 (bob)hi"});

    // Closed again: its placement is written and lines are dropped.
    a.chatWindowClosed({1, 2, 300, 200});
    a.onDatagram(fromServer(test::chatFrame("(bob)gone")), 0);
    EXPECT_EQ(events->chat, std::vector<std::string>{"Server1 (bob)hi"});
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"),
              "[ChatDialog]\r\nLeft=1\r\nTop=2\r\nWidth=300\r\nHeight=200\r\n");
}

TEST_F(App, GameStartNamesTheNextWindowAndAddsItsPort) {
    test::qtApp(); // the search for the game's window runs on a timer
    CAvclntApp& a = make(std::make_shared<test::RecordingAvclntParts>());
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
    writeBytes(dir / "Avclnt.ini",
               "[ProgramData]\r\nStartUp=0\r\nCommnadStart=" + command + "\r\n");
    CAvclntApp& a = make();
    a.startUp(CAvclntApp::Run::Live);

    const auto out = tools / "out file";
    for (int i = 0; i < 200 && readBytes(out).find("`x`\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(readBytes(out), tools.string() + "\nout file\n$HOME\n`x`\n");
}

TEST_F(App, StartUpCommandFailuresAreSilent) {
    for (const std::string& command : std::vector<std::string>{"", "   ", "'unfinished"}) {
        writeBytes(dir / "Avclnt.ini",
                   "[ProgramData]\r\nStartUp=0\r\nCommnadStart=" + command + "\r\n");
        auto parts = std::make_shared<test::RecordingAvclntParts>();
        CAvclntApp& a = make(parts);
        a.startUp(CAvclntApp::Run::Live);
        EXPECT_EQ(parts->record.steps, std::vector<std::string>{}) << command;
    }
    // Nor is a program that cannot be started reported.
    writeBytes(dir / "Avclnt.ini",
               "[ProgramData]\r\nStartUp=0\r\nCommnadStart=" + (dir / "missing").string() + "\r\n");
    make().startUp(CAvclntApp::Run::Live);
    EXPECT_FALSE(std::filesystem::exists(dir / "MoniErrLog.txt"));
}

} // namespace
} // namespace av
