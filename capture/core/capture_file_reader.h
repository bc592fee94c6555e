#pragma once
// A capture file of either format, classic pcap or pcapng, told apart by its first bytes and
// read frame by frame from a stream, in chunks (files may be far larger than memory).

#include "capture/core/capture_file_format.h"
#include "capture/core/chunked_input.h"

#include <istream>
#include <memory>
#include <string>

namespace av {

class CaptureFileReader {
public:
    CaptureFileReader();
    ~CaptureFileReader();

    CaptureFileReader(const CaptureFileReader&) = delete;
    CaptureFileReader& operator=(const CaptureFileReader&) = delete;

    // Reads the file's header from `input`, which must outlive the reading. False (error())
    // when it holds no capture file or the header is damaged.
    bool open(std::istream& input);

    // The next frame, in view until the next call. Failed: the file is damaged here (error());
    // the frames before it stand. Before a successful open(): End.
    FrameStep next(CapturedFrame& frame);

    // Why the last open() or next() failed, in the words libpcap uses for the same damage.
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<ChunkedInput> input_;
    std::unique_ptr<CaptureFileFormat> format_;
    std::string error_;
};

} // namespace av
