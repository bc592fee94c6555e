#include "server_monitor/traffic/core/event_log.h"

#include "common/time_format.h"

#include <utility>

namespace av {

namespace {

std::string fileName(std::string_view date) {
    std::string name(kEventLogPrefix);
    name += date;
    name += kEventLogSuffix;
    return name;
}

} // namespace

EventLog::EventLog(std::filesystem::path logFolder, const Clock& clock)
    : folder_(std::move(logFolder)), clock_(clock) {}

void EventLog::setFailureReport(std::function<void(const std::filesystem::path&)> report) {
    const std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

bool EventLog::failed(const std::filesystem::path& file) {
    if (!failing_ && report_)
        report_(file);
    failing_ = true;
    return false;
}

std::filesystem::path EventLog::fileFor(std::int64_t epochSeconds) const {
    return folder_ / fileName(formatLocalTime(kFileDatePattern, epochSeconds));
}

bool EventLog::write(std::string_view text) {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.nowSeconds();
    const std::string date = formatLocalTime(kFileDatePattern, now);
    if (date.empty())
        return false; // a time the calendar cannot express names no file

    if (!file_.is_open() || date != openDate_) {
        if (file_.is_open())
            file_.close();
        file_.clear();
        openDate_.clear();
        file_.open(folder_ / fileName(date), std::ios::binary | std::ios::app);
        if (!file_.is_open()) {
            file_.clear();
            return failed(folder_ / fileName(date));
        }
        openDate_ = date;
    }

    std::string line = formatLocalTime(kTimeOfDayPattern, now);
    line += '\t';
    line += text;
    line += "\r\n";
    file_.write(line.data(), static_cast<std::streamsize>(line.size()));
    file_.flush();
    if (!file_) {
        // Start afresh at the next line instead of writing into a broken stream.
        file_.close();
        file_.clear();
        openDate_.clear();
        return failed(folder_ / fileName(date));
    }
    failing_ = false;
    return true;
}

} // namespace av
