// The settings sheet's values applied by the application after OK, against recording doubles
// of the capture, the restart timer, the main window and the chat window: what happens at
// once, what a second later, and which keys reach "Avclnt.ini".
#include "client_monitor/app/cavclntapp.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "tests/client_monitor/app/recording_avclnt_parts.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

using Steps = std::vector<std::string>;
using test::readBytes;
using test::writeBytes;

// A run of the application on recording parts, started up (without monitoring: a replay's
// start) with its settings loaded from `ini`.
struct AppRun {
    test::TempFolder dir;
    ManualClock clock{1'700'000'000};
    std::shared_ptr<test::RecordingAvclntParts> parts =
        std::make_shared<test::RecordingAvclntParts>();
    // Made after the application, gone after it.
    std::unique_ptr<test::RecordingFrontEnd> frontEnd;
    // Declared last and so destroyed first, while the clock, the parts and the front end it works
    // with still exist.
    std::unique_ptr<CAvclntApp> app;

    // Without `ini` no file is written and the application starts on its defaults. The file and
    // the address table are put in place before the application is made.
    explicit AppRun(std::string_view ini = "") {
        if (!ini.empty())
            writeBytes(dir / "Avclnt.ini", ini);
        parts->record.addresses = {rawAddress(10, 0, 0, 2), rawAddress(192, 168, 1, 5),
                                   rawAddress(127, 0, 0, 1)};
        app = std::make_unique<CAvclntApp>(dir.path(), "/home/pilot", clock, parts);
        // The front end needs the finished application and is in place before startUp.
        frontEnd = std::make_unique<test::RecordingFrontEnd>(parts->record, *app);
        app->startUp(CAvclntApp::Run::Replay);
    }

    // The doubles write to one shared list, so a test can check the order of steps across the
    // capture, the timer and the windows.
    Steps& steps() { return parts->record.steps; }
};

TEST(AvclntApplySheet, StepsAtOnceAndASecondLater) {
    // One row is one press of OK: the state before it, the change made in the sheet, and the steps
    // expected at once and after the timer.
    const struct Case {
        const char* name;
        bool monitoring;
        bool chatWindow;
        std::function<void(avclnt::SheetValues&)> change;
        Steps atOnce;
        // An empty list also means that no restart may be waiting after OK; the loop below derives
        // that check from it.
        Steps aSecondLater; // after the timer fired, if it waits
    } cases[] = {
        {"nothing changed", true, false, [](avclnt::SheetValues&) {}, {"top-most off"}, {}},
        {"UseIP changed while monitoring",
         true,
         false,
         [](avclnt::SheetValues& v) { v.useIP = 1; },
         {"top-most off", "capture stop", "monitoring off", "timer 1000 ms"},
         {"timer fired", "capture start 1", "monitoring on"}},
        {"UseIP changed while not monitoring: only stored",
         false,
         false,
         [](avclnt::SheetValues& v) { v.useIP = 1; },
         {"top-most off"},
         {}},
        {"other settings while monitoring leave the capture alone",
         true,
         false,
         [](avclnt::SheetValues& v) {
             // None of these values makes the capture stop, even while it runs; only a changed
             // UseIP does that.
             v.port = 7920;
             v.checksum = false;
             v.playerList.displaySelf = false;
             v.baseDir = "/srv/sim";
         },
         {"top-most off"},
         {}},
        {"TopMost and ChatLog with the chat window open",
         false,
         true,
         [](avclnt::SheetValues& v) {
             // The chat log step appears only in the cases with an open chat window. The top-most
             // step comes with each OK, changed or not.
             v.topMost = true;
             v.chatLog = true;
         },
         {"top-most on", "chat log on"},
         {}},
        {"everything in its order",
         true,
         true,
         [](avclnt::SheetValues& v) {
             // The capture is stopped and the timer set before the chat window hears of its
             // setting. Its step says "off" because this change leaves chatLog alone.
             v.topMost = true;
             v.useIP = 1;
         },
         {"top-most on", "capture stop", "monitoring off", "timer 1000 ms", "chat log off"},
         {"timer fired", "capture start 1", "monitoring on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRun run;
        if (c.monitoring) {
            ASSERT_EQ(run.app->startMonitoring(), CaptureCode::Capturing);
        }
        if (c.chatWindow)
            run.app->chatWindowOpened();
        // Starting up and starting the capture may have left steps of their own, which are not
        // part of what OK does.
        run.steps().clear();

        avclnt::SheetValues values = run.app->sheetValues();
        c.change(values);
        run.app->applySheet(values);
        EXPECT_EQ(run.steps(), c.atOnce);
        EXPECT_EQ(run.app->restartWaiting(), !c.aSecondLater.empty());

        run.steps().clear();
        // Stands in for the second that passes, so the test does not wait. With no timer set it
        // adds no step, which is what the cases with an empty second list rely on.
        run.parts->record.fireTimer();
        EXPECT_EQ(run.steps(), c.aSecondLater);
        // A restart has to end where it began: monitoring again if it was on before, and still off
        // if it was not.
        EXPECT_EQ(run.app->monitoring(), c.monitoring);
        EXPECT_EQ(run.app->settings().useIP, values.useIP);
    }
}

TEST(AvclntApplySheet, ValuesInForceAtOnce) {
    AppRun run;
    avclnt::SheetValues values = run.app->sheetValues();
    values.port = 7920;
    values.checksum = false;
    values.closeError = true;
    values.baseDir = "/srv/sim";
    values.baseExe = "/simcoreo.exe";
    run.app->applySheet(values);
    EXPECT_EQ(run.app->serverPorts().port(), 7920);
    EXPECT_FALSE(run.app->settings().checksum);
    EXPECT_TRUE(run.app->settings().closeError);
    // The start-position lookup searches the new game folder.
    EXPECT_EQ(run.app->settings().baseDir, "/srv/sim");
    // Reading the values back gives what was applied, so a sheet opened again shows the values now
    // in force.
    EXPECT_EQ(run.app->sheetValues(), values);
}

TEST(AvclntApplySheet, AStartDuringTheWaitTakesThePlaceOfTheRestart) {
    AppRun run;
    run.app->startMonitoring();
    avclnt::SheetValues values = run.app->sheetValues();
    values.useIP = 1;
    run.app->applySheet(values);
    run.steps().clear();
    // "モニター開始(&M)" is offered while the capture is stopped.
    run.app->startMonitoring();
    // The start has taken over the restart's work, with the new UseIP. A timer left waiting would
    // start the capture a second time, so it has to be gone.
    EXPECT_FALSE(run.app->restartWaiting());
    EXPECT_FALSE(run.parts->record.fireTimer());
    // Checked after the attempt to fire the timer, so a second start would show up here.
    EXPECT_EQ(run.steps(), (Steps{"capture start 1", "monitoring on"}));
}

TEST(AvclntApplySheet, AStopDuringTheWaitEndsIt) {
    AppRun run;
    run.app->startMonitoring();
    avclnt::SheetValues values = run.app->sheetValues();
    values.useIP = 2;
    run.app->applySheet(values);
    // The main window closes before the second is up.
    run.app->stopMonitoring();
    // If the restart stayed pending, the timer would turn monitoring on again after the user had
    // ended it.
    EXPECT_FALSE(run.app->restartWaiting());
    EXPECT_FALSE(run.parts->record.fireTimer());
    EXPECT_FALSE(run.app->monitoring());
}

TEST(AvclntApplySheet, OpenWindowsKeepTheirListSettingsNewOnesTakeTheNew) {
    AppRun run;
    // This window was made by startUp, before the sheet was applied, so it holds the old list
    // settings.
    const ViewId open = run.app->views().currentView(); // the start-up window
    avclnt::SheetValues values = run.app->sheetValues();
    values.playerList.displaySelf = false;
    values.playerList.showMaxGravity = true;
    values.playerList.sound = true;
    values.playerList.soundFile = "login.wav";
    run.app->applySheet(values);

    // Each window keeps the list settings it was made with, so applying the sheet leaves this one
    // as it was.
    const ConnectionView* old = run.app->views().find(open);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->settings().displaySelf);
    EXPECT_FALSE(old->settings().showMaxGravity);
    EXPECT_FALSE(old->settings().sound);

    // The first connection takes the start-up window over; the next one gets a new window.
    EXPECT_EQ(run.app->openConnectionWindow(), open);
    // The second call is the one that makes a window, and that window takes the list settings in
    // force at that moment.
    const ConnectionView* fresh = run.app->views().find(run.app->openConnectionWindow());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->settings(), values.playerList);
}

TEST(AvclntApplySheet, WritesTheSheetsKeysAndKeepsEverythingElse) {
    // Holds three kinds of entry: keys the sheet sets, such as UseIP; keys it does not set, such
    // as PrevServer and RedrawInterval; and one the program does not know, Mystery.
    AppRun run("[ProgramData]\r\n"
               "PrevServer=Alpha\r\n"
               "UseIP=0\r\n"
               "Mystery=kept\r\n"
               "[DialogData]\r\n"
               "Left=5\r\n"
               "RedrawInterval=250\r\n"
               "CloseErrorInterval=700\r\n"
               "[Sound]\r\n"
               "OverG=x.wav\r\n"
               "[Server]\r\n"
               "Name0=Main\r\n");
    avclnt::SheetValues values = run.app->sheetValues();
    values.useIP = 1;
    values.port = 7920;
    values.startUp = false;
    values.chatLog = true;
    values.commnadStart = "'/opt/my tools/voice'";
    values.playerList.displaySelf = false;
    values.playerList.soundFile = "login.wav";
    values.baseDir = "/srv/sim";
    values.baseExe = "/simcoreo.exe";
    values.packFile = "packs.txt";
    values.wine = {"/opt/wine/bin/wine", "/srv/prefix"};
    run.app->applySheet(values);
    EXPECT_EQ(run.app->settings().wine, values.wine);

    // A key already in the file changes on its own line: UseIP goes from 0 to 1 and stays above
    // Mystery. A key not yet there goes to the end of its section, as StartUp does, and a missing
    // section such as [Wine] to the end of the file. Unchanged settings are written too, for
    // instance Checksum=1, and empty ones as "Lockon=".
    EXPECT_EQ(readBytes(run.dir / "Avclnt.ini"), "[ProgramData]\r\n"
                                                 "PrevServer=Alpha\r\n"
                                                 "UseIP=1\r\n"
                                                 "Mystery=kept\r\n"
                                                 "StartUp=0\r\n"
                                                 "Port=7920\r\n"
                                                 "Checksum=1\r\n"
                                                 "CloseError=0\r\n"
                                                 "CommnadStart='/opt/my tools/voice'\r\n"
                                                 "PackFile=packs.txt\r\n"
                                                 "BaseDir=/srv/sim\r\n"
                                                 "BaseExe=/simcoreo.exe\r\n"
                                                 "Sound=0\r\n"
                                                 "SoundFile=login.wav\r\n"
                                                 "[DialogData]\r\n"
                                                 "Left=5\r\n"
                                                 "RedrawInterval=250\r\n"
                                                 "CloseErrorInterval=700\r\n"
                                                 "StartChat=0\r\n"
                                                 "ChatLog=1\r\n"
                                                 "TopMost=0\r\n"
                                                 "TrayMinimize=0\r\n"
                                                 "SortIcon=0\r\n"
                                                 "DisplaySelf=0\r\n"
                                                 "ShowMaxGravity=0\r\n"
                                                 "[Sound]\r\n"
                                                 "OverG=x.wav\r\n"
                                                 "Lockon=\r\n"
                                                 "Missile=\r\n"
                                                 "[Server]\r\n"
                                                 "Name0=Main\r\n"
                                                 "[Wine]\r\n"
                                                 "Command=/opt/wine/bin/wine\r\n"
                                                 "Prefix=/srv/prefix\r\n");
    // The error log is created only when there is something to report, so its absence shows that
    // saving went through.
    EXPECT_FALSE(std::filesystem::exists(run.dir / "MoniErrLog.txt"));
}

TEST(AvclntApplySheet, AFailedWriteGoesToTheErrorLogAndTheValuesStayInForce) {
    AppRun run;
    // A folder where the settings file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(run.dir / "Avclnt.ini");
    avclnt::SheetValues values = run.app->sheetValues();
    values.port = 7920;
    run.app->applySheet(values);
    // The new values are taken over whether or not they can be saved; a failed write costs only
    // their place in the file.
    EXPECT_EQ(run.app->serverPorts().port(), 7920);
    const std::string log = readBytes(run.dir / "MoniErrLog.txt");
    EXPECT_NE(log.find(" Cannot save Avclnt.ini\r\n"), std::string::npos) << log;
}

TEST(AvclntApplySheet, SheetChoicesComeFromTheInterfaceTable) {
    AppRun run;
    // The list is passed on whole and in its order, with the loopback address included.
    EXPECT_EQ(run.app->interfaceAddresses(), run.parts->record.addresses);
}

} // namespace
} // namespace av
