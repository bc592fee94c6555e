// What a server host gets beyond the monitor, with Avmoni --headless and avsim on loopback: a
// server that keeps dying is given up after the crash-loop breaker's count, and the players
// hear of a scheduled restart in chat before it comes.

#include "avmoni_run.h"

#include "tests/support/linux/child_process.h"

#include <chrono>
#include <ctime>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace av::test {
namespace {

using namespace std::chrono_literals;

// The console server's terminal is found at the first tick of the find timer, a second after
// the launch; nothing outside shows that moment, so each wait gives it three.
constexpr auto kUntilWatched = 3s;

SupervisedRun consoleServer(const std::string& purpose) {
    SupervisedRun run;
    run.exeType = static_cast<int>(ExeType::ConsoleServer);
    run.handleName = purpose + " " + std::to_string(::getpid());
    run.withDisplay = false;
    return run;
}

// A port free on loopback at this moment, for a server the test does not start itself but must
// reach; 0 when none could be had.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

TEST(AvmoniServerHost, SixKillsInARowEndWithTheBreakersLineAndNoSixthRestart) {
    // No [ServerHost] section: the defaults, five restarts within ten minutes.
    AvmoniRun avmoni(consoleServer("crash loop e2e"));
    ASSERT_TRUE(avmoni.ready());
    ASSERT_TRUE(avmoni.start());
    std::vector<ProcessId> servers;
    ASSERT_TRUE(waitUntil([&] { return (servers = avmoni.servers()).size() == 1; }, 30s))
        << avmoni.output();
    std::vector<std::string> expected{"Start server"};
    for (int round = 1; round <= 6; ++round) {
        std::this_thread::sleep_for(kUntilWatched);
        const ProcessId victim = servers[0];
        ::kill(static_cast<pid_t>(victim), SIGKILL);
        expected.push_back("Terminate server");
        if (round == 6)
            break;
        ASSERT_TRUE(waitUntil(
            [&] {
                servers = avmoni.servers();
                return servers.size() == 1 && servers[0] != victim;
            },
            20s))
            << "no restart after kill " << round << "\n"
            << avmoni.output() << avmoni.errorLog();
        expected.push_back("Start server");
    }
    expected.push_back("Crash loop: server went down after 5 restarts within 10 minutes; not "
                       "restarted until AV start or the next scheduled restart");
    EXPECT_TRUE(waitUntil([&] { return avmoni.eventLog().size() >= expected.size(); }, 20s));
    // Well beyond the one-second check: the server stays down and nothing more is logged.
    std::this_thread::sleep_for(kUntilWatched);
    EXPECT_TRUE(avmoni.servers().empty());
    EXPECT_EQ(avmoni.eventLog(), expected);
    EXPECT_EQ(avmoni.stop(), 0) << avmoni.output();
}

TEST(AvmoniServerHost, ACountdownLineReachesABotsChatBeforeTheScheduledRestart) {
    const int port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    // The restart at the start of a minute at least 25 s away: time for the server to start
    // and the limiter and the bot to log in before the ten-second warning.
    const std::time_t now = std::time(nullptr);
    const std::time_t restartAt = (now + 25 + 59) / 60 * 60;
    std::tm local{};
    ASSERT_NE(::localtime_r(&restartAt, &local), nullptr);

    SupervisedRun run = consoleServer("countdown e2e");
    run.port = port;
    run.moreProgramData = "Schedule=" + std::to_string(local.tm_hour) + ":" +
                          (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min) + "|\r\n";
    run.moreSections = "[AvmoniDlg]\r\n"
                       "Glimit=1\r\n"
                       "[ServerHost]\r\n"
                       "RestartCountdown=1\r\n"
                       "CountdownText=RESTART_IN_%t\r\n";
    AvmoniRun avmoni(run);
    ASSERT_TRUE(avmoni.ready());
    ASSERT_TRUE(avmoni.start());
    ASSERT_TRUE(waitUntil([&] { return avmoni.servers().size() == 1; }, 30s)) << avmoni.output();

    // The bot tries again until the server listens; it stays until it is stopped.
    TempFolder dir;
    const auto botLog = dir / "bot.log";
    ChildProcess bot;
    ChildSpec botChild;
    botChild.argv = {avsimProgram().string(),
                     "-netport",
                     std::to_string(port),
                     "--log",
                     botLog.string(),
                     "--exit-after",
                     "100",
                     "--bot",
                     "user=hear quiet=1"};
    botChild.stdoutFile = dir / "bot.out";
    botChild.stderrFile = dir / "bot.err";
    ASSERT_TRUE(bot.start(botChild));

    // The chat as the bot logs it, in the game's form "(user)text": "%t" became "10秒", its
    // last character in the game's encoding (0x95 'b').
    auto heard = [&] {
        std::istringstream in(fileText(botLog));
        for (std::string line; std::getline(in, line);) {
            if (line.find(" RECV ") != std::string::npos &&
                line.find(")RESTART_IN_10%95b") != std::string::npos)
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::system_clock::from_time_t(restartAt) + 5s;
    ASSERT_TRUE(waitUntil(heard, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     deadline - std::chrono::system_clock::now())))
        << fileText(botLog) << avmoni.output() << avmoni.errorLog()
        << ::testing::PrintToString(avmoni.eventLog());
    EXPECT_LT(std::chrono::system_clock::now(), std::chrono::system_clock::from_time_t(restartAt))
        << "the warning came after the restart";

    bot.stop(10s);
    EXPECT_EQ(avmoni.stop(), 0) << avmoni.output();
}

} // namespace
} // namespace av::test
