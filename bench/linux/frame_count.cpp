// Counts, per game connection and direction of a capture file, the frames of the whole byte
// stream (every segment put in its place by sequence number, as the receiving TCP does) and
// the frames the monitors' segment-by-segment path hands on (CapturedStream, as Avmoni and
// Avclnt read them). The difference is what the monitors lose. For comparison, "alone" counts
// the frames of each payload walked by itself (resent bytes skipped), without carrying a cut
// frame into the next segment.
//
//   frame_count FILE PORT ADDRESS avmoni|avclnt
//
// avmoni: the directions towards ADDRESS:PORT (what Avmoni reads on the server host);
// avclnt: both directions of connections between ADDRESS and any host's PORT (Avclnt on the
// player host). Checksums are not tested: the capture is taken where both monitors run, and
// this counts what the stream walk does.

#include "capture/core/captured_segment.h"
#include "capture/core/seen_segments.h"
#include "protocol/core/captured_stream.h"
#include "protocol/core/frame_walk.h"

#include <pcap/pcap.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The receiving side's view: bytes in sequence order, frames counted as they complete.
class Reassembly {
public:
    void add(std::uint32_t sequence, av::ByteView payload, bool syn) {
        if (syn) {
            next_ = sequence + 1;
            started_ = true;
            return;
        }
        if (payload.empty())
            return;
        if (!started_) {
            next_ = sequence;
            started_ = true;
        }
        pending_[sequence] = std::vector<std::uint8_t>(payload.begin(), payload.end());
        // Take every pending segment that reaches the next byte; bounded by their number.
        for (std::size_t rounds = pending_.size(); rounds > 0; --rounds) {
            bool took = false;
            for (auto it = pending_.begin(); it != pending_.end();) {
                const std::uint32_t offset = next_ - it->first;
                const std::size_t size = it->second.size();
                if (offset < size) { // holds the next byte
                    append(av::ByteView(it->second).subspan(offset));
                    next_ += static_cast<std::uint32_t>(size - offset);
                    it = pending_.erase(it);
                    took = true;
                } else if (static_cast<std::int32_t>(it->first + static_cast<std::uint32_t>(size) -
                                                     next_) <= 0) {
                    it = pending_.erase(it); // all of it came before
                } else {
                    ++it;
                }
            }
            if (!took)
                break;
        }
    }
    std::uint64_t frames() const { return frames_; }
    bool lost() const { return lost_; }

private:
    void append(av::ByteView bytes) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        std::size_t pos = 0;
        while (!lost_ && buffer_.size() - pos >= 4) {
            const auto length = static_cast<std::int32_t>(av::loadU32Le(buffer_.data() + pos));
            if (length < 4) {
                lost_ = true; // the stream cannot be followed further
                break;
            }
            const std::size_t size = static_cast<std::size_t>(length) + 4;
            if (size > buffer_.size() - pos)
                break;
            ++frames_;
            pos += size;
        }
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    std::map<std::uint32_t, std::vector<std::uint8_t>> pending_;
    std::vector<std::uint8_t> buffer_;
    std::uint32_t next_ = 0;
    bool started_ = false;
    bool lost_ = false;
    std::uint64_t frames_ = 0;
};

struct Flow {
    Reassembly stream;
    std::unique_ptr<av::CapturedStream> monitor = std::make_unique<av::CapturedStream>();
    std::uint64_t handled = 0;
    av::SeenSegments seen;
    std::uint64_t alone = 0;
};

std::string endpoint(std::uint32_t raw, std::uint16_t port) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return std::string(text) + ":" + std::to_string(port);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[4], "avmoni") != 0 && std::strcmp(argv[4], "avclnt") != 0)) {
        std::fprintf(stderr, "usage: frame_count FILE PORT ADDRESS avmoni|avclnt\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::stoi(argv[2]));
    in_addr address{};
    if (inet_pton(AF_INET, argv[3], &address) != 1) {
        std::fprintf(stderr, "frame_count: bad address %s\n", argv[3]);
        return 2;
    }
    const std::uint32_t local = address.s_addr; // raw, as the segment walk keeps addresses
    const bool avmoni = std::strcmp(argv[4], "avmoni") == 0;

    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* file = pcap_open_offline(argv[1], error);
    if (file == nullptr) {
        std::fprintf(stderr, "frame_count: %s\n", error);
        return 2;
    }
    std::size_t linkHeader = 0;
    switch (pcap_datalink(file)) {
    case DLT_EN10MB:
        linkHeader = 14;
        break;
    case DLT_LINUX_SLL:
        linkHeader = 16;
        break;
    case DLT_RAW:
        break;
    default:
        std::fprintf(stderr, "frame_count: unknown link type\n");
        pcap_close(file);
        return 2;
    }

    // (source, source port, destination, destination port)
    std::map<std::tuple<std::uint32_t, std::uint16_t, std::uint32_t, std::uint16_t>, Flow> flows;
    pcap_pkthdr* header = nullptr;
    const unsigned char* bytes = nullptr;
    while (pcap_next_ex(file, &header, &bytes) == 1) {
        if (header->caplen <= linkHeader)
            continue;
        const av::ByteView datagram(bytes + linkHeader, header->caplen - linkHeader);
        const auto segment = av::parseSegment(datagram);
        if (!segment || segment->protocol != 6 || segment->headersExceedTotal)
            continue;
        const bool toServer = segment->destinationPort == port;
        const bool fromServer = segment->sourcePort == port;
        bool watched = false;
        if (avmoni)
            watched = toServer && segment->destinationAddress == local;
        else
            watched = (toServer && segment->sourceAddress == local) ||
                      (fromServer && segment->destinationAddress == local);
        if (!watched)
            continue;
        Flow& flow = flows[{segment->sourceAddress, segment->sourcePort,
                            segment->destinationAddress, segment->destinationPort}];
        const av::ByteView payload = av::segmentPayload(datagram, *segment);
        flow.stream.add(segment->sequence, payload, (segment->flags & av::kTcpSyn) != 0);
        if (segment->closing) {
            flow.monitor->clear(); // the monitors end the connection here
            flow.seen.clear();
            continue;
        }
        flow.alone += av::walkFrames(
            av::framesFrom(payload,
                           flow.seen.seenPrefix(segment->sequence,
                                                static_cast<std::uint32_t>(payload.size()))),
            [](const av::FrameView&) {});
        flow.monitor->feedFrames(segment->sequence, payload,
                                 [&](const av::FrameView&) { ++flow.handled; });
    }
    pcap_close(file);

    std::uint64_t streamTotal = 0;
    std::uint64_t handledTotal = 0;
    std::uint64_t aloneTotal = 0;
    std::printf("%-22s %-22s %10s %10s %8s %10s\n", "from", "to", "stream", "handled", "lost",
                "alone");
    for (const auto& [key, flow] : flows) {
        const auto& [source, sourcePort, destination, destinationPort] = key;
        const std::uint64_t stream = flow.stream.frames();
        std::printf(
            "%-22s %-22s %10llu %10llu %8lld %10llu%s\n", endpoint(source, sourcePort).c_str(),
            endpoint(destination, destinationPort).c_str(), static_cast<unsigned long long>(stream),
            static_cast<unsigned long long>(flow.handled),
            static_cast<long long>(stream) - static_cast<long long>(flow.handled),
            static_cast<unsigned long long>(flow.alone),
            flow.stream.lost() ? "  (stream broken)" : "");
        streamTotal += stream;
        handledTotal += flow.handled;
        aloneTotal += flow.alone;
    }
    std::printf("%-45s %10llu %10llu %8lld %10llu\n", "all",
                static_cast<unsigned long long>(streamTotal),
                static_cast<unsigned long long>(handledTotal),
                static_cast<long long>(streamTotal) - static_cast<long long>(handledTotal),
                static_cast<unsigned long long>(aloneTotal));
    return 0;
}
