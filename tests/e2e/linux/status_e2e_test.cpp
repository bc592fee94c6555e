// Avmoni --headless --status beside a stand-in game server that it starts and supervises on a
// test host, while bots on a client host come and go. Read over HTTP from the client host, with
// the token the non-loopback listener needs: the counters match the event log line for line,
// the metrics pass promtool, and the health check turns to 503 within 2 s of the server's end.
#include "av_test_programs.h"
#include "tests/common/temp_folder.h"
#include "tests/e2e/linux/host_child.h"
#include "tests/e2e/linux/log_files.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/http_get.h"
#include "tests/support/linux/http_receiver.h"
#include "tests/support/linux/test_hosts.h"
#include "tests/support/wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace av {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::ChildSpec;
using test::HttpAnswer;
using test::HttpRequest;
using test::readFile;
using test::splitLines;
using test::waitUntil;
using ::testing::HasSubstr;

// The port and token are shared by the command line, the token file and the requests, so both ends
// of a run agree on them.
constexpr int kStatusPort = 9100;
constexpr const char* kToken = "e2e-token-0123456789";

// The value of one sample of a metrics text, or nothing when it has no such line.
std::optional<double> sample(const std::string& metrics, const std::string& series) {
    // The blank added to the series name keeps it from matching a longer name that begins the same
    // way. For "avmoni_server_up 1" the name has 16 characters, so the number is read from
    // position 17 and gives 1. Labels have to be passed exactly as the text writes them.
    for (const std::string& line : splitLines(metrics)) {
        if (line.starts_with(series + " "))
            return std::strtod(line.c_str() + series.size() + 1, nullptr);
    }
    // An empty optional is unequal to every number, so a comparison with 0.0 fails for a missing
    // series instead of taking it for zero.
    return std::nullopt;
}

// The process whose command line holds every one of `words`, or -1.
pid_t findProcess(const std::vector<std::string>& words) {
    // With the error code, a /proc that can't be opened gives an empty loop and so -1, not an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only folders named by digits alone are processes; the check also keeps std::stoi below
        // from throwing on names such as "self".
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::string cmdline = readFile(entry.path() / "cmdline");
        // The kernel separates arguments with NUL bytes. The words are then looked for as plain
        // substrings in any order, so a caller has to pass words that no other process has
        // together.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return cmdline.find(w) != cmdline.npos; }))
            return static_cast<pid_t>(std::stoi(name));
    }
    return -1;
}

// Members are destroyed in reverse order, so the ChildProcess goes before the folder its output is
// kept in, and the hosts go last. TearDown runs before all of that.
struct StatusTest : ::testing::Test {
    std::unique_ptr<test::TestHosts> hosts;
    test::TempFolder dir;
    std::filesystem::path work = dir / "work";
    ChildProcess avmoni;
    ChildSpec avmoniSpec;
    // The process id makes the name differ between test runs going on at once, so findProcess
    // picks this run's server and not another's.
    const std::string handleName = "status" + std::to_string(::getpid());
    // A value of -1 means there is nothing to kill. It must never reach kill(), where -1 addresses
    // every process the user may signal.
    pid_t serverPid = -1;
    // Counts the calls of flyRound, so user names don't repeat between rounds.
    int round = 0;

    void SetUp() override {
        // A skip here leaves the test body out, but TearDown still runs, with no program started
        // and serverPid at -1.
        if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        hosts = std::make_unique<test::TestHosts>(std::vector<std::string>{"server", "client"},
                                                  test::TestHostsOptions{.net = 34});
        ASSERT_TRUE(hosts->ok()) << "test hosts could not be made";
        std::filesystem::create_directories(work);
        const auto game = work / "AVIORA";
        // The game folder has to exist before Avmoni starts, because FolderPath in Avmoni.ini
        // points to it.
        ASSERT_EQ(test::runChild(
                      {{AVSIM_BINARY, "--make-game-folder", game.string(), "--exe", AVSIM_BINARY},
                       work,
                       {},
                       dir / "folder.out",
                       dir / "folder.err"}),
                  std::optional<int>(0))
            << readFile(dir / "folder.err");
        // CheckRunning is off by default here, so a killed server stays down. A test that wants
        // restarts writes the settings again before startAvmoni.
        writeSettings(false, "");
        // The file ends with a newline that the Authorization header lacks, so the answers also
        // show that the line end isn't taken as part of the token.
        test::writeBytes(work / "token.txt", std::string(kToken) + "\n");
    }

    // The console build, started by Avmoni, and sections of the test's own after it.
    void writeSettings(bool checkRunning, const std::string& more) {
        // ExeType 3 is the console server, simcoresvr.exe. The extra text lands after the last key
        // of [ProgramData], so it has to begin with a section header of its own or its keys would
        // join that section.
        test::writeBytes(work / "Avmoni.ini",
                         "[ProgramData]\r\nFolderPath=" + (work / "AVIORA").string() +
                             "\r\nExeType=3\r\nHandleName=" + handleName +
                             "\r\nPort=7915\r\nStartUp=1\r\nCheckRunning=" +
                             (checkRunning ? "1" : "0") + "\r\nChatLog=1\r\n" + more);
    }

    // Avmoni is stopped first: with CheckRunning on it could start a new server after the old one
    // was killed. The server is then killed by its id, since it isn't a child of this test.
    void TearDown() override {
        if (avmoni.running())
            avmoni.stop();
        if (serverPid > 0)
            ::kill(serverPid, SIGKILL);
    }

    ChildSpec inHost(const std::string& role, const std::vector<std::string>& argv,
                     const std::string& name) {
        // The output goes to name.out and name.err in the test's folder, so programs that run
        // together need different names.
        return test::childInHost(*hosts, role, argv, work, dir.path(), name);
    }

    // Requests leave from the client host, so they reach the server host's address and not its
    // loopback. The result is empty when there was no answer; a refusal such as 401 is an answer.
    std::optional<HttpAnswer> get(const std::string& path, bool withToken = true) {
        HttpRequest request;
        request.host = hosts->address("server");
        request.port = kStatusPort;
        request.path = path;
        request.netns = hosts->name("client");
        if (withToken)
            request.authorization = std::string("Bearer ") + kToken;
        return test::httpGet(request);
    }
    int statusOf(const std::string& path) {
        const auto answer = get(path);
        // Zero is no HTTP status, so a poll made before the listener is up simply counts as not
        // yet.
        return answer ? answer->status : 0;
    }

    void startAvmoni() {
        // The spec is kept in the fixture because its file names are needed later, for failure
        // messages and by output(). A failed ASSERT returns only from this method, so callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        avmoniSpec =
            inHost("server",
                   {AVMONI_BINARY, "--headless", "--local-address", hosts->address("server"),
                    "--status", hosts->address("server") + ":" + std::to_string(kStatusPort),
                    "--status-token-file", (work / "token.txt").string(), "--exit-after", "200"},
                   "avmoni");
        ASSERT_TRUE(avmoni.start(avmoniSpec));
        // Healthy once the capture runs and the server it started shows its terminal.
        ASSERT_TRUE(waitUntil([&] { return statusOf("/healthz") == 200; }, 15s))
            << readFile(avmoniSpec.stderrFile) << readFile(work / "MoniErrLog.txt");
        // A network namespace doesn't hide processes, so the server on the other host shows up in
        // this /proc. Avmoni's own command line has no "-server" and can't be mistaken for it.
        serverPid = findProcess({"-server", handleName});
        ASSERT_GT(serverPid, 0) << "the game server Avmoni started is not to be found";
    }

    // Both readers go back to the files on each call, so a poll sees lines added since the last
    // one.
    std::vector<std::string> output() const { return splitLines(readFile(avmoniSpec.stdoutFile)); }
    std::vector<std::string> eventLog() const { return test::logFileLines(work / "Log", "avlog"); }

    // `count` bots log in, join, chat and leave together; the metrics are read while they fly.
    void flyRound(int count, std::vector<std::string>& metricsSeen) {
        // The round goes into the user names: the first round of two flies r1b0 and r1b1, the next
        // of three r2b0 to r2b2.
        ++round;
        std::vector<std::unique_ptr<ChildProcess>> bots;
        for (int i = 0; i < count; ++i) {
            const std::string user = "r" + std::to_string(round) + "b" + std::to_string(i);
            auto bot = std::make_unique<ChildProcess>();
            // The whole bot description is one argument, with the chat text in quotes because it
            // has blanks. The leave values rise by one per bot, 2, 3 and 4 for three of them, so
            // they don't all ask to leave at the same point.
            EXPECT_TRUE(
                bot->start(inHost("client",
                                  {AVSIM_BINARY, "--bot",
                                   "user=" + user + " host=" + hosts->address("server") +
                                       " aircraft=F-15C start=RW01 chat=\"1:hello from " + user +
                                       "\" leave=" + std::to_string(2 + i),
                                   "--log", (dir / (user + ".log")).string(), "--exit-after", "30"},
                                  user)));
            bots.push_back(std::move(bot));
        }
        // Four reads with half a second between them cover about two seconds, before any bot is
        // waited for. A failed read is left out, so the caller has to check that some text was
        // collected.
        for (int i = 0; i < 4; ++i) {
            if (const auto m = get("/metrics"); m && m->status == 200)
                metricsSeen.push_back(m->body);
            std::this_thread::sleep_for(500ms);
        }
        // Waiting for every bot keeps rounds apart: the next one starts only when these processes
        // have ended.
        for (auto& bot : bots)
            EXPECT_EQ(bot->wait(40s), std::optional<int>(0));
    }
};

TEST_F(StatusTest, CountersMatchTheEventLogAndHealthFollowsTheServer) {
    ASSERT_NO_FATAL_FAILURE(startAvmoni());

    // The token is required on this address: the state is refused without it, the page is not.
    const auto refused = get("/metrics", false);
    // The optional has to be checked with ASSERT, since the next lines read through it.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_THAT(refused->headers, HasSubstr("WWW-Authenticate: Bearer"));
    const auto page = get("/", false);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->body, HasSubstr("<title>AVIORA Server Monitor</title>"));

    std::vector<std::string> metricsSeen;
    flyRound(2, metricsSeen);
    flyRound(3, metricsSeen);
    // A bot's process can end before Avmoni has reported its logout. Waiting for all five, 2 + 3,
    // lets the counters and the log settle before they are compared.
    ASSERT_TRUE(
        waitUntil([&] { return test::countContaining(output(), "EVENT\tLOGOUT\t") == 5u; }, 15s))
        << readFile(avmoniSpec.stdoutFile);

    // Every metrics text read along the way passes promtool.
    ASSERT_FALSE(metricsSeen.empty());
    for (std::size_t i = 0; i < metricsSeen.size(); ++i) {
        const auto file = dir / ("metrics" + std::to_string(i) + ".txt");
        test::writeBytes(file, metricsSeen[i]);
        // promtool reads the metrics from standard input, so a shell does the redirection; the
        // single quotes keep the path whole.
        EXPECT_EQ(
            test::runChild({{"/bin/sh", "-c", "promtool check metrics < '" + file.string() + "'"},
                            work,
                            {},
                            dir / "promtool.out",
                            dir / "promtool.err"}),
            std::optional<int>(0))
            << readFile(dir / "promtool.out") << readFile(dir / "promtool.err");
        // Both streams have to be empty as well, so a remark that leaves the exit code at 0 still
        // fails the test.
        EXPECT_EQ(readFile(dir / "promtool.out") + readFile(dir / "promtool.err"), "");
    }
    // A single reading may fall before the logins or after the last bot has left, so one text with
    // a player online is enough.
    EXPECT_TRUE(std::any_of(metricsSeen.begin(), metricsSeen.end(), [](const std::string& m) {
        return sample(m, "avmoni_players_online").value_or(0) > 0;
    })) << "no bot was seen online while they flew";

    // All bots have gone by now, so no new player event should come between this read and that of
    // the log.
    const auto metrics = get("/metrics");
    ASSERT_TRUE(metrics);
    const auto log = eventLog();
    for (const char* event : {"login", "join", "logout"}) {
        // The label has the event in lower case and the log in upper case: "login" is counted as
        // lines holding a tab and then "LOGIN".
        std::string word = event;
        std::transform(word.begin(), word.end(), word.begin(), ::toupper);
        EXPECT_EQ(sample(metrics->body,
                         std::string("avmoni_player_events_total{event=\"") + event + "\"}"),
                  static_cast<double>(test::countContaining(log, "\t" + word)))
            << event;
    }
    // The fixed number is needed beside the comparison above, which would also hold if the counter
    // and the log had both missed the same logins.
    EXPECT_EQ(sample(metrics->body, "avmoni_player_events_total{event=\"login\"}"), 5.0);
    EXPECT_EQ(sample(metrics->body, "avmoni_players_online"), 0.0);
    EXPECT_EQ(sample(metrics->body, "avmoni_server_up"), 1.0);
    EXPECT_GT(sample(metrics->body, "avmoni_capture_datagrams_total").value_or(0), 0.0);
    EXPECT_GT(sample(metrics->body, "process_resident_memory_bytes").value_or(0), 0.0);

    const auto json = get("/status.json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 200);
    // r2b2 is the last bot of the second round. It has left, as the zero players online show, yet
    // the state still has to hold its name and its chat line.
    EXPECT_THAT(json->body, HasSubstr("\"user\":\"r2b2\""));
    EXPECT_THAT(json->body, HasSubstr("hello from r2b2"));
    EXPECT_THAT(json->body, HasSubstr("\"supervised\":true,\"up\":true"));

    // The server ends: unhealthy within 2 s, and it stays so (CheckRunning is off).
    ASSERT_EQ(::kill(serverPid, SIGKILL), 0);
    // The clock starts after the kill and stops after a successful poll, so the printed time
    // includes the polling and the request. The 2 s limit itself is kept by waitUntil.
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitUntil([&] { return statusOf("/healthz") == 503; }, 2s));
    const auto flipped = std::chrono::steady_clock::now() - killed;
    std::printf("healthz flipped %lld ms after the server was killed\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(flipped).count()));
    // The process is gone and its id may be given to another one, so TearDown must not signal it.
    serverPid = -1;
    // A second look after 1.5 s catches a health check that flips back or a server that is started
    // again in spite of CheckRunning=0.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(statusOf("/healthz"), 503);
    const auto after = get("/metrics");
    ASSERT_TRUE(after);
    // The series has to be there with the value 0; a sample that vanished with the server would
    // fail.
    EXPECT_EQ(sample(after->body, "avmoni_server_up"), 0.0);
    EXPECT_EQ(avmoni.stop(), std::optional<int>(0)) << readFile(avmoniSpec.stderrFile);
}

// With a webhook set, the server's crash, its restart and the crash-loop breaker's hold each
// post one alert. The receiver fails the first delivery: it comes again after the back-off, and
// the error log says so once.
TEST_F(StatusTest, WebhookHearsTheCrashTheRestartAndTheHold) {
    // This replaces the settings from SetUp and so has to come before startAvmoni. The query in
    // the address is a marker that is searched for in the error log at the end.
    writeSettings(true, "[ServerHost]\r\nCrashLoopRestarts=1\r\nCrashLoopMinutes=10\r\n"
                        "[Status]\r\nWebhook=http://127.0.0.1:9200/hook?secret=abc\r\n");
    test::HttpReceiver receiver(hosts->name("server"), 9200, 1);
    ASSERT_TRUE(receiver.listening());
    ASSERT_NO_FATAL_FAILURE(startAvmoni());

    // Lists the alert kinds in the order received, repeats included. The searched text is 8
    // characters long: in {"kind":"server_down"} it is found at 1, the value starts at 9, the
    // closing quote is at 20, and 20 - 1 - 8 gives the 11 characters of server_down.
    const auto kinds = [&] {
        std::vector<std::string> seen;
        for (const std::string& body : receiver.bodies()) {
            const std::size_t at = body.find("\"kind\":\"");
            if (at != std::string::npos)
                seen.push_back(body.substr(at + 8, body.find('"', at + 8) - at - 8));
        }
        return seen;
    };
    ASSERT_EQ(::kill(serverPid, SIGKILL), 0);
    // The old id is kept because the poll below overwrites serverPid, and a new server is known
    // only by having a different one.
    const pid_t first = serverPid;
    // Started again by the check; the breaker allows one restart within ten minutes.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Storing the result in the fixture lets TearDown end the restarted server if a later
            // check fails; until one is found it is -1.
            serverPid = findProcess({"-server", handleName});
            return serverPid > 0 && serverPid != first;
        },
        10s));
    // Avmoni has to have seen the second server up before it is killed, or the kill wouldn't count
    // as a fresh crash.
    ASSERT_TRUE(waitUntil([&] { return statusOf("/healthz") == 200; }, 10s));
    ASSERT_EQ(::kill(serverPid, SIGKILL), 0);
    serverPid = -1;
    // At least four is only the signal to go on; the exact list is compared afterwards, so an
    // extra alert received by then fails.
    ASSERT_TRUE(waitUntil([&] { return kinds().size() >= 4; }, 20s))
        << ::testing::PrintToString(kinds()) << readFile(work / "MoniErrLog.txt");
    // The failed first delivery, its retry, then one of each kind: the second crash's
    // server_down falls within the minute of the first.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"server_down", "server_down", "server_restarted",
                                                 "restarts_held"}));
    EXPECT_THAT(receiver.bodies().front(),
                HasSubstr("\"content\":\"Avmoni work: game server down\""));
    const std::string errors = readFile(work / "MoniErrLog.txt");
    // The expected text goes straight from the host to "failed", so port, path and query stay out
    // of the line.
    EXPECT_EQ(test::countContaining(splitLines(errors), "Webhook http://127.0.0.1 failed: "), 1u)
        << errors;
    EXPECT_EQ(test::countContaining(splitLines(errors), "Webhook http://127.0.0.1 delivers again"),
              1u)
        << errors;
    // The whole error log is searched, not just the webhook lines.
    EXPECT_EQ(errors.find("secret=abc"), std::string::npos) << "the webhook's secret was logged";
    const auto metrics = get("/metrics");
    ASSERT_TRUE(metrics);
    // Only the first crash led to a restart. The second went over the limit of one, so the restart
    // counter stays at 1 and the hold shows as 1.
    EXPECT_EQ(sample(metrics->body, "avmoni_server_restarts_total{reason=\"check\"}"), 1.0);
    EXPECT_EQ(sample(metrics->body, "avmoni_server_restarts_held"), 1.0);
}

// A real Prometheus server on one test host scrapes two Avmonis: one on that host's loopback,
// one on the other host's address with the token. Its query API then has both of their
// avmoni_players_online.
TEST(StatusPrometheus, ScrapesTwoAvmonisAndAnswersTheirPlayersOnline) {
    if (const std::string why = test::TestHosts::unavailableReason(); !why.empty())
        GTEST_SKIP() << why;
    if (::access("/usr/bin/prometheus", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/prometheus (Debian's prometheus package)";
    test::TestHosts hosts({"one", "two"}, test::TestHostsOptions{.net = 35});
    ASSERT_TRUE(hosts.ok());
    test::TempFolder dir;
    const auto work = dir / "work";
    std::filesystem::create_directories(work / "one");
    std::filesystem::create_directories(work / "two");
    // This Avmoni takes its listener and token from the settings file in its working folder, while
    // the other gets a bare port on its command line, so both ways are covered.
    test::writeBytes(work / "two" / "Avmoni.ini", std::string("[Status]\r\nListen=") +
                                                      hosts.address("two") +
                                                      ":9102\r\nToken=" + kToken + "\r\n");
    // The role names the host, the working folder and the output files, which keeps the two
    // programs apart.
    const auto avmoniRun = [&](const std::string& role, const std::vector<std::string>& argv) {
        return test::childInHost(hosts, role, argv, work / role, dir.path(), role);
    };
    ChildProcess one;
    ChildProcess two;
    ASSERT_TRUE(one.start(
        avmoniRun("one", {AVMONI_BINARY, "--headless", "--local-address", hosts.address("one"),
                          "--status", "9101", "--exit-after", "120"})));
    ASSERT_TRUE(two.start(avmoniRun("two", {AVMONI_BINARY, "--headless", "--local-address",
                                            hosts.address("two"), "--exit-after", "120"})));

    // Scraping every second lets both targets be read well within the 40 s wait below. Prometheus
    // sends the credentials as a Bearer token unless told another type.
    test::writeBytes(work / "prometheus.yml",
                     "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                     "scrape_configs:\n"
                     "  - job_name: avmoni-loopback\n"
                     "    static_configs:\n      - targets: ['127.0.0.1:9101']\n"
                     "  - job_name: avmoni-token\n"
                     "    authorization:\n      credentials: '" +
                         std::string(kToken) +
                         "'\n"
                         "    static_configs:\n      - targets: ['" +
                         hosts.address("two") + ":9102']\n");
    ChildProcess prometheus;
    ChildSpec prometheusSpec = test::childInHost(
        hosts, "one",
        {"/usr/bin/prometheus", "--config.file=" + (work / "prometheus.yml").string(),
         "--storage.tsdb.path=" + (work / "tsdb").string(), "--web.listen-address=127.0.0.1:9190"},
        work, dir.path(), "prometheus");
    ASSERT_TRUE(prometheus.start(prometheusSpec));

    HttpRequest query;
    query.port = 9190;
    query.path = "/api/v1/query?query=avmoni_players_online";
    query.netns = hosts.name("one");
    std::string answer;
    const bool both = waitUntil(
        [&] {
            // One answer has to name both targets. The last text is kept outside the lambda for
            // the failure message, and a failed request empties it.
            const auto a = test::httpGet(query);
            answer = a ? a->body : std::string();
            return answer.find("127.0.0.1:9101") != answer.npos &&
                   answer.find(hosts.address("two") + ":9102") != answer.npos;
        },
        40s);
    EXPECT_TRUE(both) << answer << readFile(prometheusSpec.stderrFile).substr(0, 4000);
    // No players are needed: a sample with the value 0 is returned by the query as well.
    EXPECT_THAT(answer, HasSubstr("\"__name__\":\"avmoni_players_online\""));
    EXPECT_THAT(answer, HasSubstr("\"job\":\"avmoni-token\""));
    // Prometheus goes first so that it doesn't scrape programs that are being stopped; only the
    // two Avmonis have to end with code 0.
    prometheus.stop();
    EXPECT_EQ(one.stop(), std::optional<int>(0));
    EXPECT_EQ(two.stop(), std::optional<int>(0));
}

} // namespace
} // namespace av
