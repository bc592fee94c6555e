#include "capture/pcap/live_session.h"
#include "capture/adapter/system_addresses.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"

#include <algorithm>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace av {

namespace {

// Ring-buffer mode (TPACKET_V3): the kernel fills blocks and wakes the reader when one is
// full or its timeout (the owner's delivery delay) has run out. This costs far less CPU per
// datagram than waking for each packet.
//
// libpcap cuts the ring into blocks of 256 KiB, and a block is handed over when it is full or
// when its timeout passes, however little it holds. 4 MiB are 16 blocks: at a game server's
// load (a few thousand datagrams a second, far below one block per timeout) a reader may stall
// for 16 timeouts (4 s at 250 ms) before anything is lost; at 240,000 datagrams/s of 134
// bytes (about 1,170 per block) it holds about 80 ms. A bigger ring is resident memory the
// whole run (32 MiB was half the window's peak) for no datagram saved at game rates.
constexpr int kKernelBufferBytes = 4 * 1024 * 1024;
// A whole datagram of the largest size plus its link header: longer frames are real (offloads
// hand the capture coalesced segments of up to 64 KiB) and must arrive whole.
constexpr int kLinkHeaderRoom = 64;
constexpr int kSnapLength = static_cast<int>(kMaxIpv4Datagram) + kLinkHeaderRoom;

std::string filterFor(std::uint32_t address) {
    const auto octets = addressOctets(address);
    std::string text = "ip and host ";
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(octets[i]);
    }
    return text;
}

bool stillOnDevice(const InterfaceAddress& at) {
    const auto table = readInterfaceTable();
    return table && std::any_of(table->begin(), table->end(), [&](const InterfaceAddress& row) {
               return row.address == at.address && row.device == at.device;
           });
}

CaptureCode activationFailure(int status) {
    // Refused rights and a vanished device mean the capture cannot be opened at all; anything
    // else is a capture that was opened but would not switch on.
    if (status == PCAP_ERROR_PERM_DENIED || status == PCAP_ERROR_NO_SUCH_DEVICE)
        return CaptureCode::FailSocket;
    return CaptureCode::FailSwitchOn;
}

bool setFilter(pcap_t* handle, std::uint32_t address) {
    bpf_program program{};
    if (pcap_compile(handle, &program, filterFor(address).c_str(), 1, PCAP_NETMASK_UNKNOWN) != 0)
        return false;
    const bool ok = pcap_setfilter(handle, &program) == 0;
    pcap_freecode(&program);
    return ok;
}

} // namespace

bool rightToCapture() {
    // Protocol 0: the socket receives nothing; it only asks the kernel for the right.
    const int probe = socket(AF_PACKET, SOCK_RAW, 0);
    if (probe < 0)
        return false;
    close(probe);
    return true;
}

std::unique_ptr<LiveSession> LiveSession::open(const InterfaceAddress& at, int deliveryDelayMs,
                                               CaptureCode& code) {
    char error[PCAP_ERRBUF_SIZE] = {};
    PcapHandle handle(pcap_create(at.device.c_str(), error));
    if (!handle) {
        code = CaptureCode::FailSocket;
        return nullptr;
    }
    pcap_t* p = handle.get();
    if (pcap_set_snaplen(p, kSnapLength) != 0 || pcap_set_promisc(p, 0) != 0 ||
        pcap_set_timeout(p, deliveryDelayMs) != 0 ||
        pcap_set_buffer_size(p, kKernelBufferBytes) != 0 || pcap_set_immediate_mode(p, 0) != 0) {
        code = CaptureCode::FailSwitchOn;
        return nullptr;
    }
    const int status = pcap_activate(p);
    if (status < 0) {
        code = activationFailure(status);
        return nullptr;
    }
    if (!stillOnDevice(at)) {
        code = CaptureCode::FailBind;
        return nullptr;
    }
    if (!setFilter(p, at.address) || pcap_setnonblock(p, 1, error) != 0) {
        code = CaptureCode::FailSwitchOn;
        return nullptr;
    }
    const int fd = pcap_get_selectable_fd(p);
    if (fd < 0) {
        code = CaptureCode::FailSwitchOn;
        return nullptr;
    }
    code = CaptureCode::Capturing;
    return std::unique_ptr<LiveSession>(new LiveSession(std::move(handle), fd));
}

LiveSession::LiveSession(PcapHandle handle, int fd)
    : handle_(std::move(handle)), fd_(fd), linkType_(pcap_datalink(handle_.get())) {}

void LiveSession::dispatch(DatagramDelivery& delivery, DatagramSink& sink) {
    delivery_ = &delivery;
    sink_ = &sink;
    // -1: everything the ring holds now, all ready blocks.
    (void)pcap_dispatch(handle_.get(), -1, &LiveSession::onPacket,
                        reinterpret_cast<unsigned char*>(this));
    delivery_ = nullptr;
    sink_ = nullptr;
}

void LiveSession::interrupt() {
    sink_ = nullptr;
    pcap_breakloop(handle_.get());
}

void LiveSession::onPacket(unsigned char* user, const pcap_pkthdr* header,
                           const unsigned char* bytes) {
    auto* self = reinterpret_cast<LiveSession*>(user);
    if (self->sink_ == nullptr)
        return;
    const std::int64_t micros =
        static_cast<std::int64_t>(header->ts.tv_sec) * kMicrosPerSecond + header->ts.tv_usec;
    self->delivery_->deliver(self->linkType_, ByteView(bytes, header->caplen), micros,
                             *self->sink_);
}

std::optional<CaptureStats> LiveSession::stats() const {
    pcap_stat raw{};
    if (pcap_stats(handle_.get(), &raw) != 0)
        return std::nullopt;
    return CaptureStats{raw.ps_recv, raw.ps_drop, raw.ps_ifdrop};
}

} // namespace av
