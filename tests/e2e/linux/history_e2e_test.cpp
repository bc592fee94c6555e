// Avmoni --headless keeps its player history while bots come and go beside a stand-in game
// server on test hosts. What the history holds is compared with the event log that the same
// run wrote: one session per LOGIN line, closed by LOGOUT as often as the log has LOGOUT lines,
// for the same users and addresses. A run killed with SIGKILL loses no session, and the next
// start closes the ones it cut as cut short. A history file it cannot use is said once in
// MoniErrLog.txt, left byte for byte as it was, and the run goes on counting events.
#include "av_test_programs.h"
#include "server_monitor/history/adapter/history_store.h"
#include "server_monitor/history/core/ipv4_range.h"
#include "tests/common/temp_folder.h"
#include "tests/e2e/linux/host_child.h"
#include "tests/e2e/linux/log_files.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/test_hosts.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <csignal>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::ChildSpec;
using test::readFile;
using test::splitLines;
using test::waitUntil;

// Number of bots kept flying at once in the churn. Each index is a slot that gets a new bot
// whenever its last one has ended, so far more than 24 sessions come out of a run.
constexpr std::size_t kBots = 24;
// The churn's length; bounded, so the whole test ends in a few minutes.
constexpr auto kChurn = 120s;

// Members are destroyed in reverse order, so the child processes go before the folder they write
// to, and the test hosts go last.
struct HistoryTest : ::testing::Test {
    std::unique_ptr<test::TestHosts> hosts;
    test::TempFolder dir;
    // Built from `dir`, as `historyFile` is from `work`; the three must stay declared in this
    // order, because default initializers run in declaration order.
    std::filesystem::path work = dir / "work";
    std::filesystem::path historyFile = work / "Log" / "history.sqlite3";
    ChildProcess game;
    ChildProcess avmoni;
    ChildSpec avmoniSpec;
    // Numbers the runs of Avmoni within one test, so each writes "avmoni1.out", "avmoni2.out" and
    // so on, and a count over the output covers the current run alone.
    int runs = 0;

    void SetUp() override {
        // The skip returns from here with `hosts` still null. TearDown runs even so, and therefore
        // touches just the two child processes.
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"});
        ASSERT_TRUE(hosts->ok()) << "test hosts could not be made";
        std::filesystem::create_directories(work / "Log");
    }

    void TearDown() override {
        if (avmoni.running())
            avmoni.stop();
        if (game.running())
            game.stop();
    }

    ChildSpec inHost(const std::string& role, const std::vector<std::string>& argv,
                     const std::string& name) {
        return test::childInHost(*hosts, role, argv, work, dir.path(), name);
    }

    // A failed ASSERT returns from this helper but not from the test that called it, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void startGame() {
        ASSERT_TRUE(game.start(inHost("server",
                                      {AVSIM_BINARY, "-server", "TEST", "-netport", "7915", "--log",
                                       (dir / "server.log").string()},
                                      "server")));
        // Avmoni and the bots start after this returns, so the server must already be listening by
        // then.
        ASSERT_TRUE(waitUntil(
            [&] { return readFile(dir / "server.log").find(" LISTEN ") != std::string::npos; },
            10s))
            << readFile(dir / "server.err");
    }

    // Another run of Avmoni, with output files of its own.
    void startAvmoni() {
        // Kept in the fixture because output(), printed() and stopAvmoni() find the current run's
        // files through it.
        avmoniSpec = inHost("server",
                            {AVMONI_BINARY, "--headless", "--local-address",
                             hosts->address("server"), "--exit-after", "380"},
                            "avmoni" + std::to_string(++runs));
        ASSERT_TRUE(avmoni.start(avmoniSpec));
        ASSERT_TRUE(waitUntil(
            [&] { return readFile(avmoniSpec.stdoutFile).starts_with("STATUS\t"); }, 10s))
            << readFile(avmoniSpec.stderrFile);
    }

    // An empty status fails the comparison just as a nonzero exit code does, so this also covers a
    // run that did not end in time.
    void stopAvmoni() {
        EXPECT_EQ(avmoni.stop(), std::optional<int>(0)) << readFile(avmoniSpec.stderrFile);
    }

    std::vector<std::string> output() const { return splitLines(readFile(avmoniSpec.stdoutFile)); }
    // The tabs on both sides make the word match as a whole field. The file is read afresh on each
    // call, so the count can be polled with waitUntil.
    std::size_t printed(const std::string& word) const {
        return test::countContaining(output(), "EVENT\t" + word + "\t");
    }

    ChildSpec bot(const std::string& user, const std::string& script, int exitAfter) {
        return inHost("client",
                      {AVSIM_BINARY, "--bot",
                       "user=" + user + " host=" + hosts->address("server") + " " + script,
                       "--log", (dir / (user + ".log")).string(), "--exit-after",
                       std::to_string(exitAfter)},
                      user);
    }

    // One bot's whole session: logs in, joins, leaves after `seconds`.
    void flyOnce(const std::string& user, int seconds) {
        ChildProcess b;
        // The limits are staggered: for a 2 second flight the bot gives up by itself at 22
        // seconds, and the wait below lasts 32, so a stuck bot ends before the wait does.
        ASSERT_TRUE(b.start(bot(user, "aircraft=F-15C start=RW01 leave=" + std::to_string(seconds),
                                seconds + 20)));
        EXPECT_EQ(b.wait(std::chrono::seconds(seconds + 30)), std::optional<int>(0))
            << readFile(dir / (user + ".err"));
    }

    // Reads the history file directly, not through Avmoni; the tests call it once the run has been
    // stopped. If the store cannot be opened, the failure is recorded and the list is empty.
    std::vector<HistorySession> sessions() {
        std::string error;
        auto store = HistoryStore::open(historyFile, HistoryStore::Access::Search, error);
        EXPECT_TRUE(store) << error;
        HistorySearchResult result;
        if (store) {
            EXPECT_TRUE(store->search({}, 1'000'000, 0, result)) << store->lastError();
        }
        return result.sessions;
    }

    std::string errors() const { return readFile(work / "MoniErrLog.txt"); }
};

// "HH:MM:SS\tADDRESS\tUSER\tWORD..." -> "ADDRESS USER" of the lines of that word.
std::map<std::string, int> eventLogCounts(const std::vector<std::string>& lines,
                                          const std::string& word) {
    std::map<std::string, int> counts;
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // The bound is <= so that a tab at the end of a line still yields a last, empty field, and
        // an empty line yields one empty field.
        while (start <= line.size()) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos
                                                                         : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() >= 4 && fields[3].starts_with(word) &&
            (fields[3].size() == word.size() || fields[3][word.size()] == '\r'))
            ++counts[fields[1] + " " + fields[2]];
    }
    return counts;
}

TEST_F(HistoryTest, SessionsMatchTheEventLogOverAChurnOf24Bots) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(startAvmoni());
    std::array<ChildProcess, kBots> slots;
    // Rounds flown per slot. They go into the user name, as in "bot3r2" for the third slot's
    // second bot, so no two bots share a name and each session can be matched by its key.
    std::array<int, kBots> rounds{};
    // A fixed seed repeats the sequence of numbers, but which slot draws which number still
    // depends on when bots end.
    std::mt19937 random(2027);
    const std::array<const char*, 4> aircraft{"F-15C", "F-16C", "MIG-29", "SU-27"};
    const auto end = std::chrono::steady_clock::now() + kChurn;
    int started = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (std::size_t i = 0; i < kBots; ++i) {
            // A slot is busy while its child runs and a zero wait yields no status. One that has
            // not been started yet falls through and gets its first bot.
            if (slots[i].running() && !slots[i].wait(0ms))
                continue;
            // Gives 3 to 14 seconds, since the remainder runs from 0 to 11.
            const int length = 3 + static_cast<int>(random() % 12);
            const std::string user = "bot" + std::to_string(i + 1) + "r" + std::to_string(++rounds[i]);
            // One in six drops its connection instead of leaving.
            const std::string word = random() % 6 == 0 ? " drop=" : " leave=";
            ASSERT_TRUE(slots[i].start(bot(user,
                                           std::string("aircraft=") + aircraft[i % 4] +
                                               " start=RW01 keepalive=5 chat=\"1:" + user +
                                               " here\"" + word + std::to_string(length),
                                           length + 15)));
            ++started;
        }
        std::this_thread::sleep_for(200ms);
    }
    // No new bots from here on. The longest flight is 14 seconds with its own limit at 29, so 40
    // seconds outlasts any bot still flying.
    for (ChildProcess& s : slots) {
        if (s.running())
            s.wait(40s);
    }
    // Every LOGIN has its LOGOUT printed (a drop closes the connection too), then the run ends
    // in order.
    EXPECT_TRUE(waitUntil([&] { return printed("LOGOUT") >= printed("LOGIN"); }, 30s))
        << printed("LOGIN") << " logins, " << printed("LOGOUT") << " logouts";
    stopAvmoni();

    // Read after the stop, so both the event log and the history are complete when they are
    // compared.
    const std::vector<std::string> log = test::logFileLines(work / "Log", "avlog");
    const auto logins = eventLogCounts(log, "LOGIN");
    const auto logouts = eventLogCounts(log, "LOGOUT");
    std::map<std::string, int> sessionCounts;
    std::map<std::string, int> loggedOut;
    const std::vector<HistorySession> found = sessions();
    for (const HistorySession& s : found) {
        const std::string key = dottedIpv4(s.address) + " " + s.userName;
        ++sessionCounts[key];
        // Sessions that ended in another way stay out of this map, so its comparison with the
        // LOGOUT lines also fails if a logged-out session was stored with the wrong end.
        if (s.end == SessionEnd::Logout)
            ++loggedOut[key];
        EXPECT_TRUE(s.logout.has_value()) << key;
        EXPECT_FALSE(s.aircraft.empty()) << key << " has no flight";
    }
    // Two empty maps would compare equal, so this demands real traffic first: with 300 bots
    // started, at least 270 sessions must be found. The tenth left over allows for bots that did
    // not get in.
    EXPECT_GE(found.size(), static_cast<std::size_t>(started) * 9 / 10)
        << started << " bots started";
    // Map equality checks keys as well as counts, so a missing session, a doubled one and one
    // under a wrong address or name all fail.
    EXPECT_EQ(sessionCounts, logins);
    EXPECT_EQ(loggedOut, logouts);
    // Without its first letter the word matches both "History" and "history".
    EXPECT_EQ(test::countContaining(splitLines(errors()), "istory"), 0u) << errors();
}

// Two sessions end before the kill and two are open when it comes, so the next start must leave
// the first pair alone and close the second.
TEST_F(HistoryTest, AKilledRunLosesNoSessionAndTheNextStartClosesTheCutOnes) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(startAvmoni());
    for (const char* user : {"early1", "early2"})
        flyOnce(user, 2);
    ASSERT_TRUE(waitUntil([&] { return printed("LOGOUT") == 2; }, 15s));
    std::array<ChildProcess, 2> stayers;
    for (std::size_t i = 0; i < stayers.size(); ++i)
        ASSERT_TRUE(stayers[i].start(bot("stay" + std::to_string(i + 1),
                                         "aircraft=F-16C start=RW01 chat=\"2:still here\" leave=40",
                                         60)));
    // Two joins from the early bots and two from the stayers. Both stayers must be in flight
    // before the kill.
    ASSERT_TRUE(waitUntil([&] { return printed("JOIN") == 4; }, 15s));
    std::this_thread::sleep_for(3s); // past the chat, a record of its own
    // SIGKILL cannot be caught, so Avmoni gets no chance to close its sessions or its history.
    ASSERT_EQ(::kill(avmoni.pid(), SIGKILL), 0);
    EXPECT_EQ(avmoni.wait(10s), std::optional<int>(128 + SIGKILL));
    // The stayers are gone before the next run starts, so it cannot record new sessions for them
    // and the total stays at four.
    for (ChildProcess& s : stayers)
        s.stop();

    // Starting is what closes the cut sessions; this run is stopped at once because nothing else
    // is wanted from it.
    ASSERT_NO_FATAL_FAILURE(startAvmoni());
    stopAvmoni();
    const std::vector<HistorySession> found = sessions();
    ASSERT_EQ(found.size(), 4u);
    int cut = 0;
    for (const HistorySession& s : found) {
        // An ASSERT, because the time checks below dereference the value.
        ASSERT_TRUE(s.logout.has_value()) << s.userName;
        if (s.userName.starts_with("early")) {
            EXPECT_EQ(s.end, SessionEnd::Logout) << s.userName;
        } else {
            ++cut;
            EXPECT_EQ(s.end, SessionEnd::CutShort) << s.userName;
            // Closed at its last record, the chat two seconds in, not at the next start.
            EXPECT_GE(*s.logout, s.login + 1) << s.userName;
            // For a login at second 1000 the chat falls near 1002, so a logout from 1001 to 1004
            // passes, and one stamped at the later restart should fall outside.
            EXPECT_LE(*s.logout, s.login + 4) << s.userName;
        }
    }
    EXPECT_EQ(cut, 2);
    EXPECT_EQ(test::countContaining(splitLines(errors()), "istory"), 0u) << errors();
}

// A small tmpfs over the Log folder, made read-only once its files are in.
class ReadOnlyLogFolder {
public:
    // Mounting needs privileges, so a failure is kept for ok() and not treated as an error. The
    // mount hides whatever the folder held, so files for the test must be written after it.
    explicit ReadOnlyLogFolder(const std::filesystem::path& at) : at_(at) {
        mounted_ = ::mount("avtest", at.c_str(), "tmpfs", 0, "size=1m,mode=0755") == 0;
    }
    ~ReadOnlyLogFolder() {
        // A lazy unmount succeeds even while a process still uses the folder. That matters when a
        // failed ASSERT leaves the test early, since this destructor then runs before TearDown
        // stops Avmoni.
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    ReadOnlyLogFolder(const ReadOnlyLogFolder&) = delete;
    ReadOnlyLogFolder& operator=(const ReadOnlyLogFolder&) = delete;
    bool ok() const { return mounted_; }
    bool makeReadOnly() {
        // Changes the flags of the existing mount and keeps its files. The kernel refuses this
        // while a file there is open for writing.
        return ::mount("avtest", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

TEST_F(HistoryTest, AFileItCannotUseIsSaidOnceAndLeftAsItWasWhileItRunsOn) {
    // A history of a few sessions, to cut short and to put in a read-only folder.
    std::string whole;
    {
        std::string error;
        // The inner block destroys the store before the file is read back as bytes below.
        auto store = HistoryStore::open(dir / "whole.sqlite3", HistoryStore::Access::Record, error);
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < 500; ++i) {
            std::int64_t id = 0;
            store->openSession("old" + std::to_string(i), 0x0A000001, 5000, "", 1000 + i, id);
            store->closeSession(id, 2000 + i, SessionEnd::Logout, "");
        }
    }
    whole = readFile(dir / "whole.sqlite3");
    // Makes sure that the third used for the cut copy is still over 2700 bytes: it keeps SQLite's
    // 100-byte header and loses much of what should follow.
    ASSERT_GT(whole.size(), 8192u);
    std::mt19937 random(5);
    std::string noise(16384, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());

    ASSERT_NO_FATAL_FAILURE(startGame());
    struct Case {
        std::string name;
        std::string bytes;
        bool readOnlyFolder;
    };
    // In the last case the bytes are a sound history, so the folder is the sole obstacle.
    const Case cases[] = {
        {"random bytes", noise, false},
        {"cut short", whole.substr(0, whole.size() / 3), false},
        {"read-only folder", whole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the logs of the one before, so the message count below belongs
        // to this case alone. An earlier mount is already gone, as it ends with its loop pass.
        std::filesystem::remove_all(work / "Log");
        std::filesystem::remove(work / "MoniErrLog.txt");
        std::filesystem::create_directories(work / "Log");
        std::unique_ptr<ReadOnlyLogFolder> mount;
        if (c.readOnlyFolder) {
            mount = std::make_unique<ReadOnlyLogFolder>(work / "Log");
            if (!mount->ok())
                GTEST_SKIP() << "cannot mount a tmpfs here";
        }
        test::writeBytes(historyFile, c.bytes);
        // The history file has to be in place before this step, since nothing can be written to
        // the folder afterwards.
        if (mount) {
            ASSERT_TRUE(mount->makeReadOnly());
        }
        ASSERT_NO_FATAL_FAILURE(startAvmoni());
        flyOnce("after" + std::to_string(runs), 2);
        EXPECT_TRUE(waitUntil([&] { return printed("LOGOUT") == 1; }, 15s))
            << "the run did not go on counting events";
        stopAvmoni();
        // Counted after the run has ended, so a repeat at any later event or at exit would show up
        // as a second line.
        EXPECT_EQ(test::countContaining(splitLines(errors()), "Cannot open the history"), 1u)
            << errors();
        // Compared with == inside EXPECT_TRUE so that a failure does not print the binary
        // contents.
        EXPECT_TRUE(readFile(historyFile) == c.bytes) << "the file was changed";
        // SQLite keeps its write-ahead log in a file of this name beside the database, so finding
        // one would mean that the run left something next to the unusable file.
        EXPECT_FALSE(std::filesystem::exists(work / "Log" / "history.sqlite3-wal"));
    }
}

} // namespace
} // namespace av
