#include "server_monitor/app/avmoni_options.h"

#include "console/core/console_options.h"
#include "console/core/console_usage.h"

namespace av {

namespace {

AvmoniCommand failure(std::string error) {
    AvmoniCommand command;
    command.action = AvmoniCommand::Action::Error;
    command.error = std::move(error);
    return command;
}

} // namespace

AvmoniCommand parseAvmoniCommandLine(std::span<const std::string_view> arguments) {
    // --help and --version win over whatever follows them, as long as what came before is
    // a valid command line.
    std::size_t end = 0;
    while (end < arguments.size() && arguments[end] != "--help" && arguments[end] != "--version")
        ++end;

    std::string error;
    const auto parsed = parseConsoleOptions(arguments.first(end), error);
    if (!parsed)
        return failure(error);

    AvmoniCommand command;
    if (end < arguments.size()) {
        command.action = arguments[end] == "--help" ? AvmoniCommand::Action::Help
                                                    : AvmoniCommand::Action::Version;
        return command;
    }
    if (!parsed->arguments.empty())
        return failure("unknown option: " + parsed->arguments.front());
    if (parsed->localAddresses.size() > kLocalAddressCount)
        return failure("--local-address: at most " + std::to_string(kLocalAddressCount) +
                       " addresses");
    if (parsed->exitAfterMs && *parsed->exitAfterMs % 1000 != 0)
        return failure("--exit-after needs a whole number of seconds");
    if (parsed->replayFile && !parsed->headless)
        return failure("--replay needs --headless");

    AvmoniOptions& options = command.options;
    options.headless = parsed->headless;
    options.replayFile = parsed->replayFile;
    if (!parsed->localAddresses.empty()) {
        options.localAddresses = LocalAddressList{};
        for (std::size_t i = 0; i < parsed->localAddresses.size(); ++i)
            (*options.localAddresses)[i] = parsed->localAddresses[i];
    }
    if (parsed->exitAfterMs)
        options.exitAfterSeconds = *parsed->exitAfterMs / 1000;
    return command;
}

std::string avmoniUsage() {
    return consoleUsage({.name = "Avmoni",
                         .about = "AVIORA server monitor.",
                         .windowed = true,
                         .windows = "a window",
                         .output = "events, chat and the status line",
                         .maxLocalAddresses = kLocalAddressCount,
                         .localAddressSource = "the host name",
                         .gameArguments = {}});
}

} // namespace av
