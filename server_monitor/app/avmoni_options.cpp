/*
 * Turns the argument list into an AvmoniCommand: run with options, show the help or version, or
 * report one error. Avmoni's own options are lifted out first and the remainder goes to the shared
 * console parser, so a word that neither knows comes back as a leftover argument. After that the
 * combinations are checked, and the first check that fails decides the error text. The run options
 * are filled in last, from values that have passed.
 */
#include "server_monitor/app/avmoni_options.h"

#include "console/core/console_options.h"
#include "console/core/console_usage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace av {

namespace {

// The options of a failed command stay at their defaults; only the action and the error text carry
// meaning.
AvmoniCommand failure(std::string error) {
    AvmoniCommand command;
    command.action = AvmoniCommand::Action::Error;
    command.error = std::move(error);
    return command;
}

constexpr std::string_view kStatusOption = "--status";
constexpr std::string_view kStatusTokenFileOption = "--status-token-file";
constexpr std::string_view kHistoryOption = "--history";
constexpr std::string_view kHistoryDbOption = "--history-db";
constexpr std::string_view kUserOption = "--user";
constexpr std::string_view kAddressOption = "--address";
constexpr std::string_view kSinceOption = "--since";
constexpr std::string_view kUntilOption = "--until";

// Avmoni's own options, taken out before the console options are read: each with its value as
// the next argument or after "=". False, with `error`, for one without a value or given twice.
struct StatusArguments {
    // Views of the caller's arguments in their original order, for the console parser; the option
    // values below are copies.
    std::vector<std::string_view> rest;
    std::optional<std::string> listen;
    std::optional<std::string> tokenFile;
    bool history = false;
    std::optional<std::string> historyDb;
    std::optional<std::string> user;
    std::optional<std::string> address;
    std::optional<std::string> since;
    std::optional<std::string> until;
};

bool takeStatusArguments(std::span<const std::string_view> arguments, StatusArguments& out,
                         std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // From "--" on, nothing is taken as one of Avmoni's own options. The "--" itself is passed
        // along too, so that the console parser also sees where options end.
        if (arg == "--") {
            out.rest.insert(out.rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                            arguments.end());
            return true;
        }
        // A flag without a value, so only the exact word matches: "--history=x" matches nothing
        // here or in the table below and goes to the remaining arguments.
        if (arg == kHistoryOption) {
            if (out.history) {
                error = std::string(kHistoryOption) + " given twice";
                return false;
            }
            out.history = true;
            continue;
        }
        std::optional<std::string>* target = nullptr;
        std::string_view name;
        // Each option is paired with the field that receives its value. A new option with a value
        // needs a name constant, a field and a pair here.
        for (const auto& [option, slot] : {std::pair{kStatusOption, &out.listen},
                                           std::pair{kStatusTokenFileOption, &out.tokenFile},
                                           std::pair{kHistoryDbOption, &out.historyDb},
                                           std::pair{kUserOption, &out.user},
                                           std::pair{kAddressOption, &out.address},
                                           std::pair{kSinceOption, &out.since},
                                           std::pair{kUntilOption, &out.until}}) {
            // The test for "=" keeps an option from matching a longer one that begins the same
            // way: "--status-token-file" starts with "--status", but its next character is "-".
            if (arg == option || (arg.starts_with(option) && arg.size() > option.size() &&
                                  arg[option.size()] == '=')) {
                target = slot;
                name = option;
            }
        }
        if (!target) {
            out.rest.push_back(arg);
            continue;
        }
        // A filled slot means the option came before, even if its value was the empty text that
        // --user allows.
        if (*target) {
            error = std::string(name) + " given twice";
            return false;
        }
        // Longer than the name means the "=" form: in "--user=bob" the name has 6 characters, so
        // the value starts at 7. Otherwise the next argument is consumed as the value, even if it
        // begins with dashes.
        if (arg.size() > name.size()) {
            *target = std::string(arg.substr(name.size() + 1));
        } else if (i + 1 < arguments.size()) {
            *target = std::string(arguments[++i]);
        } else {
            error = std::string(name) + " needs a value";
            return false;
        }
        // Only --user may be empty; such a filter still counts as given and is passed to the
        // history query.
        if ((*target)->empty() && target != &out.user) {
            error = std::string(name) + " needs a value";
            return false;
        }
    }
    return true;
}

} // namespace

AvmoniCommand parseAvmoniCommandLine(std::span<const std::string_view> arguments) {
    // --help and --version win over whatever follows them, as long as what came before is
    // a valid command line.
    std::size_t end = 0;
    // The cut is made before options are paired with values, so "--user --help" leaves "--user"
    // alone and fails for want of a value.
    while (end < arguments.size() && arguments[end] != "--help" && arguments[end] != "--version")
        ++end;

    std::string error;
    StatusArguments status;
    if (!takeStatusArguments(arguments.first(end), status, error))
        return failure(error);
    const auto parsed = parseConsoleOptions(status.rest, error);
    if (!parsed)
        return failure(error);

    AvmoniCommand command;
    // Returns before the combination checks: "--user bob --help" shows the help, although --user
    // without --history is refused below.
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
    // The option arrives in milliseconds: 1500 leaves 500 and is refused, 2000 passes and becomes
    // 2 seconds below.
    if (parsed->exitAfterMs && *parsed->exitAfterMs % 1000 != 0)
        return failure("--exit-after needs a whole number of seconds");
    if (parsed->replayFile && !parsed->headless)
        return failure("--replay needs --headless");
    if (parsed->replayFile && (status.listen || status.tokenFile))
        return failure("--status serves a live run; a replay has none");
    if (status.tokenFile && !status.listen)
        return failure("--status-token-file needs --status");

    const bool searchFilter = status.user || status.address || status.since || status.until;
    if (searchFilter && !status.history)
        return failure("--user, --address, --since and --until search the history: --history");
    // --history-db is absent from this list because it also chooses the file to search.
    if (status.history) {
        if (parsed->headless || parsed->replayFile || status.listen || status.tokenFile ||
            !parsed->localAddresses.empty() || parsed->exitAfterMs)
            return failure("--history searches the history file and runs nothing else");
        // Holds views into the strings of `status`, which must stay unchanged until the query is
        // parsed. Filters not given are left out rather than passed as empty.
        std::vector<std::pair<std::string_view, std::string_view>> values;
        for (const auto& [name, value] :
             {std::pair{"user", &status.user}, std::pair{"address", &status.address},
              std::pair{"since", &status.since}, std::pair{"until", &status.until}}) {
            if (*value)
                values.emplace_back(name, **value);
        }
        HistoryQueryParse query = parseHistoryQuery(values, false);
        if (!query.query)
            return failure(query.error);
        // The action stays Run; a set historySearch is what tells a search from an ordinary run.
        command.options.historySearch = std::move(*query.query);
    }

    AvmoniOptions& options = command.options;
    options.historyFile = status.historyDb;
    options.headless = parsed->headless;
    options.replayFile = parsed->replayFile;
    if (!parsed->localAddresses.empty()) {
        // Starts from a fresh list, so places beyond the given addresses keep its initial values.
        // The count check above keeps the index in range.
        options.localAddresses = LocalAddressList{};
        for (std::size_t i = 0; i < parsed->localAddresses.size(); ++i)
            (*options.localAddresses)[i] = parsed->localAddresses[i];
    }
    if (parsed->exitAfterMs)
        options.exitAfterSeconds = *parsed->exitAfterMs / 1000;
    options.statusListen = status.listen;
    options.statusTokenFile = status.tokenFile;
    return command;
}

// The shared options are described by consoleUsage; Avmoni's own are written out by hand, so a
// change to the option table must be repeated here.
std::string avmoniUsage() {
    return consoleUsage({.name = "Avmoni",
                         .about = "AVIORA server monitor.",
                         .windowed = true,
                         .windows = "a window",
                         .output = "events, chat and the status line",
                         .maxLocalAddresses = kLocalAddressCount,
                         .localAddressSource = "the host name",
                         .gameArguments = {}}) +
           "\nThe status server (off unless asked for here or in [Status] of Avmoni.ini):\n"
           "  --status [ADDRESS:]PORT   serve /metrics, /status.json, /healthz and a live\n"
           "                            page; a bare port listens on 127.0.0.1, any other\n"
           "                            address needs a token\n"
           "  --status-token-file FILE  the token (the file's first line) that requests\n"
           "                            must carry as \"Authorization: Bearer TOKEN\"\n"
           "\nThe player history (Log/history.sqlite3 in the working folder):\n"
           "  --history-db FILE         keep the history in FILE instead; a replay keeps\n"
           "                            history only in a file given here\n"
           "  --history                 print the sessions of the history and exit, one\n"
           "                            line each and a total; with these filters:\n"
           "  --user TEXT               part of the user name\n"
           "  --address A.B.C.D[/N]     an address or a network\n"
           "  --since YYYY-MM-DD        logged in on that day or later\n"
           "  --until YYYY-MM-DD        logged in on that day or earlier\n";
}

} // namespace av
