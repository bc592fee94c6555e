/*
 * Opens a history file, runs one search over it without a limit on the sessions, and prints them
 * with their totals. Failures to open and to search meet in one error text and one branch, so
 * nothing reaches `out` unless both succeeded.
 */
#include "server_monitor/app/avmoni_history_search.h"

#include "common/clock.h"
#include "console/core/exit_codes.h"
#include "server_monitor/history/adapter/avmoni_history.h"
#include "server_monitor/history/adapter/history_store.h"
#include "server_monitor/history/core/history_lines.h"

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace av {

int runAvmoniHistorySearch(const AvmoniOptions& options, std::FILE* out) {
    std::filesystem::path file;
    if (options.historyFile) {
        file = *options.historyFile;
    } else {
        std::error_code ec;
        // This overload returns an empty path on failure instead of throwing.
        file = historyFileIn(std::filesystem::current_path(ec));
    }
    std::string error;
    auto store = HistoryStore::open(file, HistoryStore::Access::Search, error);
    HistorySearchResult result;
    const std::int64_t now = SystemClock().nowSeconds();
    // The caller must have set historySearch, which is dereferenced here.
    if (store && !store->search(*options.historySearch, std::numeric_limits<std::size_t>::max(),
                                now, result))
        error = store->lastError();
    if (!store || !error.empty()) {
        std::fprintf(stderr, "Avmoni: cannot read the history %s: %s\n", file.string().c_str(),
                     error.c_str());
        return kExitUsage;
    }
    // Walked backwards to print the oldest session first.
    for (auto it = result.sessions.rbegin(); it != result.sessions.rend(); ++it) {
        const std::string line = historySessionLine(*it, now);
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fprintf(out, "%s\n", historyTotalLine(result.totals).c_str());
    std::fflush(out);
    return kExitOk;
}

} // namespace av
