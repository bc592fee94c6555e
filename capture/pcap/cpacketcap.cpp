#include "capture/pcap/cpacketcap.h"

#include "capture/adapter/system_addresses.h"
#include "capture/core/raw_address.h"
#include "capture/core/datagram_delivery.h"
#include "capture/pcap/live_session.h"

#include <QSocketNotifier>

#include <algorithm>

namespace av {

CPacketcap::CPacketcap(QObject* parent) : CPacketcap(kDefaultDeliveryDelayMs, parent) {}

CPacketcap::CPacketcap(int deliveryDelayMs, QObject* parent)
    : QObject(parent), delivery_(std::make_unique<DatagramDelivery>()),
      deliveryDelayMs_(std::clamp(deliveryDelayMs, 1, 1000)) {}

CPacketcap::~CPacketcap() {
    stop();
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
    std::unique_ptr<LiveSession> session = LiveSession::open(at, deliveryDelayMs_, code);
    if (!session)
        return code;
    session_ = std::move(session);
    owner_ = &owner;
    address_ = at.address;
    watch(session_->selectableFd());
    return CaptureCode::Capturing;
}

void CPacketcap::stop() {
    if (!session_)
        return;
    unwatch();
    if (session_.get() == dispatching_) {
        session_->interrupt();
        retired_ = std::move(session_);
    } else {
        session_.reset();
    }
    owner_ = nullptr;
    address_ = 0;
}

std::optional<CaptureStats> CPacketcap::stats() const {
    if (!session_)
        return std::nullopt;
    return session_->stats();
}

void CPacketcap::watch(int fd) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CPacketcap::onReadable);
}

void CPacketcap::unwatch() {
    if (notifier_ == nullptr)
        return;
    notifier_->setEnabled(false);
    // Inside its own signal the notifier may not be deleted at once.
    if (dispatching_ != nullptr)
        notifier_->deleteLater();
    else
        delete notifier_;
    notifier_ = nullptr;
}

void CPacketcap::onReadable() {
    if (!session_ || owner_ == nullptr)
        return;
    LiveSession* session = session_.get();
    dispatching_ = session;
    session->dispatch(*delivery_, *owner_);
    dispatching_ = nullptr;
    retired_.reset();
}

} // namespace av
