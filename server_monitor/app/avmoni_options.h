#pragma once
// The command line of Avmoni.
//
//   Avmoni [--headless] [--replay FILE] [--local-address A]... [--exit-after S]
//          [--status [ADDRESS:]PORT] [--status-token-file FILE] [--history-db FILE]
//   Avmoni --history [--user TEXT] [--address A.B.C.D[/N]] [--since YYYY-MM-DD]
//          [--until YYYY-MM-DD] [--history-db FILE]
//   Avmoni --help | --version
//
// An option's value follows as the next argument or after "=" (--replay=FILE).

#include "capture/core/local_addresses.h"
#include "server_monitor/history/core/history_query.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace av {

inline constexpr std::string_view kAvmoniVersionText = "Avmoni " AVMONI_VERSION;

struct AvmoniOptions {
    bool headless = false;
    std::optional<std::string> replayFile;
    // --local-address, in the order given (at most kLocalAddressCount).
    std::optional<LocalAddressList> localAddresses;
    // --exit-after: whole seconds of the program's time (the capture's time in a replay).
    std::optional<long long> exitAfterSeconds;
    // --status and --status-token-file: the status server, over [Status] of Avmoni.ini.
    std::optional<std::string> statusListen;
    std::optional<std::string> statusTokenFile;
    // --history-db: the history file instead of Log/history.sqlite3; a replay writes history
    // only when given one.
    std::optional<std::string> historyFile;
    // --history with its filters: search the history and print it, nothing else.
    std::optional<HistoryQuery> historySearch;
};

// What parsing tells the program to do.
struct AvmoniCommand {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    AvmoniOptions options;
    std::string error; // for Error: what was wrong, one line
};

AvmoniCommand parseAvmoniCommandLine(std::span<const std::string_view> arguments);

// The text of --help, ending with a line end.
std::string avmoniUsage();

} // namespace av
