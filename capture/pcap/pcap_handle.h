#pragma once
// Private to capture/pcap: the libpcap handle owned the RAII way. Not for other folders'
// headers; they see only our own classes.

#include <memory>

#include <pcap/pcap.h>

namespace av {

struct PcapCloser {
    void operator()(pcap_t* handle) const {
        if (handle != nullptr)
            pcap_close(handle);
    }
};

using PcapHandle = std::unique_ptr<pcap_t, PcapCloser>;

} // namespace av
