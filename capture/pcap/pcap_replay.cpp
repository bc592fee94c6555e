#include "capture/pcap/pcap_replay.h"

#include "capture/pcap/datagram_delivery.h"
#include "capture/pcap/pcap_handle.h"
#include "common/clock.h"

namespace av {

struct PcapReplay::Impl {
    PcapHandle handle;
    int linkType = 0;
    DatagramDelivery delivery;
};

PcapReplay::PcapReplay() = default;
PcapReplay::~PcapReplay() = default;

bool PcapReplay::open(const std::filesystem::path& file) {
    close();
    char error[PCAP_ERRBUF_SIZE] = {};
    // Microseconds whatever the file holds: libpcap scales nanosecond files down.
    PcapHandle handle(
        pcap_open_offline_with_tstamp_precision(file.c_str(), PCAP_TSTAMP_PRECISION_MICRO, error));
    if (!handle) {
        error_ = error;
        return false;
    }
    impl_ = std::make_unique<Impl>();
    impl_->linkType = pcap_datalink(handle.get());
    impl_->handle = std::move(handle);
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
    for (;;) {
        pcap_pkthdr* header = nullptr;
        const unsigned char* bytes = nullptr;
        const int result = pcap_next_ex(impl_->handle.get(), &header, &bytes);
        if (result == PCAP_ERROR_BREAK)
            return ReplayStep::End;
        if (result != 1) {
            error_ = pcap_geterr(impl_->handle.get());
            return ReplayStep::Failed;
        }
        const std::int64_t micros =
            static_cast<std::int64_t>(header->ts.tv_sec) * kMicrosPerSecond + header->ts.tv_usec;
        if (impl_->delivery.deliver(impl_->linkType, ByteView(bytes, header->caplen), micros, sink))
            return ReplayStep::Delivered;
    }
}

} // namespace av
