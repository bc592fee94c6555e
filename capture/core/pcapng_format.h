#pragma once
// The pcapng file format: sections of blocks; the frames of the enhanced, simple and (old)
// packet blocks, each on its interface with that interface's link type, snapshot length and
// timestamp resolution (scaled to microseconds); every other block is passed over. Where
// libpcap reads a file, this reads it alike and reports damage in libpcap's words; beyond it,
// interfaces of one file may differ in link type and snapshot length, and a new section may
// change the byte order.

#include "capture/core/capture_file_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace av {

class PcapngFormat final : public CaptureFileFormat {
public:
    // Whether a file that begins with these four bytes may be one.
    static bool startsWithMagic(const std::uint8_t* first4);

    // Reads the section header, whose first four bytes are in view and pass startsWithMagic(),
    // and the blocks up to the first interface. nullptr when the file cannot be read: with
    // `error` set, or with `error` empty when it is no pcapng file after all.
    static std::unique_ptr<PcapngFormat> open(ChunkedInput& input, std::string& error);

    FrameStep next(CapturedFrame& frame, std::string& error) override;

private:
    struct Interface {
        int linkType = 0;
        std::uint32_t snapLength = 0;
        std::uint64_t ticksPerSecond = 1000000;
        std::uint64_t offsetSeconds = 0;
    };
    struct Block {
        std::uint32_t type = 0;
        ByteView body; // between the two length fields
    };
    enum class BlockStep { Read, End, Failed };

    explicit PcapngFormat(ChunkedInput& input) : input_(input) {}
    BlockStep readBlock(Block& block, std::string& error);
    bool beginSection(ByteView body, std::string& error);
    bool addInterface(ByteView body, std::string& error);
    bool packetFrame(const Block& block, CapturedFrame& frame, std::string& error);
    FrameStep failed(); // the error text is set

    ChunkedInput& input_;
    FileByteOrder order_;
    std::vector<Interface> interfaces_;
    std::size_t pendingConsume_ = 0; // the last block, in view until the next is read
    FrameStep done_ = FrameStep::Frame;
};

} // namespace av
