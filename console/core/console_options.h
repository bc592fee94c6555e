#pragma once
// The command-line options of both programs' console front ends:
//
//   --headless           run without any window, printing to standard output
//   --replay FILE        read datagrams from a pcap or pcapng capture instead of capturing
//   --local-address A    a local IPv4 address (repeatable); replaces the list the program
//                        would read from this host, for captures made on another host
//   --exit-after S       end after S seconds (a decimal number); in replay, S seconds of
//                        capture time after the first datagram
//   --help, --version
//
// "--name=value" is accepted as well as "--name value". Anything that does not begin with
// "--" is kept, in order, for the program to use, and so is everything after a lone "--".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct ConsoleOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> replayFile;
    std::vector<std::uint32_t> localAddresses; // raw (capture/core/raw_address.h), in order
    std::optional<std::int64_t> exitAfterMs;
    std::vector<std::string> arguments; // the rest, in order
};

// The options of `args` (without the program name). nullopt when an option is unknown, lacks
// its value or has a bad one; `error` then says which, in one line.
std::optional<ConsoleOptions> parseConsoleOptions(std::span<const std::string_view> args,
                                                  std::string& error);

} // namespace av
