#pragma once
// The classic pcap file format: a file header, then records of a header and a frame each;
// either byte order, micro- or nanosecond timestamps (scaled to microseconds), and the
// variant whose record headers carry 8 bytes more. What libpcap accepts is accepted alike,
// with libpcap's words for what is wrong.

#include "capture/core/capture_file_format.h"

#include <cstdint>
#include <memory>
#include <string>

namespace av {

class ClassicPcapFormat final : public CaptureFileFormat {
public:
    // Whether a file that begins with these four bytes is one.
    static bool startsWithMagic(const std::uint8_t* first4);

    // Reads the file header, whose first four bytes are in view and pass startsWithMagic();
    // nullptr (and `error`) when it is cut or names a version or length no reader knows.
    static std::unique_ptr<ClassicPcapFormat> open(ChunkedInput& input, std::string& error);

    FrameStep next(CapturedFrame& frame, std::string& error) override;

private:
    enum class LengthOrder {
        Usual,
        Swapped,      // files of version 2.2 and older wrote the two lengths the other way
        SwappedIfOdd, // version 2.3 did either; the captured length is never the larger
    };

    explicit ClassicPcapFormat(ChunkedInput& input) : input_(input) {}
    FrameStep fail(std::string text, std::string& error);

    ChunkedInput& input_;
    FileByteOrder order_;
    bool nanoseconds_ = false;
    std::size_t recordHeaderLength_ = 16;
    LengthOrder lengthOrder_ = LengthOrder::Usual;
    int linkType_ = 0;
    std::uint32_t snapshotLength_ = kMaxCapturedLength;
    FrameStep done_ = FrameStep::Frame; // End or Failed once the file is over
};

} // namespace av
