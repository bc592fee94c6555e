#pragma once
// The player history as Avmoni runs it: the file Log/history.sqlite3 (or another one given),
// opened at start-up with sessions a killed run left open closed as cut short, fed by the
// traffic's events, pruned once a day to [History] KeepDays, and searched by the front ends
// on the same connection. A file that cannot be used is one line in the error log; the
// monitor runs on without history.

#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/history/adapter/history_feed.h"
#include "server_monitor/history/adapter/history_recorder.h"
#include "server_monitor/history/core/history_settings.h"
#include "server_monitor/history/core/watch_list.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace av {

class AvmoniHistory : public QObject {
    Q_OBJECT

public:
    AvmoniHistory(const std::filesystem::path& file, const avmoni::HistorySettings& settings,
                  const Clock& clock, const ErrorLog& errorLog, const ConnectionTable& table,
                  QObject* parent = nullptr);
    // Closes the sessions still open, as at the monitor's end.
    ~AvmoniHistory() override;

    bool available() const { return recorder_.available(); }
    const std::filesystem::path& file() const { return file_; }
    TrafficListener& feed() { return feed_; }
    HistoryRecorder& recorder() { return recorder_; }
    // The store for searches, or nullptr while there is no history.
    HistoryStore* store() { return recorder_.store(); }
    // Once a second, with the status.
    void tick() { recorder_.tick(table_); }
    // Prunes what KeepDays no longer keeps (also run once a day by itself).
    void prune();

    // The watch list as kept in the file, and the rule a login matches (nullptr: none).
    const std::vector<std::string>& watchList() const { return watchTexts_; }
    const WatchRule* watched(const ConnectionEntry& entry) const;
    // Keeps a new watch list; false (with the error log told) when it could not be written.
    bool setWatchList(std::vector<std::string> texts);

private:
    std::filesystem::path file_;
    const Clock& clock_;
    avmoni::HistorySettings settings_;
    const ConnectionTable& table_;
    HistoryRecorder recorder_;
    HistoryFeed feed_;
    QTimer pruneTimer_;
    std::vector<std::string> watchTexts_;
    std::vector<WatchRule> watchRules_;
    const ErrorLog& errorLog_;
};

// The file below the working folder: Log/history.sqlite3.
std::filesystem::path historyFileIn(const std::filesystem::path& workingFolder);

} // namespace av
