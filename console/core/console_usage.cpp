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
                      " [--replay FILE] [--local-address A]... [--exit-after S]\n"
                      "       " +
                      name + " --help | --version\n\n";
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
    for (const OptionLine& line : options) {
        out += kIndent;
        out += line.option;
        out.append(kDescriptionColumn - kIndent.size() - line.option.size(), ' ');
        appendWrapped(out, line.description);
    }
    return out;
}

} // namespace av
