#include "server_monitor/app/avmoni_options.h"

#include "capture/core/raw_address.h"

#include <charconv>

namespace av {

namespace {

AvmoniCommand failure(std::string error) {
    AvmoniCommand command;
    command.action = AvmoniCommand::Action::Error;
    command.error = std::move(error);
    return command;
}

std::optional<long long> seconds(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

AvmoniCommand parseAvmoniCommandLine(std::span<const std::string_view> arguments) {
    AvmoniCommand command;
    AvmoniOptions& options = command.options;
    std::size_t addressCount = 0;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> inlineValue;
        if (name.starts_with("--")) {
            if (const auto eq = name.find('='); eq != std::string_view::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // The value of an option that takes one.
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        auto flag = [&]() { return !inlineValue.has_value(); };

        if (name == "--help" && flag()) {
            command.action = AvmoniCommand::Action::Help;
            return command;
        }
        if (name == "--version" && flag()) {
            command.action = AvmoniCommand::Action::Version;
            return command;
        }
        if (name == "--headless" && flag()) {
            options.headless = true;
        } else if (name == "--replay") {
            const auto file = value();
            if (!file || file->empty())
                return failure("--replay needs a capture file");
            options.replayFile = std::string(*file);
        } else if (name == "--local-address") {
            const auto text = value();
            if (!text)
                return failure("--local-address needs an IPv4 address");
            const auto address = rawAddressFromText(*text);
            if (!address || *address == 0)
                return failure("--local-address: not an IPv4 address: " + std::string(*text));
            if (addressCount == kLocalAddressCount)
                return failure("--local-address: at most " + std::to_string(kLocalAddressCount) +
                               " addresses");
            if (!options.localAddresses)
                options.localAddresses = LocalAddressList{};
            (*options.localAddresses)[addressCount++] = *address;
        } else if (name == "--exit-after") {
            const auto text = value();
            const auto s = text ? seconds(*text) : std::nullopt;
            if (!s)
                return failure("--exit-after needs a whole number of seconds");
            options.exitAfterSeconds = *s;
        } else {
            return failure("unknown option: " + std::string(arguments[i]));
        }
    }
    if (options.replayFile && !options.headless)
        return failure("--replay needs --headless");
    return command;
}

std::string avmoniUsage() {
    return "Usage: Avmoni [--headless] [--replay FILE] [--local-address A]... [--exit-after S]\n"
           "       Avmoni --help | --version\n"
           "\n"
           "AVIORA server monitor.\n"
           "\n"
           "  --headless           run without a window; print events, chat and the status\n"
           "                       line on standard output\n"
           "  --replay FILE        read the datagrams of a pcap or pcapng capture instead of\n"
           "                       capturing live (needs --headless); time is the capture's\n"
           "  --local-address A    the host's own IPv4 address, repeatable up to 4 times;\n"
           "                       replaces the addresses of the host name\n"
           "  --exit-after S       end after S seconds (in a replay: S seconds of capture time\n"
           "                       after its first datagram)\n"
           "  --help               show this text\n"
           "  --version            show the version\n";
}

} // namespace av
