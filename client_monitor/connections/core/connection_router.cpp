/*
 * Picks the player's game connections out of captured datagrams and feeds their payloads to the
 * connection windows. onDatagram parses a datagram, finds its direction, tests checksums and stops
 * the error-dialog timer on a closing segment; route then finds or opens the window of the local
 * port and passes the payload through the stream of that direction. The port list is read afresh
 * for each segment, so a port added later counts from the next one.
 */
#include "client_monitor/connections/core/connection_router.h"

#include "capture/core/checksum.h"
#include "capture/core/segment_direction.h"
#include "protocol/core/frame_walk.h"

#include <algorithm>

namespace av {

ConnectionRouter::ConnectionRouter(ConnectionViews& views, const ServerPortList& ports,
                                   bool checksum)
    : views_(views), ports_(ports), checksum_(checksum) {}

void ConnectionRouter::setLocalAddresses(std::span<const std::uint32_t> addresses) {
    local_.fill(0);
    std::size_t n = 0;
    for (const std::uint32_t address : addresses) {
        // The first 0 ends the intake: of the addresses A, 0, B only A is kept.
        if (address == 0 || n == local_.size())
            break;
        local_[n++] = address;
    }
}

bool ConnectionRouter::isLocal(std::uint32_t address) const {
    for (const std::uint32_t a : local_) {
        // Slots are filled from the front, so the first 0 marks the end of the list.
        if (a == 0)
            return false;
        if (a == address)
            return true;
    }
    return false;
}

int ConnectionRouter::direction(const CapturedSegment& segment) const {
    return clientMonitorSign(classifyForClient(segment, ports_.ports(), local_));
}

void ConnectionRouter::onDatagram(ByteView datagram, std::int64_t now) {
    const auto segment = parseSegment(datagram);
    if (!segment)
        return;
    const int dir = direction(*segment);
    if (dir == 0)
        return;
    if (checksum_ && !isLocal(segment->sourceAddress) &&
        (!ipHeaderChecksumOk(datagram, *segment) || !tcpChecksumOk(datagram, *segment)))
        return;
    // The connection is keyed by the port on the player's side: the destination for +1, the source
    // for -1.
    const std::uint16_t localPort = dir > 0 ? segment->destinationPort : segment->sourcePort;
    if (segment->headersExceedTotal)
        return;
    const ByteView payload = segmentPayload(datagram, *segment);
    if (segment->closing) {
        const auto it = portMap_.find(localPort);
        if (it != portMap_.end() && it->second.closeErrorTimer != 0 && timers_)
            timers_->stopCloseErrorTimer(it->second.closeErrorTimer);
    }
    route(localPort, payload, segment->sequence, dir, segment->closing, now);
}

void ConnectionRouter::route(std::uint16_t localPort, ByteView payload, std::uint32_t sequence,
                             int direction, bool closing, std::int64_t now) {
    auto it = portMap_.find(localPort);
    if (it == portMap_.end()) {
        const ViewId view = views_.newConnectionWindow();
        // The timer id is copied into the entry, so a later start replacing pending_ does not
        // change which timer this connection stops.
        it = portMap_
                 .emplace(localPort,
                          PortEntry{view, pending_.closeErrorTimer, std::make_unique<Streams>()})
                 .first;
        if (!pending_.serverName.empty()) {
            if (ConnectionView* v = views_.find(view))
                v->setName(pending_.serverName);
            pending_.serverName.clear();
        }
    }
    PortEntry& entry = it->second;
    // Looked up by id for each segment, because the user may have closed the window since the last
    // one.
    ConnectionView* view = views_.find(entry.view);
    if (!view || !entry.streams) {
        entry.streams.reset(); // the window was closed: nothing of the stream is needed
        return;
    }
    if (closing) {
        // The entry stays in the map without streams, so later segments on this port end at the
        // check above instead of opening a new window.
        entry.streams.reset();
        views_.close(view->id());
        return;
    }
    CapturedStream& stream = direction > 0 ? entry.streams->fromServer : entry.streams->toServer;
    stream.feed(sequence, payload, [&](ByteView frames) {
        // The sign carries the direction and the magnitude the length: 24 bytes give 24 from the
        // server and -24 to it.
        view->deliver(frames, direction * static_cast<int>(frames.size()), now);
    });
}

} // namespace av
