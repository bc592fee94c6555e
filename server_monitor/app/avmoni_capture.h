#pragma once
// The live capture as the application runs it: started on the address of InterfaceNumber,
// stopped when running, and its health looked at while it runs (the kernel's drops and the
// datagrams the checksum test refused).

#include "capture/core/capture_code.h"
#include "common/error_log.h"
#include "server_monitor/app/live_parts.h"
#include "server_monitor/traffic/core/capture_health.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace av {

class AvmoniCapture {
public:
    // `errorLog` receives start failures and health reports; it outlives the object.
    AvmoniCapture(std::unique_ptr<CaptureControl> control, const ErrorLog& errorLog);

    // Stops a running capture first; a failure goes to the error log only.
    CaptureCode start(int interfaceNumber);
    void stop();
    bool capturing() const { return capturing_; }

    // Once a minute at most, and only while capturing: a minute in which either figure grew
    // is written to the error log, and its console line returned (captureHealthConsoleLine).
    std::optional<std::string> lookAtHealth(std::int64_t now, std::uint64_t badChecksums);
    // The figures as last looked at.
    const CaptureHealthFigures& healthFigures() const { return health_.last(); }
    // Every datagram the kernel dropped since the program started, over all captures.
    std::uint64_t kernelDrops() const;

    // The addresses of the interface table as it stands now, in its order: the choices for
    // InterfaceNumber.
    static std::vector<std::uint32_t> interfaceAddresses();

private:
    std::unique_ptr<CaptureControl> control_;
    const ErrorLog& errorLog_;
    CaptureHealth health_;
    std::uint64_t earlierDrops_ = 0; // of the captures stopped so far
    bool capturing_ = false;
};

} // namespace av
