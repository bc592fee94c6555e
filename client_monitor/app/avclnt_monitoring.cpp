#include "client_monitor/app/avclnt_monitoring.h"

namespace av {

AvclntMonitoring::AvclntMonitoring(AvclntLiveParts& parts, DatagramSink& owner,
                                   ConnectionRouter& router, const ErrorLog& errorLog,
                                   std::function<void(bool on)> changed)
    : parts_(parts), owner_(owner), router_(router), errorLog_(errorLog),
      changed_(std::move(changed)), restartTimer_(parts_.timer()) {}

CaptureCode AvclntMonitoring::start() {
    restartTimer_->cancel();
    // When the table cannot be read the list stays empty and the capture is tried anyway; it
    // then fails on the same table and says so in the error log.
    loadLocalAddresses();
    if (!capture_)
        capture_ = parts_.capture(owner_, errorLog_);
    const CaptureCode code = capture_->start(useIP_);
    const bool was = on_;
    on_ = code == CaptureCode::Capturing;
    if (on_ != was)
        changed_(on_);
    return code;
}

void AvclntMonitoring::stop() {
    restartTimer_->cancel();
    if (capture_)
        capture_->stop();
    if (!on_)
        return;
    on_ = false;
    changed_(false);
}

void AvclntMonitoring::restartLater(int delayMs) {
    if (!on_)
        return;
    stop();
    // The old capture is given a moment to go before the new one opens.
    restartTimer_->start(delayMs, [this] {
        if (!on_)
            start();
    });
}

void AvclntMonitoring::setFixedLocalAddresses(std::vector<std::uint32_t> addresses) {
    fixedLocal_ = std::move(addresses);
}

bool AvclntMonitoring::loadLocalAddresses() {
    router_.clearLocalAddresses();
    if (!fixedLocal_.empty()) {
        router_.setLocalAddresses(fixedLocal_);
        return true;
    }
    const std::optional<std::vector<std::uint32_t>> table = parts_.interfaceAddresses();
    if (!table)
        return false;
    router_.setLocalAddresses(*table);
    return true;
}

std::vector<std::uint32_t> AvclntMonitoring::interfaceAddresses() const {
    return parts_.interfaceAddresses().value_or(std::vector<std::uint32_t>{});
}

} // namespace av
