/*
 * Exercises the console command-line parser: the options it takes, how their values are converted,
 * and what it refuses. The cases reach it through a small helper that calls parseConsoleOptions
 * and hands back its optional, where an empty result means refusal. Accepted lines are checked
 * field by field; refused ones must also leave a message.
 */
#include "console/core/console_options.h"

#include "capture/core/raw_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

std::optional<ConsoleOptions> parse(std::vector<std::string_view> args,
                                    std::string* error = nullptr) {
    // The parser always gets a string to write to; its text is copied out only when a test passes
    // a pointer.
    std::string e;
    auto o = parseConsoleOptions(args, e);
    if (error)
        *error = e;
    return o;
}

TEST(ConsoleOptions, ReadsEveryOption) {
    // The two addresses use both spellings, a separate value and "=value", and must add up in
    // command-line order.
    const auto o = parse({"--headless", "--replay", "cap.pcapng", "--local-address", "10.88.0.2",
                          "--local-address=192.168.0.2", "--exit-after", "2.5", "--help",
                          "--version", "rest", "more"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless && o->help && o->version);
    EXPECT_EQ(o->replayFile, "cap.pcapng");
    EXPECT_EQ(o->localAddresses,
              (std::vector<std::uint32_t>{rawAddress(10, 88, 0, 2), rawAddress(192, 168, 0, 2)}));
    EXPECT_EQ(o->exitAfterMs, 2500);
    EXPECT_EQ(o->arguments, (std::vector<std::string>{"rest", "more"}));

    const auto none = parse({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless || none->replayFile || none->exitAfterMs);
    EXPECT_EQ(parse({"--exit-after=0"})->exitAfterMs, 0);
    EXPECT_EQ(parse({"--exit-after", "7"})->exitAfterMs, 7000);
}

TEST(ConsoleOptions, EverythingAfterALoneDoubleDashIsKept) {
    // Only the first lone "--" is dropped. The second one and the option-like words after it stay
    // arguments, so help remains false.
    const auto o = parse({"--exit-after", "3", "first", "--", "--log", "x.log", "--", "--help"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->exitAfterMs, 3000);
    EXPECT_FALSE(o->help);
    EXPECT_EQ(o->arguments, (std::vector<std::string>{"first", "--log", "x.log", "--", "--help"}));
}

TEST(ConsoleOptions, RefusesBadInput) {
    // Several rows are near misses: 256 is one above the largest octet, and "1e3" is refused
    // although a general number parser would read 1000.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--replay"},
        {"--replay="},
        {"--local-address", "10.0.0"},
        {"--local-address", "10.0.0.256"},
        {"--local-address", "0.0.0.0"},
        {"--local-address", "host.example"},
        {"--exit-after", "-1"},
        {"--exit-after", "soon"},
        {"--exit-after", "1e3"},
        {"--exit-after"},
        {"--headless=yes"},
        {"--frobnicate"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(parse(args, &error)) << args.front();
        EXPECT_FALSE(error.empty()) << args.front();
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace av
