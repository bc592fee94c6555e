// The console's BAN and UNBAN lines: what the parser takes and refuses (the address or
// network, the length, the comment), and what a line does on a live application over
// recording parts (the entry, the file, the history's "console", one error line otherwise).

#include "server_monitor/app/avmoni_say_input.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/app/console_ban.h"
#include "server_monitor/app/console_input.h"

#include "common/clock.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recorded_app_options.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace av {
namespace {

// Each row runs on its own. The upper bound is 3650 days, or 315360000 seconds: 521w is 3647 days
// and passes, 522w is 3654 days and fails. Ten digits are still read as a number and fail that
// bound, while eleven digits are refused as no length at all. Units and the word "permanent" are
// matched with their case.
TEST(ConsoleBanParse, LengthsAreAWholeNumberWithItsUnitWithinOneSecondAnd3650Days) {
    struct Case {
        std::string word;
        // Empty for a permanent ban and also for a refused word, so only `error` tells the two
        // apart.
        std::optional<std::int64_t> seconds;
        std::string error; // empty: taken
    };
    const Case cases[] = {
        {"permanent", std::nullopt, ""},
        {"1s", 1, ""},
        {"90s", 90, ""},
        {"1m", 60, ""},
        {"1h", 3600, ""},
        {"30d", 30 * 86400, ""},
        {"2w", 14 * 86400, ""},
        {"3650d", 3650LL * 86400, ""},
        {"521w", 521LL * 7 * 86400, ""},
        {"0s", std::nullopt, "\"0s\" is shorter than one second"},
        {"0d", std::nullopt, "\"0d\" is shorter than one second"},
        {"3651d", std::nullopt, "\"3651d\" is longer than 3650 days"},
        {"522w", std::nullopt, "\"522w\" is longer than 3650 days"},
        {"9999999999w", std::nullopt, "\"9999999999w\" is longer than 3650 days"},
        {"90", std::nullopt, "\"90\" has no unit (s, m, h, d or w)"},
        {"99999999999h", std::nullopt,
         "\"99999999999h\" is not a length (permanent, or a whole number with s, m, h, d or w: "
         "90s, 1h, 30d)"},
        {"1y", std::nullopt,
         "\"1y\" is not a length (permanent, or a whole number with s, m, h, d or w: 90s, 1h, "
         "30d)"},
        {"1H", std::nullopt,
         "\"1H\" is not a length (permanent, or a whole number with s, m, h, d or w: 90s, 1h, "
         "30d)"},
        {"-1h", std::nullopt,
         "\"-1h\" is not a length (permanent, or a whole number with s, m, h, d or w: 90s, 1h, "
         "30d)"},
        {"1.5h", std::nullopt,
         "\"1.5h\" is not a length (permanent, or a whole number with s, m, h, d or w: 90s, 1h, "
         "30d)"},
        {"h", std::nullopt,
         "\"h\" is not a length (permanent, or a whole number with s, m, h, d or w: 90s, 1h, 30d)"},
        {"Permanent", std::nullopt,
         "\"Permanent\" is not a length (permanent, or a whole number with s, m, h, d or w: 90s, "
         "1h, "
         "30d)"},
        {"", std::nullopt,
         "no length given (permanent, or a whole number with s, m, h, d or w: 90s, 1h, 30d)"},
    };
    // The trace names the word in a failure, and the EXPECT checks let the remaining rows run
    // after one goes wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const ConsoleBanDuration d = parseConsoleBanDuration(c.word);
        EXPECT_EQ(d.error, c.error);
        EXPECT_EQ(d.seconds, c.seconds);
    }
}

TEST(ConsoleBanParse, AnAddressIsAHostOrANetworkWithoutHostBits) {
    struct Case {
        std::string arguments;
        std::string address; // empty: refused with `error`
        std::string mask;
        std::optional<std::int64_t> seconds;
        std::string comment;
        std::string error;
    };
    // Runs of blanks and tabs separate the words, and the comment loses its outer blanks. A tab
    // inside it becomes a space, since tabs separate the fields of "ipfilter.txt". The comment
    // comes in as UTF-8 and is kept as Shift-JIS, so the three bytes E6 BC A2 end as the two bytes
    // 8A BF; the 200-byte limit counts the converted form.
    const Case cases[] = {
        {"10.88.0.2 1h", "10.88.0.2", "255.255.255.255", 3600, "", ""},
        {"10.88.0.2/32 permanent", "10.88.0.2", "255.255.255.255", std::nullopt, "", ""},
        {"10.88.0.0/24 30d cheaters' net ", "10.88.0.0", "255.255.255.0", 30 * 86400,
         "cheaters' net", ""},
        {"10.0.0.0/8 1w", "10.0.0.0", "255.0.0.0", 7 * 86400, "", ""},
        {"128.0.0.0/1 1s", "128.0.0.0", "128.0.0.0", 1, "", ""},
        {"  10.88.0.2 \t 90s   pilot\t07 ", "10.88.0.2", "255.255.255.255", 90, "pilot 07", ""},
        // The comment in the game's Shift-JIS: 漢.
        {"10.88.0.2 1h \xE6\xBC\xA2", "10.88.0.2", "255.255.255.255", 3600, "\x8A\xBF", ""},
        {"", "", "", std::nullopt, "", "no address given"},
        {"10.88.0.2", "", "", std::nullopt, "",
         "no length given (permanent, or a whole number with s, m, h, d or w: 90s, 1h, 30d)"},
        {"10.88.0.2 90", "", "", std::nullopt, "", "\"90\" has no unit (s, m, h, d or w)"},
        {"10.88.0.256 1h", "", "", std::nullopt, "",
         "\"10.88.0.256\" is not an address A.B.C.D or a network A.B.C.D/N"},
        {"10.88.0 1h", "", "", std::nullopt, "",
         "\"10.88.0\" is not an address A.B.C.D or a network A.B.C.D/N"},
        {"10.88.0.2.1 1h", "", "", std::nullopt, "",
         "\"10.88.0.2.1\" is not an address A.B.C.D or a network A.B.C.D/N"},
        {"10..0.2 1h", "", "", std::nullopt, "",
         "\"10..0.2\" is not an address A.B.C.D or a network A.B.C.D/N"},
        {"0.0.0.0 1h", "", "", std::nullopt, "",
         "\"0.0.0.0\" is not an address A.B.C.D or a network A.B.C.D/N"},
        {"host.example 1h", "", "", std::nullopt, "",
         "\"host.example\" is not an address A.B.C.D or a network A.B.C.D/N"},
        {"10.88.0.0/0 1h", "", "", std::nullopt, "",
         "\"10.88.0.0/0\": the network's length /N is 1 to 32"},
        {"10.88.0.0/33 1h", "", "", std::nullopt, "",
         "\"10.88.0.0/33\": the network's length /N is 1 to 32"},
        {"10.88.0.0/ 1h", "", "", std::nullopt, "",
         "\"10.88.0.0/\": the network's length /N is 1 to 32"},
        {"10.88.0.7/24 1h", "", "", std::nullopt, "",
         "\"10.88.0.7/24\" has host bits set; the network is 10.88.0.0/24"},
        {"10.88.0.2 1h " + std::string(201, 'c'), "", "", std::nullopt, "",
         "the comment is 201 bytes in the game's Shift-JIS, more than the 200 a line keeps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ConsoleBanParse parsed = parseConsoleBan(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        // An empty expected address marks a row that must be refused. A mismatch ends the whole
        // test here, before the fields of a ban are compared.
        ASSERT_EQ(parsed.ban.has_value(), !c.address.empty());
        if (!parsed.ban)
            continue;
        EXPECT_EQ(parsed.ban->target.address, c.address);
        EXPECT_EQ(parsed.ban->target.mask, c.mask);
        // An empty value in an accepted ban means permanent, not a missing length.
        EXPECT_EQ(parsed.ban->seconds, c.seconds);
        EXPECT_EQ(parsed.ban->comment, c.comment);
    }
    // 200 bytes is the longest comment taken; together with the 201-byte row above this pins both
    // sides of the limit.
    EXPECT_TRUE(parseConsoleBan("10.88.0.2 1h " + std::string(200, 'c')).ban);
}

// UNBAN shares the address rules of BAN, host bits included, but takes neither length nor comment:
// further text is refused and quoted in the error rather than ignored.
TEST(ConsoleBanParse, UnbanTakesTheAddressAlone) {
    struct Case {
        std::string arguments;
        std::string mask; // empty: refused with `error`
        std::string error;
    };
    const Case cases[] = {
        {"10.88.0.2", "255.255.255.255", ""},
        {" 10.88.0.0/16 ", "255.255.0.0", ""},
        {"", "", "no address given"},
        {"10.88.0.2 1h", "", "only the address follows UNBAN: \"1h\""},
        {"10.88.0.1/16", "", "\"10.88.0.1/16\" has host bits set; the network is 10.88.0.0/16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ConsoleUnbanParse parsed = parseConsoleUnban(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        ASSERT_EQ(parsed.target.has_value(), !c.mask.empty());
        if (parsed.target) {
            EXPECT_EQ(parsed.target->mask, c.mask);
        }
    }
}

// One application in a fresh folder, with the console's error output caught in a temporary file.
// The application is declared after the folder, clock and parts, so it is destroyed before them.
struct ConsoleBanRun {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;
    // Set before the constructor's body runs, and removed by the C library when it is closed.
    std::FILE* errors = std::tmpfile();

    // With `history` false, a file that is no SQLite database is put where the history belongs, so
    // the application comes up without one. It has to be there before startUp().
    explicit ConsoleBanRun(bool history) {
        test::qtApp();
        if (!history) {
            std::filesystem::create_directories(dir / "Log");
            test::writeBytes(dir / "Log" / "history.sqlite3", "not a database at all, just bytes");
        }
        app = std::make_unique<CAvmoniApp>(clock, test::recordedAppOptions(dir.path(), parts));
        app->startUp();
    }
    // The application is shut down while the error file is still open; the members are destroyed
    // only after this body.
    ~ConsoleBanRun() {
        app->shutDown();
        std::fclose(errors);
    }

    // Splitter and console live for one call only, so an unfinished line is not carried into the
    // next call. End each input line with a newline.
    void type(const std::string& input) {
        AvmoniSayInput console(*app, errors);
        InputLineSplitter splitter;
        splitter.feed(input, [&](const InputLine& line) { console.takeLine(line); });
    }
    // The flush and rewind are what C requires between writing and reading one stream. Reading
    // starts at the beginning, so the result is everything written since the run began, not just
    // the last line's error.
    std::string errorText() {
        std::fflush(errors);
        std::rewind(errors);
        std::string text;
        for (int c; (c = std::fgetc(errors)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }
    // A file that was never written reads as empty, so a row expecting "" accepts both a missing
    // and an emptied deny list.
    std::string denyFile() const {
        return std::filesystem::exists(dir / "ipfilter.txt") ? test::readBytes(dir / "ipfilter.txt")
                                                             : std::string();
    }
    // Gives an empty list when no history is kept; a failed read is reported as a test failure
    // instead of passing for an empty history.
    std::vector<BanRecord> bans() {
        std::vector<BanRecord> out;
        if (app->history()) {
            EXPECT_TRUE(app->history()->store()->recentBans(100, out));
        }
        return out;
    }
};

TEST(ConsoleBanInput, EachLineBansUnbansOrGetsOneErrorLine) {
    struct Case {
        const char* what;
        bool history;
        std::string input;
        std::string file;
        std::string errors;
    };
    // Lines the parser refuses end with the usage in parentheses; lines the application refuses,
    // such as an unban of an unlisted address, do not. A refused line does not stop the next one.
    // An empty comment still leaves its tab before the line end.
    const Case cases[] = {
        {"a timed host ban and a permanent network ban", true,
         "BAN 10.88.0.7 1h pilot07\nBAN 10.1.0.0/16 permanent a network\n",
         "10.88.0.7\t255.255.255.255\tpilot07\r\n10.1.0.0\t255.255.0.0\ta network\r\n", ""},
        {"a ban, then its unban", true, "BAN 10.88.0.7/32 90s\nUNBAN 10.88.0.7/32\n", "", ""},
        {"an unban of what is not listed", true, "UNBAN 10.88.0.7\n", "",
         "Avmoni: UNBAN not done: 10.88.0.7 is not in the deny list\n"},
        {"a bad line, then one that goes", true, "BAN 10.88.0.7 90\nBAN 10.88.0.7 2m\n",
         "10.88.0.7\t255.255.255.255\t\r\n",
         "Avmoni: BAN not done: \"90\" has no unit (s, m, h, d or w) (BAN A.B.C.D[/N] DURATION "
         "[comment])\n"},
        {"a bad unban", true, "UNBAN\n", "",
         "Avmoni: UNBAN not done: no address given (UNBAN A.B.C.D[/N])\n"},
        {"without a history a timed ban is refused, a permanent one goes", false,
         "BAN 10.88.0.7 1h\nBAN 10.88.0.8 permanent\n", "10.88.0.8\t255.255.255.255\t\r\n",
         "Avmoni: BAN not done: a ban with a length needs the player history, which is not kept "
         "(see MoniErrLog.txt); a permanent ban works\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each row, so no ban, file or error text carries over to the next.
        ConsoleBanRun run(c.history);
        run.type(c.input);
        EXPECT_EQ(run.denyFile(), c.file);
        EXPECT_EQ(run.errorText(), c.errors);
    }
}

TEST(ConsoleBanInput, ConsoleBansAreKeptAsTheConsolesAndATimedOneRunsOut) {
    ConsoleBanRun run(true);
    run.type("BAN 10.88.0.7 1m pilot07\nBAN 10.1.0.0/16 permanent\nUNBAN 10.1.0.0/16\n");
    ASSERT_EQ(run.errorText(), "");
    auto all = run.bans();
    // The lifted network ban keeps its record, so two bans are found although only one is still in
    // force.
    ASSERT_EQ(all.size(), 2u);
    for (const BanRecord& ban : all) {
        SCOPED_TRACE(ban.address);
        EXPECT_EQ(ban.bannedBy, kByConsole);
        // Records are told apart by address, so the test does not depend on the order the store
        // returns them in.
        if (ban.address == "10.88.0.7") {
            // 1m is 60 seconds from the clock's start, which gives 1203512769.
            EXPECT_EQ(ban.expires, 1203512709 + 60);
            EXPECT_TRUE(ban.inForce());
        } else {
            EXPECT_EQ(ban.mask, "255.255.0.0");
            EXPECT_FALSE(ban.expires);
            EXPECT_EQ(ban.liftedBy, kByConsole);
        }
    }
    // Lands exactly on the expiry time: a ban is over at that second, not one second later.
    run.clock.advanceSeconds(60);
    run.app->expireBans();
    EXPECT_EQ(run.denyFile(), "");
    all = run.bans();
    for (const BanRecord& ban : all) {
        if (ban.address == "10.88.0.7") {
            EXPECT_EQ(ban.liftedBy, kByExpiry);
        }
    }
}

} // namespace
} // namespace av
