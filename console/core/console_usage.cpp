#include "console/core/console_usage.h"

#include <array>

namespace av {

namespace {

constexpr std::size_t kWidth = 80;
constexpr std::string_view kIndent = "  ";
constexpr std::size_t kDescriptionColumn = 23;

struct OptionLine {
    std::string_view option;
    std::string description;
};

// `text` broken at blanks into lines that start at kDescriptionColumn.
void appendWrapped(std::string& out, std::string_view text) {
    std::size_t column = kDescriptionColumn;
    bool first = true;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        if (!first && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(kDescriptionColumn, ' ');
            column = kDescriptionColumn;
            first = true;
        }
        if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    }
    out += '\n';
}

} // namespace

std::string consoleUsage(const ConsoleProgram& p) {
    const std::string name(p.name);
    std::string out = "Usage: " + name + (p.windowed ? " [--headless]" : " --headless") +
                      " [--replay FILE] [--local-address A]... [--exit-after S]\n";
    if (!p.gameArguments.empty())
        out += "       " + name + " [--local-address A]... [--exit-after S] [--] GAME-ARGUMENT...\n";
    out += "       " + name + " --help | --version\n\n";
    if (!p.about.empty()) {
        out += p.about;
        out += "\n\n";
    }
    const std::array<OptionLine, 6> options{{
        {"--headless", "run without " + std::string(p.windows) + "; print " +
                           std::string(p.output) + " on standard output"},
        {"--replay FILE", "read the datagrams of a pcap or pcapng capture instead of capturing "
                          "live (needs --headless); time is the capture's"},
        {"--local-address A",
         "a local IPv4 address, repeatable up to " + std::to_string(p.maxLocalAddresses) +
             " times; replaces the addresses of " + std::string(p.localAddressSource)},
        {"--exit-after S",
         "end after S seconds (in a replay: S seconds of capture time after its first datagram)"},
        {"--help", "show this text"},
        {"--version", "show the version"},
    }};
    const auto append = [&out](std::string_view option, std::string_view description) {
        out += kIndent;
        out += option;
        out.append(kDescriptionColumn - kIndent.size() - option.size(), ' ');
        appendWrapped(out, description);
    };
    for (const OptionLine& line : options)
        append(line.option, line.description);
    if (!p.gameArguments.empty())
        append("GAME-ARGUMENT", p.gameArguments);
    return out;
}

} // namespace av
