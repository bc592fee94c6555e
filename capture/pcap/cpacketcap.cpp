#include "capture/pcap/cpacketcap.h"

#include "capture/adapter/system_addresses.h"
#include "capture/core/raw_address.h"
#include "capture/core/datagram_delivery.h"
#include "capture/pcap/live_session.h"

#include <QSocketNotifier>

#include <algorithm>

namespace av {

struct CPacketcap::Live {
    explicit Live(int delayMs) : deliveryDelayMs(delayMs) {}

    DatagramDelivery delivery;
    std::unique_ptr<LiveSession> session;
    // A session stopped from inside its own delivery lives until that delivery returns.
    std::unique_ptr<LiveSession> retired;
    LiveSession* dispatching = nullptr;
    QSocketNotifier* notifier = nullptr;
    DatagramSink* owner = nullptr;
    int deliveryDelayMs = kDefaultDeliveryDelayMs;
};

CPacketcap::CPacketcap(QObject* parent) : CPacketcap(kDefaultDeliveryDelayMs, parent) {}

CPacketcap::CPacketcap(int deliveryDelayMs, QObject* parent)
    : QObject(parent), live_(std::make_unique<Live>(std::clamp(deliveryDelayMs, 1, 1000))) {}

CPacketcap::~CPacketcap() {
    stop();
}

bool CPacketcap::capturing() const {
    return live_->session != nullptr;
}

CaptureCode CPacketcap::start(int interfaceNumber, DatagramSink& owner) {
    stop();
    if (!rightToCapture())
        return CaptureCode::FailSocket;
    const auto table = readInterfaceTable();
    if (!table || interfaceNumber < 0 || static_cast<std::size_t>(interfaceNumber) >= table->size())
        return CaptureCode::OutOfTable;
    const InterfaceAddress& at = (*table)[static_cast<std::size_t>(interfaceNumber)];
    if (at.address == rawAddress(127, 0, 0, 1))
        return CaptureCode::Loopback;

    CaptureCode code = CaptureCode::Capturing;
    std::unique_ptr<LiveSession> session = LiveSession::open(at, live_->deliveryDelayMs, code);
    if (!session)
        return code;
    live_->session = std::move(session);
    live_->owner = &owner;
    address_ = at.address;
    watch(live_->session->selectableFd());
    return CaptureCode::Capturing;
}

void CPacketcap::stop() {
    if (!live_->session)
        return;
    unwatch();
    if (live_->session.get() == live_->dispatching) {
        live_->session->interrupt();
        live_->retired = std::move(live_->session);
    } else {
        live_->session.reset();
    }
    live_->owner = nullptr;
    address_ = 0;
}

std::optional<CaptureStats> CPacketcap::stats() const {
    if (!live_->session)
        return std::nullopt;
    return live_->session->stats();
}

void CPacketcap::watch(int fd) {
    live_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(live_->notifier, &QSocketNotifier::activated, this, &CPacketcap::onReadable);
}

void CPacketcap::unwatch() {
    QSocketNotifier* notifier = live_->notifier;
    if (notifier == nullptr)
        return;
    notifier->setEnabled(false);
    // Inside its own signal the notifier may not be deleted at once.
    if (live_->dispatching != nullptr)
        notifier->deleteLater();
    else
        delete notifier;
    live_->notifier = nullptr;
}

void CPacketcap::onReadable() {
    if (!live_->session || live_->owner == nullptr)
        return;
    LiveSession* session = live_->session.get();
    live_->dispatching = session;
    session->dispatch(live_->delivery, *live_->owner);
    live_->dispatching = nullptr;
    live_->retired.reset();
}

} // namespace av
