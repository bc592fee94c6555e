/*
 * Ties the history store to the running program: it opens the file, closes sessions left open by
 * an earlier run, prunes old ones on a timer, and keeps the watch list both in the store and in
 * memory as rules. Pruning and the watch list ask for the store first and do nothing without one.
 */
#include "server_monitor/history/adapter/avmoni_history.h"

#include <string>

namespace av {

namespace {

constexpr std::string_view kCannotOpenHistory = "Cannot open the history ";
constexpr std::string_view kCannotSaveWatchList = "Cannot keep the watch list in the history: ";
// 86,400,000 ms, which fits a 32-bit int.
constexpr int kPruneIntervalMs = 24 * 60 * 60 * 1000;
// A prune removes this many sessions at a time, so that a first prune of a large file never
// holds the interface thread for long; the rest follows a second later.
constexpr int kPruneBatch = 2000;
constexpr int kPruneFollowUpMs = 1000;

std::unique_ptr<HistoryStore> openStore(const std::filesystem::path& file,
                                        const ErrorLog& errorLog) {
    std::string error;
    auto store = HistoryStore::open(file, HistoryStore::Access::Record, error);
    // A store whose cut sessions cannot be closed is given up like one that did not open. The
    // error text is copied before reset() destroys the store that holds it.
    if (store && store->closeCutSessions() < 0) {
        error = store->lastError();
        store.reset();
    }
    if (!store)
        errorLog.write(std::string(kCannotOpenHistory) + file.filename().string() + ": " + error +
                       "; no history is kept");
    return store;
}

} // namespace

std::filesystem::path historyFileIn(const std::filesystem::path& workingFolder) {
    return workingFolder / "Log" / std::string(kHistoryFileName);
}

AvmoniHistory::AvmoniHistory(const std::filesystem::path& file,
                             const avmoni::HistorySettings& settings, const Clock& clock,
                             const ErrorLog& errorLog, const ConnectionTable& table,
                             QObject* parent)
    : QObject(parent), file_(file), clock_(clock), settings_(settings), table_(table),
      recorder_(openStore(file, errorLog), errorLog), feed_(recorder_, table),
      errorLog_(errorLog) {
    // Single shot, because each prune chooses the wait before the next one.
    pruneTimer_.setSingleShot(true);
    connect(&pruneTimer_, &QTimer::timeout, this, [this] { prune(); });
    if (available())
        prune();
    // If the list cannot be read, the rules stay empty and nothing matches.
    if (HistoryStore* s = store(); s && s->watchList(watchTexts_))
        watchRules_ = watchRules(watchTexts_);
}

const WatchRule* AvmoniHistory::watched(const ConnectionEntry& entry) const {
    return matchWatch(watchRules_, entry.userName.view(), historyAddress(entry));
}

bool AvmoniHistory::setWatchList(std::vector<std::string> texts) {
    HistoryStore* s = store();
    if (!s)
        return false;
    // Entries past the limit are dropped from the end, before saving, so file and memory hold the
    // same list.
    if (texts.size() > kWatchEntriesMax)
        texts.resize(kWatchEntriesMax);
    // Saved first: on failure the old texts and rules stay in force.
    if (!s->setWatchList(texts)) {
        errorLog_.write(std::string(kCannotSaveWatchList) + s->lastError());
        return false;
    }
    watchTexts_ = std::move(texts);
    // Built from the member, since texts has been moved from.
    watchRules_ = watchRules(watchTexts_);
    return true;
}

AvmoniHistory::~AvmoniHistory() {
    recorder_.closeAll(clock_.nowSeconds());
}

void AvmoniHistory::prune() {
    HistoryStore* s = store();
    if (!s)
        return;
    const std::int64_t before = avmoni::historyPruneBefore(settings_, clock_.nowSeconds());
    // A cut-off of 0 or less removes nothing. A full batch of 2000 may have left more, so the next
    // prune follows in a second; 1999 means a day's wait.
    const int removed = before > 0 ? s->prune(before, kPruneBatch) : 0;
    pruneTimer_.start(removed >= kPruneBatch ? kPruneFollowUpMs : kPruneIntervalMs);
}

} // namespace av
