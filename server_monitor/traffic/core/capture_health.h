#pragma once
// Capture health: the datagrams the kernel dropped before the capture saw them and those whose
// checksum failed, looked at once a minute. A minute in which either count grew gives one
// report; a quiet minute gives none.

#include <cstdint>
#include <optional>
#include <string>

namespace av {

inline constexpr std::int64_t kCaptureHealthPeriodSeconds = 60;

struct CaptureHealthFigures {
    std::uint64_t dropped = 0;      // by the kernel, since the capture started
    std::uint64_t badChecksums = 0; // client-to-server datagrams refused by the checksum test

    bool operator==(const CaptureHealthFigures&) const = default;
};

struct CaptureHealthReport {
    CaptureHealthFigures total;
    CaptureHealthFigures growth; // since the previous look

    bool operator==(const CaptureHealthReport&) const = default;
};

class CaptureHealth {
public:
    // Called often (every second will do) with the running totals; a report when a minute has
    // passed since the previous look and a figure grew meanwhile. A total that fell (a new
    // capture counts from 0) is taken as the new base without a report.
    std::optional<CaptureHealthReport> tick(std::int64_t now, const CaptureHealthFigures& total);

    const CaptureHealthFigures& last() const { return last_; }

private:
    std::optional<std::int64_t> lastLook_;
    CaptureHealthFigures last_;
};

// The line for "MoniErrLog.txt" (after the error log's own time stamp).
std::string captureHealthLogLine(const CaptureHealthReport& report);
// The console front end's line, tab-separated like its others:
//   HEALTH <tab> dropped=<total> (+<growth>) <tab> badsum=<total> (+<growth>)
std::string captureHealthConsoleLine(const CaptureHealthReport& report);

} // namespace av
