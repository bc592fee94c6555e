#pragma once
// The offline capture: the datagrams of a pcap or pcapng file, delivered as the live capture
// delivers them, each with the time it was captured at. The caller sets the pace (the console
// front ends build their replay clock on the timestamps). The same reader on every platform,
// so a file replays alike everywhere.

#include "capture/core/datagram_sink.h"

#include <filesystem>
#include <memory>
#include <string>

namespace av {

enum class ReplayStep {
    Delivered, // one datagram went to the sink
    End,       // the file is done
    Failed,    // the file is damaged from here on (see error()); what came before stands
};

class PcapReplay {
public:
    PcapReplay();
    ~PcapReplay();

    PcapReplay(const PcapReplay&) = delete;
    PcapReplay& operator=(const PcapReplay&) = delete;

    // False when the file cannot be opened or is no capture file; error() says why.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const;

    // Reads on to the next IPv4 datagram, skipping other frames, and delivers it.
    ReplayStep deliverNext(DatagramSink& sink);

    // The reason of the last failure, in the words libpcap uses for it.
    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

} // namespace av
