#include "server_monitor/app/avmoni_capture.h"

#include "capture/adapter/system_addresses.h"

#include <utility>

namespace av {

AvmoniCapture::AvmoniCapture(std::unique_ptr<CaptureControl> control, const ErrorLog& errorLog)
    : control_(std::move(control)), errorLog_(errorLog) {}

CaptureCode AvmoniCapture::start(int interfaceNumber) {
    stop();
    const CaptureCode code = control_->start(interfaceNumber);
    capturing_ = code == CaptureCode::Capturing;
    return code;
}

void AvmoniCapture::stop() {
    if (!capturing_)
        return;
    earlierDrops_ = kernelDrops();
    control_->stop();
    capturing_ = false;
}

std::optional<std::string> AvmoniCapture::lookAtHealth(std::int64_t now,
                                                       std::uint64_t badChecksums) {
    if (!capturing_)
        return std::nullopt;
    const std::optional<CaptureStats> stats = control_->stats();
    CaptureHealthFigures figures;
    figures.dropped = stats ? stats->dropped + stats->interfaceDropped : 0;
    figures.badChecksums = badChecksums;
    const std::optional<CaptureHealthReport> report = health_.tick(now, figures);
    if (!report)
        return std::nullopt;
    errorLog_.write(captureHealthLogLine(*report));
    return captureHealthConsoleLine(*report);
}

std::uint64_t AvmoniCapture::kernelDrops() const {
    const std::optional<CaptureStats> stats = capturing_ ? control_->stats() : std::nullopt;
    return earlierDrops_ + (stats ? stats->dropped + stats->interfaceDropped : 0);
}

std::vector<std::uint32_t> AvmoniCapture::interfaceAddresses() {
    std::vector<std::uint32_t> addresses;
    if (const std::optional<InterfaceTable> table = readInterfaceTable()) {
        for (const InterfaceAddress& row : *table)
            addresses.push_back(row.address);
    }
    return addresses;
}

} // namespace av
