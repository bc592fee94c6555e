#include "capture/windows/raw_socket_capture.h"

#include "capture/core/link_type.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <mstcpip.h>

#include <chrono>

namespace av {

namespace {

// Bounds the time one read notification keeps the event loop: the rest waits for the next.
constexpr int kDatagramsPerRead = 256;

bool winsockStarted(int& error) {
    static const int started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    error = started;
    return started == 0;
}

std::int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::unique_ptr<RawSocketCapture> RawSocketCapture::open(std::uint32_t address,
                                                         RawSocketFailure& failure) {
    int error = 0;
    if (!winsockStarted(error)) {
        failure = {RawSocketFailure::Step::Startup, error};
        return nullptr;
    }
    const SOCKET s = socket(AF_INET, SOCK_RAW, IPPROTO_IP);
    if (s == INVALID_SOCKET) {
        failure = {RawSocketFailure::Step::Socket, WSAGetLastError()};
        return nullptr;
    }
    std::unique_ptr<RawSocketCapture> capture(new RawSocketCapture(s));
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = address; // raw, as the header holds it
    at.sin_port = 0;
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == SOCKET_ERROR) {
        failure = {RawSocketFailure::Step::Bind, WSAGetLastError()};
        return nullptr;
    }
    DWORD on = RCVALL_ON;
    DWORD returned = 0;
    if (WSAIoctl(s, SIO_RCVALL, &on, sizeof on, nullptr, 0, &returned, nullptr, nullptr) ==
        SOCKET_ERROR) {
        failure = {RawSocketFailure::Step::ReceiveAll, WSAGetLastError()};
        return nullptr;
    }
    // Reads never wait, also before the event loop's notification makes it so.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return capture;
}

RawSocketCapture::RawSocketCapture(std::uintptr_t socket)
    : socket_(socket), buffer_(kMaxIpv4Datagram) {}

RawSocketCapture::~RawSocketCapture() {
    shutdown(static_cast<SOCKET>(socket_), SD_BOTH);
    closesocket(static_cast<SOCKET>(socket_));
}

void RawSocketCapture::readWaiting(DatagramDelivery& delivery, DatagramSink& sink) {
    // The socket does not block: a receive with nothing waiting fails at once
    // (WSAEWOULDBLOCK).
    interrupted_ = false;
    for (int i = 0; i < kDatagramsPerRead && !interrupted_; ++i) {
        const int received =
            recv(static_cast<SOCKET>(socket_), reinterpret_cast<char*>(buffer_.data()),
                 static_cast<int>(buffer_.size()), 0);
        if (received == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEMSGSIZE)
                continue; // longer than any IPv4 datagram: dropped, as the kernel cut it
            return;
        }
        if (received <= 0)
            return;
        delivery.deliver(link_type::kIpv4,
                         ByteView(buffer_.data(), static_cast<std::size_t>(received)), nowMicros(),
                         sink);
    }
}

} // namespace av
