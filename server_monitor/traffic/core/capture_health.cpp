#include "server_monitor/traffic/core/capture_health.h"

namespace av {

std::optional<CaptureHealthReport> CaptureHealth::tick(std::int64_t now,
                                                       const CaptureHealthFigures& total) {
    if (!lastLook_) {
        lastLook_ = now;
        last_ = total;
        return std::nullopt;
    }
    if (now - *lastLook_ < kCaptureHealthPeriodSeconds && now >= *lastLook_)
        return std::nullopt;
    lastLook_ = now;
    const CaptureHealthFigures before = last_;
    last_ = total;
    if (total.dropped < before.dropped || total.badChecksums < before.badChecksums)
        return std::nullopt;
    const CaptureHealthFigures growth{total.dropped - before.dropped,
                                      total.badChecksums - before.badChecksums};
    if (growth.dropped == 0 && growth.badChecksums == 0)
        return std::nullopt;
    return CaptureHealthReport{total, growth};
}

namespace {

std::string figure(std::uint64_t total, std::uint64_t growth) {
    return std::to_string(total) + " (+" + std::to_string(growth) + ")";
}

} // namespace

std::string captureHealthLogLine(const CaptureHealthReport& r) {
    return "Capture health: dropped by kernel " + figure(r.total.dropped, r.growth.dropped) +
           ", bad checksum " + figure(r.total.badChecksums, r.growth.badChecksums);
}

std::string captureHealthConsoleLine(const CaptureHealthReport& r) {
    return "HEALTH\tdropped=" + figure(r.total.dropped, r.growth.dropped) +
           "\tbadsum=" + figure(r.total.badChecksums, r.growth.badChecksums);
}

} // namespace av
