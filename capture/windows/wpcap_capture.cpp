/*
 * Captures the traffic of one local IPv4 address through wpcap.dll, with a thread of its own for
 * the reading. Opening goes from the address to the device that holds it, then to a filtered
 * handle, and starts the reader last, when all it uses is in place. The reader pushes frames with
 * their times into a bounded queue and calls the wake function; another thread drains the queue
 * into the sink. The two share the queue, the stop flag and the counters, which have a mutex. The
 * handle may be closed only after the reader is joined, since the reader keeps calling the library
 * with it.
 */
#include "capture/windows/wpcap_capture.h"

#include "capture/core/capture_device_choice.h"
#include "capture/core/raw_address.h"
#include "capture/windows/wpcap_library.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <chrono>
#include <cstring>
#include <system_error>
#include <vector>

namespace av {

namespace {

using namespace std::chrono_literals;

// What waits between the reader and the event loop: as much as the Linux capture's kernel
// ring holds, about 13,000 game datagrams with their Ethernet headers. When the event loop
// falls that far behind, what arrives is dropped and counted as the ring's drops are.
constexpr std::size_t kQueueBytes = 4 * 1024 * 1024;
// A whole datagram of the largest size plus its link header, as on Linux.
constexpr int kSnapLength = static_cast<int>(kMaxIpv4Datagram) + 64;
constexpr auto kStatsInterval = 1s;
// After a failed read (the adapter went down or away) the reader tries again this often.
constexpr auto kRetryAfterFailure = 200ms;

std::string dotted(std::uint32_t address) {
    const auto octets = addressOctets(address);
    std::string text;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(octets[i]);
    }
    return text;
}

// The same kernel filter as the Linux capture's.
std::string filterFor(std::uint32_t address) {
    return "ip and host " + dotted(address);
}

// The system's name of the adapter that holds `address` ("{GUID}"), empty when none is found.
std::string adapterNameOf(std::uint32_t address) {
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // A call that finds the buffer too small writes the needed size into `size`, and the next turn
    // allocates that much. Adapters may be added between two calls, so one retry might not be
    // enough.
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.assign(size, 0);
        result = GetAdaptersAddresses(
            AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
            nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return {};
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
             unicast = unicast->Next) {
            const sockaddr* at = unicast->Address.lpSockaddr;
            if (at == nullptr || at->sa_family != AF_INET ||
                unicast->Address.iSockaddrLength < static_cast<int>(sizeof(sockaddr_in)))
                continue;
            sockaddr_in in{};
            std::memcpy(&in, at, sizeof in);
            if (in.sin_addr.s_addr == address && adapter->AdapterName != nullptr)
                return adapter->AdapterName;
        }
    }
    return {};
}

// Copies names and IPv4 addresses out of the library's list, so the caller can free the list right
// after. A device without an IPv4 address stays in, with no addresses; one without a name is left
// out, as it could not be opened.
std::vector<CaptureDevice> devicesOf(const wpcap::pcap_if* list) {
    std::vector<CaptureDevice> devices;
    for (const wpcap::pcap_if* device = list; device != nullptr; device = device->next) {
        CaptureDevice entry;
        entry.name = device->name != nullptr ? device->name : "";
        for (const wpcap::pcap_addr* a = device->addresses; a != nullptr; a = a->next) {
            if (a->addr == nullptr || a->addr->sa_family != AF_INET)
                continue;
            sockaddr_in in{};
            std::memcpy(&in, a->addr, sizeof in);
            entry.addresses.push_back(in.sin_addr.s_addr);
        }
        if (!entry.name.empty())
            devices.push_back(std::move(entry));
    }
    return devices;
}

// The device to open for `address`, or empty with `why` set.
std::string deviceFor(const wpcap::Library& library, std::uint32_t address, std::string& why) {
    char error[wpcap::kErrorBufferSize] = {};
    wpcap::pcap_if* list = nullptr;
    if (library.findalldevs(&list, error) != 0) {
        error[sizeof error - 1] = '\0';
        why = std::string("wpcap.dll lists no devices (") + error + ")";
        return {};
    }
    const std::vector<CaptureDevice> devices = devicesOf(list);
    library.freealldevs(list);
    // The choice is an index into `devices`, not into the library's list, which is already freed
    // and may have held more entries.
    const auto chosen = chooseCaptureDevice(devices, address, adapterNameOf(address));
    if (!chosen) {
        why = "no device of wpcap.dll holds " + dotted(address);
        return {};
    }
    return devices[*chosen].name;
}

std::optional<CaptureStats> readStats(const wpcap::Library& library, wpcap::pcap* handle) {
    wpcap::pcap_stat raw{};
    if (library.stats(handle, &raw) != 0)
        return std::nullopt;
    return CaptureStats{raw.ps_recv, raw.ps_drop, raw.ps_ifdrop};
}

} // namespace

std::unique_ptr<WpcapCapture> WpcapCapture::open(std::uint32_t address, int deliveryDelayMs,
                                                 std::function<void()> wake, std::string& why) {
    const wpcap::Library& library = wpcap::Library::instance();
    if (!library.missing().empty()) {
        why = library.missing();
        return nullptr;
    }
    std::string device = deviceFor(library, address, why);
    if (device.empty())
        return nullptr;
    char error[wpcap::kErrorBufferSize] = {};
    // The 0 leaves promiscuous mode off. The delay is the library's read timeout; when it runs out
    // with no packet, next_ex returns 0 and the reader's loop goes round.
    wpcap::pcap* handle = library.open_live(device.c_str(), kSnapLength, 0, deliveryDelayMs, error);
    if (handle == nullptr) {
        error[sizeof error - 1] = '\0';
        why = "wpcap.dll cannot open " + device + " (" + error + ")";
        return nullptr;
    }
    wpcap::bpf_program program{};
    const std::string filter = filterFor(address);
    if (library.compile(handle, &program, filter.c_str(), 1, wpcap::kNetmaskUnknown) != 0 ||
        library.setfilter(handle, &program) != 0) {
        // The error text belongs to the handle, so it is copied into `why` before the close.
        // `program` started zeroed: a null bf_insns means there is no compiled code to free.
        const char* text = library.geterr(handle);
        why = "wpcap.dll refuses the filter \"" + filter + "\" (" + (text ? text : "") + ")";
        if (program.bf_insns != nullptr)
            library.freecode(&program);
        library.close(handle);
        return nullptr;
    }
    library.freecode(&program);
    // From here the object owns the handle, and a later return closes it through the destructor.
    std::unique_ptr<WpcapCapture> capture(
        new WpcapCapture(handle, std::move(device), std::move(wake)));
    // Read before the reader exists, so no lock is needed and stats() need not wait for the first
    // interval.
    capture->stats_ = readStats(library, handle);
    try {
        capture->reader_ = std::thread([raw = capture.get()] { raw->read(); });
    } catch (const std::system_error&) {
        why = "the capture's reader thread cannot be started";
        return nullptr; // the destructor closes the device; no thread to end
    }
    return capture;
}

WpcapCapture::WpcapCapture(wpcap::pcap* handle, std::string device, std::function<void()> wake)
    : handle_(handle), device_(std::move(device)),
      linkType_(wpcap::Library::instance().datalink(handle)), wake_(std::move(wake)),
      queue_(kQueueBytes) {}

WpcapCapture::~WpcapCapture() {
    endReader();
    wpcap::Library::instance().close(handle_);
}

// Runs harmlessly a second time, as when the destructor follows interrupt(): a joined or never
// started thread is not joinable. It must not be called on the reader thread, so `wake` may not
// destroy the capture, because a thread cannot join itself.
void WpcapCapture::endReader() {
    if (!reader_.joinable())
        return;
    stopping_ = true;
    // Ends a wait inside the library at once, or the next one before it begins.
    wpcap::Library::instance().breakloop(handle_);
    reader_.join();
}

// Final for this capture: nothing starts the reader again.
void WpcapCapture::interrupt() {
    interrupted_ = true;
    endReader();
}

void WpcapCapture::read() {
    const wpcap::Library& library = wpcap::Library::instance();
    auto statsRead = std::chrono::steady_clock::now();
    while (!stopping_) {
        wpcap::pcap_pkthdr* header = nullptr;
        const unsigned char* bytes = nullptr;
        const int result = library.next_ex(handle_, &header, &bytes);
        if (result == 1 && header != nullptr && bytes != nullptr) {
            // Widened before multiplying, as a 32-bit long would overflow beyond 2147 seconds. 2 s
            // and 5 µs give 2000005.
            const std::int64_t micros =
                static_cast<std::int64_t>(header->ts.tv_sec) * 1000000 + header->ts.tv_usec;
            const std::size_t length = std::min<std::size_t>(header->caplen, kSnapLength);
            if (queue_.push(ByteView(bytes, length), micros))
                wake_();
        } else if (result == wpcap::kBreak) {
            break;
        } else if (result < 0) {
            // breakloop cannot end a sleep, so the 200 ms pause is cut into 20 ms pieces with the
            // stop flag checked between them; endReader() then waits for about one piece at most.
            const auto until = std::chrono::steady_clock::now() + kRetryAfterFailure;
            while (!stopping_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(20ms);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - statsRead >= kStatsInterval) {
            statsRead = now;
            // The library is asked outside the lock, so stats() never waits for it. A failed read
            // stores an empty value, and stats() then reports nothing until a later read succeeds.
            auto fresh = readStats(library, handle_);
            std::lock_guard lock(statsMutex_);
            stats_ = fresh;
        }
    }
}

void WpcapCapture::deliverQueued(DatagramDelivery& delivery, DatagramSink& sink) {
    interrupted_ = false;
    // After an interrupt the remaining frames are skipped, not kept for a later call. The sink
    // must not destroy this object during a delivery, since the flag and the queue are still used
    // afterwards.
    queue_.take([&](ByteView frame, std::int64_t micros) {
        if (!interrupted_)
            delivery.deliver(linkType_, frame, micros, sink);
    });
}

std::optional<CaptureStats> WpcapCapture::stats() const {
    std::optional<CaptureStats> out;
    {
        std::lock_guard lock(statsMutex_);
        out = stats_;
    }
    // With 3 drops counted by the library and 2 by the queue, the caller sees 5. Without library
    // counters the result stays empty, even if the queue has dropped frames.
    if (out)
        out->dropped += queue_.dropped();
    return out;
}

} // namespace av
