#pragma once
// Monitoring in the client monitor: the local address list that the router tells the player's
// connections by (from the interface table, or a fixed list for captures made on another
// host), the live capture on the interface address that UseIP chooses, and the restart that
// follows a change of that address.

#include "capture/core/capture_code.h"
#include "capture/core/datagram_sink.h"
#include "client_monitor/app/avclnt_live_parts.h"
#include "client_monitor/connections/core/connection_router.h"
#include "common/error_log.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace av {

class AvclntMonitoring {
public:
    // `owner` receives the datagrams; `changed` is told when monitoring goes on or off. The
    // parts, the owner, the router and the log must outlive the object.
    AvclntMonitoring(AvclntLiveParts& parts, DatagramSink& owner, ConnectionRouter& router,
                     const ErrorLog& errorLog, std::function<void(bool on)> changed);

    // The UseIP setting, the index of the interface table's address that every start from now
    // on captures on (a restart still waiting included).
    void setInterfaceIndex(int useIP) { useIP_ = useIP; }
    int interfaceIndex() const { return useIP_; }

    AvclntMonitoring(const AvclntMonitoring&) = delete;
    AvclntMonitoring& operator=(const AvclntMonitoring&) = delete;

    // Reads the local address list and starts the capture on the interface address with index
    // UseIP. A failure goes to the error log as one line and leaves monitoring off. A restart
    // still waiting is dropped: this start takes its place.
    CaptureCode start();
    // Stops the capture; a restart still waiting is dropped.
    void stop();
    bool on() const { return on_; }
    // The capture's address changed: while monitoring, the capture stops and starts again
    // `delayMs` later, by a timer (nothing waits meanwhile).
    void restartLater(int delayMs);
    bool restartWaiting() const { return restartTimer_->waiting(); }

    // An empty list gives the interface table back as the source.
    void setFixedLocalAddresses(std::vector<std::uint32_t> addresses);
    // The local address list into the router, without capturing. False when the table
    // cannot be read.
    bool loadLocalAddresses();
    // The interface table as it stands now, in its order; empty when it cannot be read.
    std::vector<std::uint32_t> interfaceAddresses() const;

private:
    AvclntLiveParts& parts_;
    DatagramSink& owner_;
    ConnectionRouter& router_;
    const ErrorLog& errorLog_;
    int useIP_ = 0;
    std::function<void(bool)> changed_;
    std::unique_ptr<AvclntCapture> capture_; // made at the first start
    std::unique_ptr<OneShotTimer> restartTimer_;
    std::vector<std::uint32_t> fixedLocal_;
    bool on_ = false;
};

} // namespace av
