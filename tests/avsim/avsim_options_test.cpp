// avsim's command line: every option reaches its field, and a bad command line is refused with
// a message that names what is wrong.

#include "avsim/avsim_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace av {
namespace {

std::optional<AvsimOptions> parse(std::vector<std::string> args, std::string& error,
                                  std::string_view program = "/opt/avsim") {
    return parseAvsimOptions(args, program, error);
}

TEST(AvsimOptions, ServerOptionsReachTheirFields) {
    std::string error;
    const auto s = parse({"-server",
                          "Night",
                          "-netport",
                          "0",
                          "--listen",
                          "10.88.0.1",
                          "--field",
                          "DESERT",
                          "--strength",
                          "4294967295",
                          "--answer-timeout",
                          "600000",
                          "--echo-interval",
                          "0",
                          "--fuel-forms",
                          ";A;;B;",
                          "--max-connections",
                          "1024",
                          "--popup-after",
                          "5",
                          "--menu-after",
                          "3600000",
                          "--log",
                          "x.log",
                          "--exit-after",
                          "2.5",
                          "--build",
                          "console"},
                         error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->mode, AvsimMode::Server);
    EXPECT_EQ(s->handleName, "Night");
    EXPECT_EQ(s->port, 0);
    EXPECT_EQ(s->listenAddress, "10.88.0.1");
    EXPECT_EQ(s->server.fieldName, "DESERT");
    EXPECT_EQ(s->server.strength, 4294967295u);
    EXPECT_EQ(s->server.answerTimeoutMs, 600000u);
    EXPECT_EQ(s->server.echoIntervalMs, 0u);
    EXPECT_EQ(s->server.fuelForms, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(s->server.maxConnections, 1024u);
    EXPECT_EQ(s->popupAfterMs, 5);
    EXPECT_EQ(s->menuAfterMs, 3600000);
    EXPECT_EQ(s->logFile, "x.log");
    EXPECT_EQ(s->exitAfterSeconds, 2.5);
    EXPECT_EQ(s->build, ExeType::ConsoleServer);
    EXPECT_TRUE(s->bots.empty());
}

TEST(AvsimOptions, ClientBotsAndTheBuildOfTheProgramName) {
    std::string error;
    const auto c = parse({"-client", "alice", "10.88.0.1", "-netport", "7000", "--g", "5", "--bot",
                          "user=bob count=2", "--no-window"},
                         error, "/games/SIMCORE.EXE");
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->mode, AvsimMode::Client);
    EXPECT_EQ(c->build, ExeType::Cpu);
    EXPECT_TRUE(c->clientWithoutWindow);
    ASSERT_EQ(c->bots.size(), 3u);
    EXPECT_EQ(c->bots[0].user, "alice");
    EXPECT_EQ(c->bots[0].host, "10.88.0.1");
    EXPECT_EQ(c->bots[0].port, 7000);
    EXPECT_DOUBLE_EQ(c->bots[0].gAt(0), 5);
    EXPECT_EQ(c->bots[1].user, "bob01");
    EXPECT_EQ(c->bots[2].user, "bob02");
    EXPECT_EQ(c->bots[1].host, "10.88.0.1") << "--bot lines fly to the -client's host";
    EXPECT_EQ(c->bots[1].index, 1) << "a bot without an index takes its place";
    EXPECT_EQ(c->bots[2].index, 1) << "counted bots are numbered from the script's index";

    const auto none = parse({"--bot", "user=x", "--build", "none"}, error, "simcoreo.exe");
    ASSERT_TRUE(none) << error;
    EXPECT_EQ(none->mode, AvsimMode::Bots);
    EXPECT_FALSE(none->build);

    const auto folder = parse({"--make-game-folder", "/tmp/g", "--exe", "/bin/avsim"}, error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(folder->mode, AvsimMode::MakeGameFolder);
    EXPECT_EQ(folder->gameFolder, "/tmp/g");
    EXPECT_EQ(folder->executable, "/bin/avsim");
    EXPECT_FALSE(parse({"-h", "--bogus"}, error));
    EXPECT_EQ(parse({"-server", "S", "-h"}, error)->mode, AvsimMode::Help);
}

struct Refusal {
    std::vector<std::string> args;
    std::string error;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << ::testing::PrintToString(r.args);
}

class AvsimRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(AvsimRefusals, SayWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AvsimRefusals,
    ::testing::Values(
        Refusal{{},
                "nothing to do: give -server, -client, --bot, --bot-file or --make-game-folder"},
        Refusal{{"-server"}, "-server needs a value"},
        Refusal{{"-client", "alice"}, "-client needs a user name and a host"},
        Refusal{{"-server", "S", "-netport"}, "-netport needs a value"},
        Refusal{{"-server", "S", "-netport", "70000"},
                "-netport: expected a number from 0 to 65535, got '70000'"},
        Refusal{{"-server", "S", "--strength", "0"},
                "--strength: expected a number from 1 to 4294967295, got '0'"},
        Refusal{{"--build", "vulkan"}, "--build: expected opengl, cpu, direct3d, console or none"},
        Refusal{{"--exit-after", "0"}, "--exit-after: expected seconds above 0, got '0'"},
        Refusal{{"--frobnicate"}, "unknown option '--frobnicate'"},
        Refusal{{"--user", "x"}, "unknown option '--user'"},
        Refusal{{"-client", "a", "h", "--g"}, "--g needs a value"},
        Refusal{{"-server", "S", "-client", "a", "h"}, "-server and -client exclude each other"},
        Refusal{{"-server", "S", "--g", "3"},
                "bot options such as 'g' belong to a -client line (or go into --bot)"},
        Refusal{{"-server", "S", "--bot", "user=a"},
                "a server runs no bots; start them with a second avsim"},
        Refusal{{"--bot", "user=a g=fast"}, "--bot: bad value for 'g': 'fast'"},
        Refusal{{"--bot", "g=3"}, "--bot: a bot needs user=NAME"},
        Refusal{{"-client", "a", "h", "--speed", "3"}, "unknown option '--speed'"}));

} // namespace
} // namespace av
