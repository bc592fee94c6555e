// The settings sheet's values applied by the application after OK, step by step against
// recording doubles of the capture, the firewall, the G limiter and the settings files: one
// table of cases, each from a fresh start with the same settings.

#include "server_monitor/app/cavmoniapp.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/profile.h"
#include "protocol/core/messages.h"
#include "tests/capture/datagram_builder.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace av {
namespace {

// The addresses of the first two interfaces. Two are needed so that a case can show the filters
// leaving one and arriving on the other.
const std::uint32_t kServer = rawAddress(10, 88, 0, 1);
const std::uint32_t kSecondServer = rawAddress(10, 88, 1, 1);

// Only these two keys are set. The other values the cases see come from defaults, which also shows
// that OK writes keys the file did not hold.
constexpr const char* kSettings = "[ProgramData]\r\nPort=7915\r\n"
                                  "[AvmoniDlg]\r\nGlimit=1\r\n";
// One entry as address, mask and name, parted by tabs. An unchanged OK must write exactly these
// bytes again.
constexpr const char* kDenyFile = "10.88.0.2\t255.255.255.255\tbot\r\n";

// What OK does when nothing was changed.
const std::vector<std::string> kUnchangedSteps{
    "capture stop",
    "filter - 10.88.0.1 handle 2",
    "capture start 0",
    "filter + 10.88.0.2 on 10.88.0.1",
    "save ipfilter.txt",
    "save [ProgramData]",
    "limiter limits -3.5 7.5",
    "limiter interval 500 x1",
    "limiter chat log off",
    "limiter save [BanGravity]",
    "limiter version 20080220",
    "limiter disconnect",
    "limiter connect 127.0.0.1:7915 as Glim=+7.5-3.5",
};

// One live run on recording parts, started with kSettings and kDenyFile.
struct LiveRun {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    // Guards lookedUp, since the lookup function may be called from another thread than the
    // test's.
    std::mutex lookupMutex;
    std::vector<std::uint32_t> lookedUp;
    std::unique_ptr<CAvmoniApp> app;

    LiveRun() {
        test::qtApp();
        // Both files are in place before startUp(), which takes the settings and the deny list
        // from them.
        test::writeBytes(dir / "Avmoni.ini", kSettings);
        test::writeBytes(dir / "ipfilter.txt", kDenyFile);
        AvmoniAppOptions options;
        options.workingFolder = dir.path();
        options.homeFolder = dir.path().string();
        // Four slots, one for each interface number from 0 to 3. A zero marks an empty slot, so
        // numbers 2 and 3 have no address for a filter.
        options.localAddresses = LocalAddressList{kServer, kSecondServer, 0, 0};
        options.liveParts = parts;
        // Stands in for the real name lookup: it notes the address asked for and answers that
        // there is no name, so no network is needed. It holds a pointer to this object, which
        // therefore must outlive the application's lookups.
        options.hostNameLookup = [this](std::uint32_t address) -> std::optional<std::string> {
            const std::lock_guard lock(lookupMutex);
            lookedUp.push_back(address);
            return std::nullopt;
        };
        app = std::make_unique<CAvmoniApp>(clock, options);
        app->startUp();
        // From here on the record shows only what the sheet causes, not the start of the capture
        // and the limiter.
        parts->record.steps.clear();
    }

    std::size_t lookups() {
        // Takes the lock itself, so a caller must not already hold lookupMutex; the mutex is not
        // recursive.
        const std::lock_guard lock(lookupMutex);
        return lookedUp.size();
    }
    std::string ini() const { return test::readBytes(dir / "Avmoni.ini"); }
    std::string errors() const { return test::readBytes(dir / "MoniErrLog.txt"); }
    Profile profile() const { return Profile(dir / "Avmoni.ini"); }

    // Puts one client online by handing a login straight to the application. The client has the
    // address listed in kDenyFile, which does no harm here: the filters are only recorded and
    // block nothing.
    void clientLogsIn() {
        test::DatagramSpec fields;
        fields.source = {10, 88, 0, 2};
        fields.destination = {10, 88, 0, 1};
        // Has to be the port in kSettings; datagrams to another port are ignored.
        fields.destinationPort = 7915;
        fields.payload = writeLogin(Login{UserName("alpha"), 20080220u});
        app->handleDatagram(test::buildDatagram(fields));
    }
};

// One row of the table. The test calls prepare, then edit on the values the sheet would show,
// applies them, compares the steps and calls check last. An empty function is skipped.
struct ApplyCase {
    const char* name;
    // Before the sheet opens (failures to act out, a server, a client).
    std::function<void(LiveRun&)> prepare;
    // What the user changed in the sheet.
    std::function<void(avmoni::SheetValues&)> edit;
    std::vector<std::string> steps;
    std::function<void(LiveRun&)> check;
};

// Keeps the first "from" steps and puts "with" in place of all the others. With 12 and an empty
// list, for example, the steps 0 to 11 stay and only the last one, "limiter connect", goes. "from"
// must not exceed the number of steps.
std::vector<std::string> replaced(std::vector<std::string> steps, std::size_t from,
                                  std::initializer_list<std::string> with) {
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(from), steps.end());
    steps.insert(steps.end(), with);
    return steps;
}

// The rows copy kUnchangedSteps while the program starts, so that list must stay above this one:
// within a file such objects are built in the order they are written. The numbers given to
// replaced() are positions in it and have to follow when a step is added or removed there.
const std::vector<ApplyCase> kCases{
    {"OK without a change restarts the capture, moves every filter, rewrites both files and "
     "reconnects the limiter",
     {},
     {},
     kUnchangedSteps,
     [](LiveRun& r) {
         EXPECT_EQ(test::readBytes(r.dir / "ipfilter.txt"), kDenyFile);
         // Every key of [ProgramData] is written, also those the file did not hold.
         EXPECT_NE(r.ini().find("FolderPath="), std::string::npos);
         // One search text over several keys, so their order and their being next to each other
         // are checked along with the values.
         EXPECT_NE(r.ini().find("CheatCheck=1\r\nCheckRunning=0\r\nMinimizeAV=0\r\n"
                                "PackFile=Packlist.txt\r\n"),
                   std::string::npos);
         EXPECT_TRUE(r.app->capturing());
         EXPECT_EQ(r.app->closeInterval(), 800);
         EXPECT_EQ(r.errors(), "");
     }},
    {"0.001 seconds give a CloseInterval of 1 ms, 0.29 seconds 290 ms",
     {},
     [](avmoni::SheetValues& v) { v.bootconf.closeIntervalSeconds = 0.001; },
     kUnchangedSteps,
     [](LiveRun& r) {
         EXPECT_EQ(r.app->closeInterval(), 1);
         // Read anew, so the second OK starts from what the first left in force. The steps of this
         // second run are not compared, as the test has already done that before calling check.
         auto values = r.app->sheetValues();
         // 0.29 has no exact binary form, so this value shows whether the conversion to
         // milliseconds still lands on the whole number 290.
         values.bootconf.closeIntervalSeconds = 0.29;
         r.app->applySheet(values);
         EXPECT_EQ(r.app->closeInterval(), 290);
     }},
    {"a lower limit of 2 is held as -3 and an upper one of 5 as 7",
     {},
     [](avmoni::SheetValues& v) {
         // Both values ask for tighter limits than are accepted, so each is moved outwards: -2
         // becomes -3 and 5 becomes 7. The adjusted numbers also appear in the login name,
         // Glim=+7-3.
         v.glimit.lowerLimit = -2; // the page shows 2
         v.glimit.upperLimit = 5;
         // Zero is passed on as it is and not replaced by the default of 500.
         v.glimit.damageInterval = 0;
         v.glimit.avVersion = 20090101;
     },
     replaced(kUnchangedSteps, 6,
              {"limiter limits -3 7", "limiter interval 0 x1", "limiter chat log off",
               "limiter save [BanGravity]", "limiter version 20090101", "limiter disconnect",
               "limiter connect 127.0.0.1:7915 as Glim=+7-3"}),
     [](LiveRun& r) {
         EXPECT_EQ(r.app->sheetValues().glimit.lowerLimit, -3);
         EXPECT_EQ(r.app->sheetValues().glimit.upperLimit, 7);
     }},
    {"a new interface and list: the filters leave the old address, the capture moves, the new "
     "list goes in force on the new address",
     {},
     [](avmoni::SheetValues& v) {
         v.bootconf.interfaceNumber = 1;
         v.denyList = {{"10.88.0.3", "255.255.255.255", "alpha"},
                       {"10.77.0.0", "255.255.0.0", "lan"}};
     },
     replaced(kUnchangedSteps, 1,
              {"filter - 10.88.0.1 handle 2", "capture start 1", "filter + 10.88.0.3 on 10.88.1.1",
               "filter + 10.77.0.0/16 on 10.88.1.1", "save ipfilter.txt", "save [ProgramData]",
               "limiter limits -3.5 7.5", "limiter interval 500 x1", "limiter chat log off",
               "limiter save [BanGravity]", "limiter version 20080220", "limiter disconnect",
               "limiter connect 127.0.0.1:7915 as Glim=+7.5-3.5"}),
     [](LiveRun& r) {
         EXPECT_EQ(test::readBytes(r.dir / "ipfilter.txt"),
                   "10.88.0.3\t255.255.255.255\talpha\r\n10.77.0.0\t255.255.0.0\tlan\r\n");
         // The fallback of -1 is no valid interface number, so a key that was not written cannot
         // pass for a right one.
         EXPECT_EQ(r.profile().getInt("ProgramData", "InterfaceNumber", -1), 1);
         ASSERT_NE(r.app->denyList(), nullptr);
         EXPECT_EQ(r.app->denyList()->entries().size(), 2u);
     }},
    {"an interface number past the four slots is held as the last one, here an empty slot of "
     "the local addresses, on which no filter can go",
     {},
     [](avmoni::SheetValues& v) { v.bootconf.interfaceNumber = 7; },
     replaced(kUnchangedSteps, 2,
              {"capture start 3", "save ipfilter.txt", "save [ProgramData]",
               "limiter limits -3.5 7.5", "limiter interval 500 x1", "limiter chat log off",
               "limiter save [BanGravity]", "limiter version 20080220", "limiter disconnect",
               "limiter connect 127.0.0.1:7915 as Glim=+7.5-3.5"}),
     [](LiveRun& r) {
         // 7 is brought down to 3, the last slot. Its address is zero, so the steps show a capture
         // start but no added filter, and the failure is found in the error log.
         EXPECT_EQ(r.app->settings().interfaceNumber, 3);
         EXPECT_NE(r.errors().find(" Cannnot add filter\r\n"), std::string::npos);
     }},
    {"the limiter switched off only disconnects",
     {},
     [](avmoni::SheetValues& v) { v.glimit.enabled = false; },
     replaced(kUnchangedSteps, 12, {}),
     [](LiveRun& r) { EXPECT_FALSE(r.app->glimit()); }},
    {"the start-up and schedule pages' values are taken and saved; the limiter uses the new port "
     "and chat-log flag",
     {},
     [](avmoni::SheetValues& v) {
         // The port is both saved and used at once: the limiter's reconnection in the expected
         // steps goes to 8000.
         v.bootconf.port = 8000;
         v.bootconf.handleName = "srv";
         v.bootconf.exeType = 3;
         v.bootconf.chatLog = true;
         v.bootconf.displayJoin = false;
         // The lines are saved joined by "|", each ending with one. The 99 comes out as 3:00,
         // which is what 99 leaves when divided by 24, with no minutes.
         v.schedule.restartTimes = "6:00\r\n18:30\r\n99\r\n";
         v.schedule.rebootAtInterval = true;
         v.schedule.rebootMinutes = 2;
         // The largest int in minutes would overflow once turned into seconds. It is held at
         // 35791394 minutes, the most whole minutes that fit: times 60 that is 2147483640, just
         // below 2147483647.
         v.schedule.airsupportMinutes = 2147483647;
     },
     replaced(kUnchangedSteps, 8,
              {"limiter chat log on", "limiter save [BanGravity]", "limiter version 20080220",
               "limiter disconnect", "limiter connect 127.0.0.1:8000 as Glim=+7.5-3.5"}),
     [](LiveRun& r) {
         const Profile p = r.profile();
         EXPECT_EQ(p.getInt("ProgramData", "Port", 0), 8000);
         EXPECT_EQ(p.getString("ProgramData", "HandleName", ""), "srv");
         EXPECT_EQ(p.getInt("ProgramData", "ExeType", 0), 3);
         EXPECT_EQ(p.getString("ProgramData", "Schedule", ""), "6:00|18:30|3:00|");
         EXPECT_EQ(p.getInt("ProgramData", "RebootAtInterval", 0), 1);
         // The sheet counts in minutes and the file in seconds: 2 becomes 120.
         EXPECT_EQ(p.getInt("ProgramData", "RebootIntervalSec", 0), 120);
         EXPECT_EQ(p.getInt("ProgramData", "AirsupportInterval", 0), 35791394 * 60);
         EXPECT_EQ(p.getInt("ProgramData", "ChatLog", 0), 1);
         EXPECT_FALSE(r.app->logPageSettings().displayJoin);
         // Untouched by the edit, so the default of 200 must survive.
         EXPECT_EQ(r.app->logPageSettings().listLine, 200);
     }},
    {"PackFile names the pack list, which is read again",
     [](LiveRun& r) { test::writeBytes(r.dir / "packs.txt", "Pack=jets\r\nF-15C\r\nF-16C\r\n"); },
     [](avmoni::SheetValues& v) { v.packFile = "packs.txt"; }, kUnchangedSteps,
     [](LiveRun& r) {
         // The two aircraft lines count; the "Pack=" line only names their pack.
         EXPECT_EQ(r.app->packList().size(), 2u);
         EXPECT_EQ(r.profile().getString("ProgramData", "PackFile", ""), "packs.txt");
     }},
    {"every part failing: each failure is written by its part and the rest still runs",
     [](LiveRun& r) {
         // Set after start-up, so the failures hit only the steps of OK. The expected steps are
         // those of an unchanged OK: each one is still tried although the ones before it failed.
         r.parts->record.captureResult = CaptureCode::FailSocket;
         r.parts->record.refuseFilters = true;
         r.parts->record.refuseFiles = true;
         r.parts->record.refuseBanGravity = true;
     },
     {},
     kUnchangedSteps,
     [](LiveRun& r) {
         EXPECT_FALSE(r.app->capturing());
         const std::string log = r.errors();
         EXPECT_NE(log.find(" Cannnot add filter\r\n"), std::string::npos) << log;
         EXPECT_NE(log.find(" Cannot save ipfilter.txt\r\n"), std::string::npos) << log;
         EXPECT_NE(log.find(" Cannot save [ProgramData] to Avmoni.ini\r\n"), std::string::npos);
         EXPECT_NE(log.find(" Cannot save [BanGravity] to Avmoni.ini\r\n"), std::string::npos);
         EXPECT_EQ(r.ini(), kSettings) << "nothing was written";
         // The failed entry stays listed, and in memory the new settings hold.
         ASSERT_NE(r.app->denyList(), nullptr);
         EXPECT_EQ(r.app->denyList()->entries().size(), 1u);
     }},
    {"with ResolveName on, every online client is looked up again",
     [](LiveRun& r) {
         r.clientLogsIn();
         // Waits until the login's own lookup is done, so that the second one can only come from
         // OK. A fatal check leaves just this function, not the whole test.
         ASSERT_TRUE(test::waitFor([&] { return r.lookups() == 1; }));
     },
     {},
     kUnchangedSteps,
     [](LiveRun& r) {
         // Lookups do not finish within applySheet(), hence the wait. The lock is taken only
         // afterwards, because lookups() locks the same mutex.
         EXPECT_TRUE(test::waitFor([&] { return r.lookups() == 2; }));
         const std::lock_guard lock(r.lookupMutex);
         EXPECT_EQ(r.lookedUp.back(), rawAddress(10, 88, 0, 2));
     }},
    {"with a server under control the pop-up timer restarts at the new period",
     [](LiveRun& r) {
         // The pop-up timer has a period to check only with a server under control, so one is
         // launched before the sheet opens.
         ASSERT_TRUE(r.app->serverCommands()->launch());
         EXPECT_EQ(r.app->supervision()->timerPeriod(ControlTimer::ClosePopups), 800);
     },
     [](avmoni::SheetValues& v) { v.bootconf.closeIntervalSeconds = 2.5; }, kUnchangedSteps,
     [](LiveRun& r) {
         EXPECT_EQ(r.app->supervision()->timerPeriod(ControlTimer::ClosePopups), 2500);
         EXPECT_EQ(r.parts->windowsMade->launches().size(), 1u) << "no restart of the server";
     }},
};

TEST(CAvmoniAppSheet, AppliesTheSheetsValuesInOrderAndAlwaysToTheEnd) {
    for (const ApplyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder, clock and application for each case, so no case sees the files or settings
        // of another.
        LiveRun run;
        // Calling an empty std::function throws, so the rows that leave it out are tested for here
        // and below.
        if (c.prepare)
            c.prepare(run);
        avmoni::SheetValues values = run.app->sheetValues();
        if (c.edit)
            c.edit(values);
        run.app->applySheet(values);
        // Compared before check runs, since a check may apply the sheet again and add steps.
        EXPECT_EQ(run.parts->record.steps, c.steps);
        if (c.check)
            c.check(run);
        // LiveRun has no destructor that does this, so each test shuts its application down
        // itself.
        run.app->shutDown();
    }
}

TEST(CAvmoniAppSheet, IsFilledFromTheSettingsInForce) {
    LiveRun run;
    const avmoni::SheetValues v = run.app->sheetValues();
    EXPECT_EQ(v.bootconf.port, 7915);
    // The 800 ms held by the application, shown in seconds. The comparison allows for the rounding
    // of the division.
    EXPECT_DOUBLE_EQ(v.bootconf.closeIntervalSeconds, 0.8);
    EXPECT_EQ(v.schedule.rebootMinutes, 600);
    EXPECT_EQ(v.packFile, "Packlist.txt");
    EXPECT_EQ(v.denyList, (std::vector<DenyEntry>{{"10.88.0.2", "255.255.255.255", "bot"}}));
    EXPECT_TRUE(v.glimit.enabled);
    EXPECT_EQ(v.glimit.lowerLimit, -3.5);
    EXPECT_EQ(v.glimit.upperLimit, 7.5);
    EXPECT_EQ(v.glimit.damageInterval, 500u);
    EXPECT_EQ(v.glimit.avVersion, 20080220u);
    run.app->shutDown();
}

// Without a window (--headless) the application keeps what it holds: CloseInterval and Glimit
// when the sheet is accepted, the rest of [AvmoniDlg] and the log page's keys at its exit.
TEST(CAvmoniAppSheet, OkSavesTheDialogValuesAndTheExitKeepsTheRestWithoutAWindow) {
    LiveRun r;
    avmoni::SheetValues v = r.app->sheetValues();
    v.bootconf.closeIntervalSeconds = 1.5;
    v.glimit.enabled = false;
    v.bootconf.displayJoin = false;
    r.app->applySheet(v);
    // The same object is asked before and after shutDown() and must see the new values then.
    // Binding the returned object to a const reference keeps it alive to the end of the test.
    const Profile& ini = r.profile();
    EXPECT_EQ(ini.getInt("AvmoniDlg", "CloseInterval", 0), 1500);
    EXPECT_EQ(ini.getInt("AvmoniDlg", "Glimit", -1), 0);
    // Asked with -1 as the fallback, so -1 means that the key is not in the file yet.
    EXPECT_EQ(ini.getInt("ProgramData", "DisplayJoin", -1), -1) << "the log page's keys wait";
    EXPECT_EQ(ini.getInt("Position", "Left", -1), -1) << "the window's own section";

    r.app->shutDown();
    // The value unticked in the sheet reaches the file only now, together with the ListLine
    // default that nobody changed.
    EXPECT_EQ(ini.getInt("ProgramData", "DisplayJoin", -1), 0);
    EXPECT_EQ(ini.getInt("ProgramData", "ListLine", -1), 200);
    // Still the value from OK: the exit must not put an older one back.
    EXPECT_EQ(ini.getInt("AvmoniDlg", "CloseInterval", 0), 1500);
    EXPECT_EQ(ini.getInt("AvmoniDlg", "WindowTextInterval", 0), 1000);
    EXPECT_EQ(ini.getInt("Position", "Left", -1), -1);
}

} // namespace
} // namespace av
