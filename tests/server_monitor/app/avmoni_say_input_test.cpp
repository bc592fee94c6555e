// The console's input: lines cut from what standard input delivers, and what each line does
// on an application over recording parts ("SAY text" through the G limiter, one error line for
// everything that cannot be done).

#include "server_monitor/app/avmoni_say_input.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/app/console_input.h"

#include "common/clock.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recorded_app_options.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace av {
namespace {

// Each line handed on, as "text" or "<over-long>".
std::vector<std::string> linesOf(const std::vector<std::string>& chunks, bool finish) {
    std::vector<std::string> lines;
    // One splitter takes every chunk in turn, because a line begun in one read has to be
    // remembered until a later read ends it.
    const InputLineSplitter::LineHandler collect = [&](const InputLine& line) {
        // The text is copied into a string of its own, so the list stays valid after the handler
        // returns, whatever the line's text points into. An over-long line leaves only the mark,
        // so its text is not compared.
        lines.push_back(line.overLong ? "<over-long>" : std::string(line.text));
    };
    InputLineSplitter splitter;
    for (const std::string& chunk : chunks)
        splitter.feed(chunk, collect);
    // Without this call an unended last line stays in the splitter, and that is what the cases
    // with finish set to false rely on.
    if (finish)
        splitter.finish(collect);
    return lines;
}

TEST(ConsoleInput, LinesAreCutWhereverTheReadsEnd) {
    // Exactly the limit, so this line still passes, and a single byte more turns it into an
    // over-long one.
    const std::string longest(kConsoleInputLineMax, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        bool finish;
        std::vector<std::string> lines;
    };
    // Each row gives the reads, whether the input then ends, and the lines expected. In the
    // over-long row the limit is passed by the "x" of the second read, 100000 more bytes follow in
    // the third, and the line end comes in the fourth: that gives one mark, not several, and "SAY
    // ok" after it is cut normally.
    const Case cases[] = {
        {"two lines in one read", {"SAY a\nSAY b\n"}, false, {"SAY a", "SAY b"}},
        {"a line over three reads", {"SA", "Y hel", "lo\n"}, false, {"SAY hello"}},
        {"a CR before the end goes", {"SAY a\r\n"}, false, {"SAY a"}},
        {"a line not yet ended waits", {"SAY a\nSAY b"}, false, {"SAY a"}},
        {"the end of the input ends it", {"SAY a\nSAY b"}, true, {"SAY a", "SAY b"}},
        {"nothing at the end", {"SAY a\n"}, true, {"SAY a"}},
        {"an empty line", {"\n"}, false, {""}},
        {"a line of the largest length", {longest + "\n"}, false, {longest}},
        {"one byte more is one over-long line, then the next",
         {longest, "x", std::string(100000, 'y'), "\nSAY ok\n"},
         false,
         {"<over-long>", "SAY ok"}},
        {"an over-long line at the end", {longest + "xx"}, true, {"<over-long>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linesOf(c.chunks, c.finish), c.lines);
    }
}

TEST(ConsoleInput, OnlySayBanAndUnbanAreLinesToActOnReadWholeAndInCapitals) {
    struct Case {
        std::string line;
        ConsoleInputKind kind;
        std::string text;
    };
    // A command word counts only at the very start, in capitals, and followed by a blank or the
    // end of the line; a tab does not do. Just one blank is taken off, so "SAY  two blanks" keeps
    // the second blank in its text. An unknown line comes back whole, so that it can be shown to
    // the user.
    const Case cases[] = {
        {"SAY hello all", ConsoleInputKind::Say, "hello all"},
        {"SAY  two blanks", ConsoleInputKind::Say, " two blanks"},
        {"SAY", ConsoleInputKind::Say, ""},
        {"SAY ", ConsoleInputKind::Say, ""},
        {"", ConsoleInputKind::Blank, ""},
        {" \t ", ConsoleInputKind::Blank, ""},
        {"say hello", ConsoleInputKind::Unknown, "say hello"},
        {"SAYhello", ConsoleInputKind::Unknown, "SAYhello"},
        {"SAY\thello", ConsoleInputKind::Unknown, "SAY\thello"},
        {"QUIT", ConsoleInputKind::Unknown, "QUIT"},
        {"BAN 10.88.0.2 1h", ConsoleInputKind::Ban, "10.88.0.2 1h"},
        {"BAN", ConsoleInputKind::Ban, ""},
        {"UNBAN 10.88.0.2", ConsoleInputKind::Unban, "10.88.0.2"},
        {"ban 10.88.0.2 1h", ConsoleInputKind::Unknown, "ban 10.88.0.2 1h"},
        {"BAN\t10.88.0.2 1h", ConsoleInputKind::Unknown, "BAN\t10.88.0.2 1h"},
        {"BANNED 10.88.0.2", ConsoleInputKind::Unknown, "BANNED 10.88.0.2"},
        {"UNBAN10.88.0.2", ConsoleInputKind::Unknown, "UNBAN10.88.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ConsoleInput input = parseConsoleInput({c.line, false});
        EXPECT_EQ(input.kind, c.kind);
        EXPECT_EQ(std::string(input.text), c.text);
    }
    // The over-long flag goes before the text: the same empty text without the flag would be
    // Blank.
    EXPECT_EQ(parseConsoleInput({{}, true}).kind, ConsoleInputKind::OverLong);
}

TEST(ConsoleInput, AnUnknownLineIsShownShortAndOnOneLine) {
    // The escape byte is shown as a blank, so a terminal gets "[2J" as plain characters and does
    // not clear its screen.
    EXPECT_EQ(shownInputLine("QUIT\x1B[2J"), "QUIT [2J");
    // 70 characters are cut to the first 60, and the three dots come on top of those.
    EXPECT_EQ(shownInputLine(std::string(70, 'a')), std::string(60, 'a') + "...");
    // 漢 is three bytes: a cut inside it goes back to its start.
    EXPECT_EQ(shownInputLine(std::string(59, 'a') + "\xE6\xBC\xA2"), std::string(59, 'a') + "...");
}

// One application on recording parts, with a settings file in its own temporary folder. Input goes
// in through type(), and the results are read back from two places: said() takes them from the
// recorded steps, errorText() from the error stream.
struct SayRun {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;
    // A temporary file is open for both writing and reading, so the messages can be read back
    // through the same stream. It disappears when the destructor closes it.
    std::FILE* errors = std::tmpfile();

    explicit SayRun(bool glimit) {
        test::qtApp();
        // Written before the application starts, since the Glimit value is read from this file at
        // start-up.
        test::writeBytes(dir / "Avmoni.ini",
                         std::string("[AvmoniDlg]\r\nGlimit=") + (glimit ? "1" : "0") + "\r\n");
        app = std::make_unique<CAvmoniApp>(clock, test::recordedAppOptions(dir.path(), parts));
        app->startUp();
        // Drops what start-up itself recorded, so that the steps hold only what the test causes.
        parts->record.steps.clear();
    }
    ~SayRun() {
        app->shutDown();
        std::fclose(errors);
    }

    // Splitter and input handler are new on each call and finish() is not called, so the input has
    // to end with a line feed; a last line without one would be dropped unseen.
    void type(const std::string& input) {
        AvmoniSayInput say(*app, errors);
        InputLineSplitter splitter;
        splitter.feed(input, [&](const InputLine& line) { say.takeLine(line); });
    }
    std::vector<std::string> said() const {
        std::vector<std::string> lines;
        for (const std::string& step : parts->record.steps) {
            if (step.starts_with("limiter says "))
                lines.push_back(step.substr(13));
        }
        return lines;
    }
    std::string errorText() {
        // C requires a flush or a repositioning between writing and reading on one stream. The
        // rewind also puts the reading at the start, so the result is everything written so far.
        std::fflush(errors);
        std::rewind(errors);
        std::string text;
        // Kept as an int, because EOF lies outside the range of byte values; a char could confuse
        // it with a real byte.
        for (int c; (c = std::fgetc(errors)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }
};

TEST(AvmoniSayInput, EachLineIsSentOrGetsOneErrorLine) {
    const std::string login = "(Glim=+7.5-3.5)"; // the recording limiter's limits
    // One character more than fits: the login name has 15 characters, so this is 7987 - 15 + 1 =
    // 7973 letters, and together they make the 7988 named in the expected message.
    const std::string tooLong(kBroadcastLineMax - login.size() + 1, 'a');
    struct Case {
        const char* what;
        bool glimit;
        bool connected;
        std::string input;
        std::vector<std::string> said;
        std::string errors;
    };
    // Each row expects either sent lines or error text, and both lists are compared in full, so a
    // line that was sent and also reported would fail. In the first row the three UTF-8 bytes of
    // the kanji go out as the two Shift-JIS bytes 8A BF.
    const Case cases[] = {
        {"sent, in the game's encoding",
         true,
         true,
         "SAY hello\nSAY \xE6\xBC\xA2\n",
         {login + "hello", login + "\x8A\xBF"},
         ""},
        {"a blank line does nothing", true, true, "\n  \n", {}, ""},
        {"not connected",
         true,
         false,
         "SAY hello\n",
         {},
         "Avmoni: SAY not sent: the G limiter is not connected to the game server\n"},
        {"the limiter off",
         false,
         true,
         "SAY hello\n",
         {},
         "Avmoni: SAY not sent: the G limiter is off (Glimit=0); its connection carries the "
         "line\n"},
        {"too long",
         true,
         true,
         "SAY " + tooLong + "\n",
         {},
         "Avmoni: SAY not sent: the line with its login name is 7988 characters in the game's "
         "Shift-JIS (a kanji or kana counts two), more than the 7987 the game takes; nothing was "
         "sent\n"},
        {"nothing to say",
         true,
         true,
         "SAY\n",
         {},
         "Avmoni: SAY not sent: there is no text to send\n"},
        {"an unknown line, then a SAY that goes",
         true,
         true,
         "hello\nSAY ok\n",
         {login + "ok"},
         "Avmoni: unknown input line (only \"SAY text\", \"BAN ...\" and \"UNBAN ...\" are read): "
         "hello\n"},
        {"an over-long input line",
         true,
         true,
         std::string(kConsoleInputLineMax + 1, 'x') + "\n",
         {},
         "Avmoni: input line longer than 32768 bytes ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SayRun run(c.glimit);
        // The recording limiter is made even with Glimit=0. The check is fatal because the next
        // line uses the pointer.
        ASSERT_NE(run.parts->limiterMade, nullptr);
        run.parts->limiterMade->setConnected(c.connected);
        run.type(c.input);
        EXPECT_EQ(run.said(), c.said);
        EXPECT_EQ(run.errorText(), c.errors);
    }
}

TEST(AvmoniSayInput, ReadinessFollowsTheLimitersConnection) {
    SayRun run(true);
    std::vector<BroadcastReadiness> heard;
    QObject::connect(run.app.get(), &CAvmoniApp::broadcastReadinessChanged,
                     [&](BroadcastReadiness r) { heard.push_back(r); });
    EXPECT_EQ(run.app->broadcastReadiness(), BroadcastReadiness::NotConnected);
    run.parts->limiterMade->setConnected(true);
    EXPECT_EQ(run.app->broadcastReadiness(), BroadcastReadiness::Ready);
    run.parts->limiterMade->setConnected(false);
    // The list holds changes only: the NotConnected state from before the first connection was
    // read with the getter above but never signalled.
    EXPECT_EQ(heard, (std::vector<BroadcastReadiness>{BroadcastReadiness::Ready,
                                                      BroadcastReadiness::NotConnected}));

    // The settings sheet switching the limiter off is heard at once, and so is the way back.
    avmoni::SheetValues values = run.app->sheetValues();
    // The sheet's values are a copy, so this changes nothing until applySheet() takes them.
    values.glimit.enabled = false;
    run.app->applySheet(values);
    EXPECT_EQ(heard.back(), BroadcastReadiness::LimiterOff);
    values.glimit.enabled = true;
    // The connection is up before the sheet is accepted, so that switching the limiter on can end
    // in Ready. Only the last signal is compared; states passed through on the way are not
    // checked.
    run.parts->limiterMade->setConnected(true);
    run.app->applySheet(values);
    EXPECT_EQ(heard.back(), BroadcastReadiness::Ready);

    // Switched off, the limiter carries nothing, connected or not.
    SayRun off(false);
    EXPECT_EQ(off.app->broadcastReadiness(), BroadcastReadiness::LimiterOff);
}

} // namespace
} // namespace av
