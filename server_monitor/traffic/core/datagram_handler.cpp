#include "server_monitor/traffic/core/datagram_handler.h"

#include "capture/core/captured_segment.h"
#include "capture/core/checksum.h"
#include "capture/core/segment_direction.h"
#include "common/fixed_text.h"
#include "protocol/core/frame.h"
#include "protocol/core/frame_walk.h"
#include "protocol/core/messages.h"

namespace av {

namespace {

// A name taken from a login can be replaced by the server's name for the client's own
// aircraft only while it is empty or looks like the placeholder "unknown".
bool renamable(const UserName& name) {
    return name.empty() || name.view().front() == 'u';
}

} // namespace

DatagramHandler::DatagramHandler(ConnectionTable& table, TrafficCounters& counters,
                                 CPacklist& packList, const Clock& clock, TrafficListener& listener)
    : table_(table), counters_(counters), packList_(packList), clock_(clock), listener_(listener) {}

void DatagramHandler::onCapturedDatagram(ByteView datagram) {
    const auto segment = parseSegment(datagram);
    if (!segment)
        return;
    packetTime_ = clock_.nowSeconds();
    switch (classifyForServer(*segment, settings_.localAddresses, settings_.serverPort)) {
    case SegmentDirection::FromServer:
        fromServer(datagram, *segment);
        break;
    case SegmentDirection::ToServer:
        toServer(datagram, *segment);
        break;
    case SegmentDirection::NotOurs:
        break;
    }
}

void DatagramHandler::fromServer(ByteView datagram, const CapturedSegment& segment) {
    counters_.addSent(datagram.size());
    ConnectionEntry* entry = table_.find(segment.destinationAddress, segment.destinationPort);
    if (entry == nullptr)
        return;
    if (segment.closing) {
        logout(*entry);
        return;
    }
    entry->lastSeen = packetTime_;
    walkFrames(segmentPayload(datagram, segment),
               [&](const FrameView& frame) { serverFrame(*entry, frame); });
}

void DatagramHandler::toServer(ByteView datagram, const CapturedSegment& segment) {
    // Counted before the checksum test: the bytes crossed the wire either way.
    counters_.addReceived(datagram.size());
    if (settings_.checksum &&
        (!ipHeaderChecksumOk(datagram, segment) || !tcpChecksumOk(datagram, segment))) {
        ++badChecksums_;
        return;
    }

    if (segment.closing) {
        if (ConnectionEntry* entry = table_.find(segment.sourceAddress, segment.sourcePort))
            logout(*entry);
    } else if (segment.payloadLength > 0) {
        // A segment without payload (the opening handshake, a bare acknowledgement) never
        // takes an entry.
        ConnectionEntry* entry = table_.find(segment.sourceAddress, segment.sourcePort);
        if (entry == nullptr) {
            entry = table_.take(segment.sourceAddress, segment.sourcePort, packetTime_);
            if (entry != nullptr && settings_.resolveName && resolver_ != nullptr)
                resolver_->startLookup(*entry);
        }
        if (entry != nullptr) { // nullptr: 24 clients online, this one is ignored
            entry->lastSeen = packetTime_;
            entry->fromClient.feedFrames(
                segment.sequence, segmentPayload(datagram, segment),
                [&](const FrameView& frame) { clientFrame(*entry, frame); });
        }
    }
    table_.sweepIdle(packetTime_);
}

void DatagramHandler::logout(ConnectionEntry& entry) {
    listener_.onLogout(packetTime_, entry);
    table_.clear(entry);
}

void DatagramHandler::clientFrame(ConnectionEntry& entry, const FrameView& frame) {
    switch (static_cast<MsgType>(frame.type)) {
    case MsgType::Login:
        entry.userName = readLogin(frame.payload).userName;
        listener_.onLogin(packetTime_, entry);
        break;
    case MsgType::Join: {
        // A join too short to hold its IFF number is no join.
        const auto join = readJoin(frame.payload);
        if (!join)
            break;
        entry.aircraft = join->aircraftName;
        entry.startPosition = join->startPosition;
        packList_.Lookup(entry.aircraft.view(), entry.pack);
        entry.iff = static_cast<int>(join->iff + 1u);
        listener_.onJoin(packetTime_, entry);
        break;
    }
    case MsgType::FlightState:
        entry.online = true;
        entry.flying = true;
        break;
    case MsgType::Leave:
        entry.flying = false;
        break;
    case MsgType::Chat:
        listener_.onChatFrom(packetTime_, entry, readChat(frame.payload).text);
        break;
    default:
        break;
    }
}

void DatagramHandler::serverFrame(ConnectionEntry& entry, const FrameView& frame) {
    if (!frame.is(MsgType::AddObject))
        return;
    // Owner 0: the object is the receiving client's own aircraft, named by the server.
    const auto owner = readAddObjectOwner(frame.payload);
    if (!owner || *owner != 0 || !renamable(entry.userName))
        return;
    entry.userName.assign(readAddObjectUser(frame.payload));
}

} // namespace av
