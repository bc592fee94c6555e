#include "capture/core/pcap_replay.h"

#include "capture/core/capture_file_reader.h"
#include "capture/core/datagram_delivery.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace av {

namespace {

// The path as its bytes (UTF-8 on Windows), for the error text.
std::string pathText(const std::filesystem::path& file) {
    const std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

struct PcapReplay::Impl {
    std::ifstream file;
    CaptureFileReader reader;
    DatagramDelivery delivery;
};

PcapReplay::PcapReplay() = default;
PcapReplay::~PcapReplay() = default;

bool PcapReplay::open(const std::filesystem::path& file) {
    close();
    auto impl = std::make_unique<Impl>();
    errno = 0;
    impl->file.open(file, std::ios::binary);
    if (!impl->file.is_open()) {
        int reason = errno;
        std::error_code ignored;
        if (reason == 0)
            reason = std::filesystem::exists(file, ignored) ? EACCES : ENOENT;
        error_ = pathText(file) + ": " + std::generic_category().message(reason);
        return false;
    }
    if (!impl->reader.open(impl->file)) {
        error_ = impl->reader.error();
        return false;
    }
    impl_ = std::move(impl);
    error_.clear();
    return true;
}

void PcapReplay::close() {
    impl_.reset();
}

bool PcapReplay::isOpen() const {
    return impl_ != nullptr;
}

ReplayStep PcapReplay::deliverNext(DatagramSink& sink) {
    if (!impl_)
        return ReplayStep::End;
    CapturedFrame frame;
    for (;;) {
        switch (impl_->reader.next(frame)) {
        case FrameStep::End:
            return ReplayStep::End;
        case FrameStep::Failed:
            error_ = impl_->reader.error();
            return ReplayStep::Failed;
        case FrameStep::Frame:
            if (impl_->delivery.deliver(frame.linkType, frame.bytes, frame.timestampMicros, sink))
                return ReplayStep::Delivered;
            break;
        }
    }
}

} // namespace av
