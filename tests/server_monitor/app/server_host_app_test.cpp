// The server host features as the application runs them on recording parts: the countdown's
// chat line through the G limiter, the capture-health report, and [ServerHost] taken from the
// settings sheet.

#include "server_monitor/app/cavmoniapp.h"

#include "common/clock.h"
#include "common/profile.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recorded_app_options.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

namespace av {
namespace {

// One started application in a folder of its own. The application is declared last, so it is
// destroyed before the parts, the clock and the folder it was given, and the destructor shuts it
// down while all of them still stand.
struct HostRun {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;

    // The ini file has to be on disk before the application is built and started, since the
    // settings under test come from there.
    explicit HostRun(std::string_view settings) {
        test::qtApp();
        test::writeBytes(dir / "Avmoni.ini", std::string(settings));
        AvmoniAppOptions options = test::recordedAppOptions(dir.path(), parts);
        app = std::make_unique<CAvmoniApp>(clock, options);
        app->startUp();
        // Start-up leaves steps in the record too. Dropping them means that chat() shows just what
        // the test itself sets off.
        parts->record.steps.clear();
    }
    ~HostRun() { app->shutDown(); }

    // The supervision's warning of a scheduled restart, as its countdown timer gives it; the
    // application shows its supervision only as a const view, so the test steps past that.
    void countdown(qint64 secondsLeft) {
        // A fatal assertion in a helper returns from the helper alone. With no supervision the
        // failure is recorded and the emit skipped, but the calling test runs on unless it checks
        // for itself.
        ASSERT_NE(app->supervision(), nullptr);
        // The tests read chat() straight after this call without turning the event loop, so they
        // rely on the connected slots having run by the time the emit returns.
        emit const_cast<ServerSupervision*>(app->supervision())->restartCountdown(secondsLeft);
    }

    std::vector<std::string> chat() const {
        std::vector<std::string> lines;
        for (const std::string& step : parts->record.steps) {
            // The prefix is 13 characters long, so the step "limiter chat restart in 5" is kept as
            // "restart in 5". Other steps are passed over and the order of the chat lines stays.
            if (step.starts_with("limiter chat "))
                lines.push_back(step.substr(13));
        }
        return lines;
    }
};

// The first case meets all three conditions and each later one breaks a single condition, so an
// unexpected line points at the condition that was not obeyed.
TEST(ServerHostApp, CountdownGoesToChatOnlyWithTheLimiterOnConnectedAndTheCountdownOn) {
    struct Case {
        const char* name;
        std::string settings;
        bool connected;
        std::vector<std::string> expected;
    };
    // [ServerHost] comes last in the assembled ini text, so the RestartCountdown=0 that one case
    // appends still falls into that section.
    const std::string text = "[ServerHost]\r\nCountdownText=restart in %t\r\n";
    const std::vector<Case> cases{
        {"on and connected",
         "[AvmoniDlg]\r\nGlimit=1\r\n" + text,
         true,
         // 分 and 秒 in Shift-JIS
         {"restart in 5\x95\xAA", "restart in 10\x95\x62"}},
        {"limiter not connected", "[AvmoniDlg]\r\nGlimit=1\r\n" + text, false, {}},
        {"limiter off", "[AvmoniDlg]\r\nGlimit=0\r\n" + text, true, {}},
        {"countdown off",
         "[AvmoniDlg]\r\nGlimit=1\r\n" + text + "RestartCountdown=0\r\n",
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRun run(c.settings);
        run.parts->record.limiterConnected = c.connected;
        ASSERT_NE(run.app->supervision(), nullptr);
        // 300 seconds are told as 5 minutes (300 / 60) and 10 seconds stay seconds. The number and
        // its unit together take the place of %t.
        run.countdown(300);
        run.countdown(10);
        EXPECT_EQ(run.chat(), c.expected);
    }
}

// With no [ServerHost] section the countdown is on and has a text of its own. The expected bytes
// are split before the 1 because a hex escape takes in all hex digits that follow: written in one
// piece, \xC6 and 1 would be read as a single escape.
TEST(ServerHostApp, DefaultCountdownTextIsSentInTheGamesEncoding) {
    HostRun run("[AvmoniDlg]\r\nGlimit=1\r\n");
    run.parts->record.limiterConnected = true;
    // 60 is the edge between the units: it is told as 1 minute, not as 60 seconds.
    run.countdown(60);
    // "サーバー再起動まであと1分です" in Shift-JIS.
    EXPECT_EQ(run.chat(),
              std::vector<std::string>{"\x83\x54\x81\x5B\x83\x6F\x81\x5B\x8D\xC4\x8B\x4E\x93\xAE"
                                       "\x82\xDC\x82\xC5\x82\xA0\x82\xC6"
                                       "1\x95\xAA\x82\xC5\x82\xB7"});
}

TEST(ServerHostApp, CaptureHealthReportsAMinuteInWhichTheKernelDropped) {
    HostRun run("");
    ASSERT_TRUE(run.app->capturing());
    std::vector<std::string> health;
    QObject::connect(run.app.get(), &CAvmoniApp::captureHealthReport,
                     [&](const QString& line) { health.push_back(line.toStdString()); });
    // The counts are running totals, and the second and third are added for the report: 4 + 1 = 5
    // dropped so far.
    run.parts->record.captureStats = CaptureStats{100, 4, 1};
    run.app->tickStatus(); // the base
    // This quiet minute also moves the base. Were the time still counted from the first tick, the
    // tick 30 seconds later would stand at 90 seconds and report.
    run.clock.advanceSeconds(60);
    run.app->tickStatus();
    EXPECT_EQ(health.size(), 0u) << "nothing grew";
    // The total is now 9 + 1 = 10, which is 5 more than at the base, hence "10 (+5)" in the
    // report.
    run.parts->record.captureStats = CaptureStats{200, 9, 1};
    run.clock.advanceSeconds(30);
    run.app->tickStatus();
    EXPECT_EQ(health.size(), 0u) << "not a minute yet";
    run.clock.advanceSeconds(30);
    run.app->tickStatus();
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(health[0], "HEALTH\tdropped=10 (+5)\tbadsum=0 (+0)");
    // The same report also goes to the error log in words. The text looked for starts with a
    // blank, since the time stamp stands before it, and ends with the line's CRLF.
    const std::string errors = test::readBytes(run.dir / "MoniErrLog.txt");
    EXPECT_NE(errors.find(" Capture health: dropped by kernel 10 (+5), bad checksum 0 (+0)\r\n"),
              std::string::npos)
        << errors;
}

TEST(ServerHostApp, SheetTakesAndSavesServerHostAndTheBreaker) {
    HostRun run("[ProgramData]\r\nPort=7915\r\n");
    avmoni::SheetValues values = run.app->sheetValues();
    EXPECT_EQ(values.serverHost, avmoni::defaultServerHostSettings());
    // The values are a local copy, so these two changes reach the application and the file when
    // applySheet is called and not before.
    values.serverHost.crashLoopRestarts = 2;
    values.serverHost.crashLoopMinutes = 3;
    run.app->applySheet(values);
    EXPECT_EQ(run.app->serverHostSettings().crashLoopRestarts, 2);
    // A new Profile reads the file again, so this checks what was written to disk and not what the
    // application holds in memory. Comparing the whole struct also covers the fields the test left
    // alone.
    const avmoni::ServerHostSettings saved =
        avmoni::loadServerHostSettings(Profile(run.dir / "Avmoni.ini"));
    EXPECT_EQ(saved, values.serverHost);
    // The running supervision must take the new limits at once, without a restart of the
    // application.
    EXPECT_EQ(run.app->supervision()->control().breaker().restarts(), 2);
    EXPECT_EQ(run.app->supervision()->control().breaker().minutes(), 3);
}

TEST(ServerHostApp, SheetTakesAndSavesWineForTheNextLaunch) {
    HostRun run("[ProgramData]\r\nPort=7915\r\n[Wine]\r\nPrefix=/srv/old\r\n");
    avmoni::SheetValues values = run.app->sheetValues();
    // The ini names a prefix but no command, so the command falls back to "wine" while the prefix
    // is taken from the file.
    EXPECT_EQ(values.wine, (WineSettings{"wine", "/srv/old"}));
    EXPECT_EQ(run.app->supervision()->control().wine(), values.wine) << "in force from start-up";
    values.wine = {"/opt/wine/bin/wine", "/srv/new"};
    run.app->applySheet(values);
    EXPECT_EQ(run.app->supervision()->control().wine(), values.wine);
    const Profile saved(run.dir / "Avmoni.ini");
    // The keys are read by name with an empty default, so a key that was not saved shows up as a
    // mismatch.
    EXPECT_EQ(saved.getString("Wine", "Command", ""), "/opt/wine/bin/wine");
    EXPECT_EQ(saved.getString("Wine", "Prefix", ""), "/srv/new");
}

} // namespace
} // namespace av
