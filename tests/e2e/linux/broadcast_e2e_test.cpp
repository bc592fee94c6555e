// A broadcast from the console on test hosts: the stand-in game server and Avmoni --headless
// with the G limiter on the server host, a bot on the client host. "SAY" lines written to
// Avmoni's standard input reach the bot as the limiter's chat, "(Glim=+7-3)text" in Shift-JIS;
// an unknown line and one too long for the game each get one error line and send nothing; the
// end of the input leaves Avmoni running until it is stopped.

#include "av_test_programs.h"
#include "tests/avsim/linux/avsim_support.h"
#include "tests/common/temp_folder.h"
#include "tests/e2e/linux/host_child.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/test_hosts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace av::test {
namespace {

using namespace std::chrono_literals;

constexpr int kGamePort = 7915;
const std::string kLogin = "(Glim=+7-3)";
// 再起動します, as typed (UTF-8) and as the game carries it (Shift-JIS).
const std::string kJapanese =
    "\xE5\x86\x8D\xE8\xB5\xB7\xE5\x8B\x95\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99";
const std::string kJapaneseSjis = "\x8D\xC4\x8B\x4E\x93\xAE\x82\xB5\x82\xDC\x82\xB7";

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(BroadcastEndToEnd, SayLinesOnStandardInputReachABotOnAnotherHost) {
    if (const std::string why = TestHosts::unavailableReason(); !why.empty())
        GTEST_SKIP() << why;
    TestHosts hosts({"server", "client"});
    ASSERT_TRUE(hosts.ok()) << "test hosts could not be made";
    TempFolder dir;
    const auto work = dir / "work";
    std::filesystem::create_directories(work);
    const auto serverLog = dir / "server.log";
    const auto botLog = dir / "bot.log";
    const auto avmoniOut = dir / "avmoni.out";

    ChildProcess game;
    ASSERT_TRUE(game.start(
        childInHost(hosts, "server",
                    {AVSIM_BINARY, "-server", "TEST", "-netport", std::to_string(kGamePort),
                     "--log", serverLog.string(), "--exit-after", "100"},
                    work, dir.path(), "server")));
    ASSERT_TRUE(waitForListen(serverLog)) << "the server did not listen";

    writeBytes(work / "Avmoni.ini", "[ProgramData]\r\nPort=" + std::to_string(kGamePort) +
                                        "\r\nChatLog=1\r\n[AvmoniDlg]\r\nGlimit=1\r\n"
                                        "[BanGravity]\r\nMax=7\r\nMin=-3\r\n");
    // Avmoni's standard input is a pipe the test writes; its output and errors go to one file.
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    Child avmoni(ipCommand(),
                 {"netns", "exec", hosts.name("server"), "/usr/bin/env", "-C", work.string(),
                  AVMONI_BINARY, "--headless", "--local-address", hosts.address("server"),
                  "--exit-after", "90"},
                 Child::Io{input[0], avmoniOut});
    ::close(input[0]);
    ASSERT_TRUE(avmoni.started());
    ASSERT_TRUE(waitForLine(serverLog, eventIs("LOGIN", {{"user", "Glim=+7-3"}}), 15s))
        << "the limiter did not log in\n"
        << readFile(avmoniOut);

    ChildProcess bot;
    ASSERT_TRUE(bot.start(
        childInHost(hosts, "client",
                    {AVSIM_BINARY, "--log", botLog.string(), "--exit-after", "60", "--bot",
                     "user=hear host=" + hosts.address("server") +
                         " port=" + std::to_string(kGamePort) + " quiet=1 leave=50"},
                    work, dir.path(), "bot")));
    ASSERT_TRUE(waitForLine(serverLog, eventIs("LOGIN", {{"user", "hear"}}), 15s))
        << readFile(dir / "bot.err");

    const std::string tooLong(7987 - kLogin.size() + 1, 'x');
    ASSERT_TRUE(writeAll(input[1], "SAY hello everyone\nBOGUS\nSAY " + tooLong + "\nSAY " +
                                       kJapanese + "\r\n"));

    // Both lines went, in the game's form and encoding, and in order.
    EXPECT_TRUE(waitForLine(botLog, eventIs("RECV", {{"text", kLogin + "hello everyone"}}), 10s))
        << readFile(botLog);
    EXPECT_TRUE(waitForLine(botLog, eventIs("RECV", {{"text", kLogin + kJapaneseSjis}}), 10s))
        << readFile(botLog);
    const auto said = select(readLog(serverLog), eventIs("CHAT", {{"user", "Glim=+7-3"}}));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0]["text"], kLogin + "hello everyone");
    EXPECT_EQ(said[1]["text"], kLogin + kJapaneseSjis);
    // The server passes every line back; the limiter's connection shows it as chat.
    EXPECT_TRUE(waitFor(
        [&] {
            return readFile(avmoniOut).find("CHAT\t" + kLogin + "hello everyone\n") !=
                   std::string::npos;
        },
        10s))
        << readFile(avmoniOut);

    // The end of the input stops the reading, not the program: the status goes on.
    ::close(input[1]);
    const std::size_t statusBefore = countOf(readFile(avmoniOut), "STATUS\t");
    EXPECT_TRUE(
        waitFor([&] { return countOf(readFile(avmoniOut), "STATUS\t") >= statusBefore + 2; }, 10s));
    EXPECT_FALSE(avmoni.wait(0ms)) << "Avmoni ended with its input";

    avmoni.signal(SIGTERM);
    const auto status = avmoni.wait(15s);
    ASSERT_TRUE(status) << "Avmoni did not end";
    EXPECT_EQ(*status, 0);
    const std::string out = readFile(avmoniOut);
    EXPECT_EQ(countOf(out, "Avmoni: "), 2u) << out;
    EXPECT_EQ(
        countOf(out, "Avmoni: unknown input line (only \"SAY text\", \"BAN ...\" and \"UNBAN ...\" "
                     "are read): BOGUS\n"),
        1u)
        << out;
    EXPECT_EQ(countOf(out, "Avmoni: SAY not sent: the line with its login name is 7988 characters "
                           "in the game's Shift-JIS"),
              1u)
        << out;
    bot.stop();
    game.stop();
}

} // namespace
} // namespace av::test
