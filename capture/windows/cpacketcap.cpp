// CPacketcap on Windows: the raw socket in receive-all mode when Windows grants it (to
// administrators), else the packet-capture library (Npcap's wpcap.dll). Both deliver on the
// event loop's thread: the raw socket's read notification comes through a QSocketNotifier,
// which on Windows is Qt's own WSAAsyncSelect on the event loop's window, the notification
// the socket layer gives a window program; the library's packets come from a reader thread
// through an order-keeping queue.

#include "capture/pcap/cpacketcap.h"

#include "capture/adapter/system_addresses.h"
#include "capture/core/datagram_delivery.h"
#include "capture/core/raw_address.h"
#include "capture/windows/capture_report.h"
#include "capture/windows/raw_socket_capture.h"
#include "capture/windows/wpcap_capture.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <string>

namespace av {

namespace {

constexpr int kAccessDenied = 10013; // WSAEACCES: raw sockets are for administrators

std::string dotted(std::uint32_t address) {
    const auto octets = addressOctets(address);
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' +
           std::to_string(octets[2]) + '.' + std::to_string(octets[3]);
}

std::string rawSocketReason(const RawSocketFailure& failure) {
    const std::string error = " (Winsock error " + std::to_string(failure.error) + ")";
    switch (failure.step) {
    case RawSocketFailure::Step::Startup:
        return "Winsock cannot be started" + error;
    case RawSocketFailure::Step::Socket:
        if (failure.error == kAccessDenied)
            return "the raw socket needs administrator rights" + error;
        return "the raw socket cannot be made" + error;
    case RawSocketFailure::Step::Bind:
        return "the raw socket cannot be bound to the address" + error;
    case RawSocketFailure::Step::ReceiveAll:
        if (failure.error == kAccessDenied)
            return "the raw socket's receive-all mode needs administrator rights" + error;
        return "the raw socket's receive-all mode is refused" + error;
    }
    return {};
}

} // namespace

struct CPacketcap::Live {
    explicit Live(int delayMs) : deliveryDelayMs(delayMs) {}

    DatagramDelivery delivery;
    std::unique_ptr<RawSocketCapture> raw;
    std::unique_ptr<WpcapCapture> wpcap;
    // A capture stopped from inside its own delivery lives until that delivery returns.
    std::unique_ptr<RawSocketCapture> retiredRaw;
    std::unique_ptr<WpcapCapture> retiredWpcap;
    bool dispatching = false;
    QSocketNotifier* notifier = nullptr;
    DatagramSink* owner = nullptr;
    // Counts the starts: a hand-over queued by an earlier library capture finds it changed.
    std::uint64_t generation = 0;
    int deliveryDelayMs = kDefaultDeliveryDelayMs;

    void endDispatch() {
        dispatching = false;
        retiredRaw.reset();
        retiredWpcap.reset();
    }
};

CPacketcap::CPacketcap(QObject* parent) : CPacketcap(kDefaultDeliveryDelayMs, parent) {}

CPacketcap::CPacketcap(int deliveryDelayMs, QObject* parent)
    : QObject(parent), live_(std::make_unique<Live>(std::clamp(deliveryDelayMs, 1, 1000))) {}

CPacketcap::~CPacketcap() {
    stop();
}

bool CPacketcap::capturing() const {
    return live_->raw != nullptr || live_->wpcap != nullptr;
}

CaptureCode CPacketcap::start(int interfaceNumber, DatagramSink& owner) {
    stop();
    setProperty(kCaptureReportProperty, QString());
    const auto report = [this](const std::string& line) {
        setProperty(kCaptureReportProperty, QString::fromStdString(line));
    };
    const auto table = readInterfaceTable();
    if (!table || interfaceNumber < 0 || static_cast<std::size_t>(interfaceNumber) >= table->size())
        return CaptureCode::OutOfTable;
    const std::uint32_t address = (*table)[static_cast<std::size_t>(interfaceNumber)].address;
    if (address == rawAddress(127, 0, 0, 1))
        return CaptureCode::Loopback;
    const std::uint64_t generation = ++live_->generation;

    RawSocketFailure failure;
    if (auto raw = RawSocketCapture::open(address, failure)) {
        live_->raw = std::move(raw);
        live_->owner = &owner;
        address_ = address;
        live_->notifier = new QSocketNotifier(static_cast<qintptr>(live_->raw->handle()),
                                              QSocketNotifier::Read, this);
        connect(live_->notifier, &QSocketNotifier::activated, this, &CPacketcap::onReadable);
        report("Capturing " + dotted(address) + " through the raw socket.");
        return CaptureCode::Capturing;
    }
    const std::string rawReason = rawSocketReason(failure);
    if (failure.step == RawSocketFailure::Step::Bind) {
        // The address has left the host since the table was read: the library would not
        // find it either.
        report(std::string(captureErrorText(CaptureCode::FailBind)) + " " + rawReason + ".");
        return CaptureCode::FailBind;
    }

    // The library's reader wakes the event loop's thread once the queue has something.
    auto wake = [this, generation] {
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != live_->generation || !live_->wpcap || live_->owner == nullptr)
                    return;
                live_->dispatching = true;
                live_->wpcap->deliverQueued(live_->delivery, *live_->owner);
                live_->endDispatch();
            },
            Qt::QueuedConnection);
    };
    std::string wpcapReason;
    if (auto wpcap = WpcapCapture::open(address, live_->deliveryDelayMs, wake, wpcapReason)) {
        report("Capturing " + dotted(address) + " through wpcap.dll (Npcap) on " + wpcap->device() +
               ", because " + rawReason + ".");
        live_->wpcap = std::move(wpcap);
        live_->owner = &owner;
        address_ = address;
        return CaptureCode::Capturing;
    }
    const bool rights = failure.error == kAccessDenied;
    const CaptureCode code = failure.step == RawSocketFailure::Step::ReceiveAll
                                 ? CaptureCode::FailSwitchOn
                                 : CaptureCode::FailSocket;
    report(std::string(captureErrorText(code)) + " No capture of " + dotted(address) + ": " +
           rawReason + ", and " + wpcapReason + (rights ? ", or run as administrator." : "."));
    return code;
}

void CPacketcap::stop() {
    if (!capturing())
        return;
    unwatch();
    if (live_->dispatching) {
        if (live_->raw) {
            live_->raw->interrupt();
            live_->retiredRaw = std::move(live_->raw);
        }
        if (live_->wpcap) {
            live_->wpcap->interrupt();
            live_->retiredWpcap = std::move(live_->wpcap);
        }
    } else {
        live_->raw.reset();
        live_->wpcap.reset();
    }
    live_->owner = nullptr;
    address_ = 0;
}

std::optional<CaptureStats> CPacketcap::stats() const {
    // The raw socket has no counters of its own.
    if (!live_->wpcap)
        return std::nullopt;
    return live_->wpcap->stats();
}

void CPacketcap::unwatch() {
    QSocketNotifier* notifier = live_->notifier;
    if (notifier == nullptr)
        return;
    notifier->setEnabled(false);
    // Inside its own signal the notifier may not be deleted at once.
    if (live_->dispatching)
        notifier->deleteLater();
    else
        delete notifier;
    live_->notifier = nullptr;
}

void CPacketcap::onReadable() {
    if (!live_->raw || live_->owner == nullptr)
        return;
    live_->dispatching = true;
    live_->raw->readWaiting(live_->delivery, *live_->owner);
    live_->endDispatch();
}

} // namespace av
