/*
 * Drives the application as a replay does: datagrams built in memory are handed to it, and no
 * capture runs. The fixture turns three of its signals into plain strings in one list, so a test
 * can compare what was reported and in which order. A test writes its settings file first, then
 * makes the application, starts it and hands in datagrams. Files stay in the fixture's folder for
 * the whole test, so a second application can be started there with other settings.
 */
#include "server_monitor/app/cavmoniapp.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "protocol/core/messages.h"
#include "tests/capture/datagram_builder.h"
#include "tests/common/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The destination is the address makeApp() gives as the local one, so the datagram counts as
// traffic from a client to the server. The port is left to the caller, to show which one the
// application listens for.
std::vector<std::uint8_t> toServer(std::uint16_t port, std::vector<std::uint8_t> payload) {
    test::DatagramSpec fields;
    fields.source = {10, 88, 0, 2};
    fields.destination = {10, 88, 0, 1};
    fields.destinationPort = port;
    fields.payload = std::move(payload);
    return test::buildDatagram(fields);
}

// Puts several messages one after another into a single payload, since one datagram can carry more
// than one.
std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The application set up as a replay sets it up: datagrams handed in, no capture.
struct CAvmoniAppTest : ::testing::Test {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::vector<std::string> seen;

    // Connects the signals before the caller runs startUp(), so nothing reported during the start
    // is missed. The handlers write to the fixture's list, which outlives the application.
    std::unique_ptr<CAvmoniApp> makeApp() {
        AvmoniAppOptions options;
        options.workingFolder = dir.path();
        options.homeFolder = dir.path().string();
        options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
        options.live = false;
        auto app = std::make_unique<CAvmoniApp>(clock, options);
        QObject::connect(app.get(), &CAvmoniApp::userEvent, [this](const EventRow& row) {
            // Column 1 holds the user name, which gives entries such as "LOGIN pilot".
            seen.push_back(std::string(userEventName(row.event)) + " " + row.columns[1]);
        });
        QObject::connect(app.get(), &CAvmoniApp::chatLine, [this](const QByteArray& text) {
            seen.push_back("CHAT " + text.toStdString());
        });
        QObject::connect(app.get(), &CAvmoniApp::statusChanged, [this](const QString& text) {
            seen.push_back("STATUS " + text.toStdString());
        });
        return app;
    }
};

TEST_F(CAvmoniAppTest, StartUpReadsTheSettingsMakesTheLogFolderAndLoadsThePackList) {
    test::writeBytes(dir / "Avmoni.ini",
                     "[ProgramData]\r\nPort=8000\r\nPackFile=packs.txt\r\nDisplayJoin=0\r\n");
    test::writeBytes(dir / "packs.txt", "Pack=jets\r\nF-15C\r\nF-16C\r\n");
    auto app = makeApp();
    app->startUp();
    EXPECT_EQ(app->settings().port, 8000);
    EXPECT_TRUE(app->logFolderReady());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Log"));
    EXPECT_EQ(app->packList().size(), 2u);
    EXPECT_FALSE(app->logPageSettings().displayJoin);
    EXPECT_FALSE(app->capturing());
    // Starting up changes nothing in the settings file.
    EXPECT_EQ(test::readBytes(dir / "Avmoni.ini"),
              "[ProgramData]\r\nPort=8000\r\nPackFile=packs.txt\r\nDisplayJoin=0\r\n");

    // 7915 is the default port, but the file says 8000. This login must leave no trace, or the
    // port from the file is not in use.
    app->handleDatagram(toServer(7915, writeLogin(Login{UserName("other-port"), 1u})));
    // Login and join share one datagram, so the second message is read only if the application
    // goes on after the first.
    app->handleDatagram(
        toServer(8000, concat({writeLogin(Login{UserName("pilot"), 1u}),
                               writeJoin(Join{0, ItemName("F-16C"), ItemName("RW01")})})));
    EXPECT_THAT(seen, ElementsAre("LOGIN pilot"));
    // The join adds no entry to the list, DisplayJoin being 0, yet it was taken in: its aircraft
    // F-16C was found in the pack list under "jets".
    EXPECT_EQ(app->table()[0].pack.view(), "jets");
    EXPECT_EQ(app->table().counts().online, 1);
}

TEST_F(CAvmoniAppTest, WithoutASettingsFileTheDefaultsApplyAndNoFileIsMade) {
    auto app = makeApp();
    app->startUp();
    EXPECT_EQ(app->settings().port, 7915);
    EXPECT_TRUE(app->settings().checksum);
    EXPECT_FALSE(app->glimit());
    EXPECT_EQ(app->packList().size(), 0u); // no Packlist.txt: every lookup misses
    // Shutting down is a moment when settings are saved, so the file is looked for only after it.
    app->shutDown();
    EXPECT_FALSE(std::filesystem::exists(dir / "Avmoni.ini"));
}

TEST_F(CAvmoniAppTest, CapturedChatIsShownAndLoggedOnlyWithoutTheGLimiter) {
    test::writeBytes(dir / "Avmoni.ini", "[ProgramData]\r\nChatLog=1\r\n");
    {
        // The inner block ends the first application before its log folder is counted and before
        // the settings file is replaced.
        auto app = makeApp();
        app->startUp();
        app->handleDatagram(toServer(7915, writeChat(Chat{"(bob)hi"})));
        EXPECT_THAT(seen, ElementsAre("CHAT (bob)hi"));
    }
    // Counts the entries in the Log folder: the one chat line has made exactly one file.
    const auto chatLogs = std::distance(std::filesystem::directory_iterator(dir / "Log"),
                                        std::filesystem::directory_iterator());
    EXPECT_EQ(chatLogs, 1);

    // Without this the chat line of the first application would still be listed and the check for
    // an empty list would fail.
    seen.clear();
    test::writeBytes(dir / "Avmoni.ini",
                     "[ProgramData]\r\nChatLog=1\r\n[AvmoniDlg]\r\nGlimit=1\r\n");
    auto app = makeApp();
    app->startUp();
    app->handleDatagram(toServer(7915, writeChat(Chat{"(bob)again"})));
    EXPECT_THAT(seen, IsEmpty());
}

TEST_F(CAvmoniAppTest, StatusCountsThePlayersAndTheRatesSinceTheBaseline) {
    auto app = makeApp();
    app->startUp();
    // Sets the point from which traffic and time are counted; the 100 ms added below are the whole
    // span the rates cover.
    app->setStatusBaseline();
    const auto login = toServer(7915, writeLogin(Login{UserName("pilot"), 1u}));
    app->handleDatagram(login);
    clock.advanceMilliseconds(100);
    app->tickStatus();
    // Bytes per millisecond are the same as thousands of bytes per second, so no further factor is
    // needed. Each datagram counts 14 bytes more than its own size: one of 64 bytes would give 78
    // / 100 = 0.78, shown as 0.8.
    const double down = static_cast<double>(login.size() + 14) / 100;
    char expected[128];
    // Uses one decimal place like the status line itself, so both texts round alike. The player
    // has logged in but not joined, hence ONLINE 1 and FLYING 0.
    std::snprintf(expected, sizeof expected, "STATUS FLYING 0 ONLINE 1   UP 0.0kB/s DOWN %3.1fkB/s",
                  down);
    EXPECT_THAT(seen, ElementsAre("LOGIN pilot", expected));
}

} // namespace
} // namespace av
