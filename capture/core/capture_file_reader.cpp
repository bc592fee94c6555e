/*
 * Tells the two capture formats apart by the first four bytes and hands later reads to the reader
 * it picked. Those bytes are looked at but not consumed, because the format's own open() reads its
 * header from the start of the file.
 */
#include "capture/core/capture_file_reader.h"

#include "capture/core/classic_pcap_format.h"
#include "capture/core/pcapng_format.h"

namespace av {

namespace {

constexpr std::size_t kMagicLength = 4;

} // namespace

CaptureFileReader::CaptureFileReader() = default;
CaptureFileReader::~CaptureFileReader() = default;

bool CaptureFileReader::open(std::istream& input) {
    // The old format goes before the input is replaced: a classic one holds a reference to it.
    format_.reset();
    error_.clear();
    input_ = std::make_unique<ChunkedInput>(input);
    const std::size_t got = input_->request(kMagicLength);
    if (got < kMagicLength) {
        error_ = input_->readError() ? readErrorText(*input_)
                                     : "truncated dump file; tried to read 4 file header bytes, "
                                       "only got " +
                                           std::to_string(got);
    } else if (ClassicPcapFormat::startsWithMagic(input_->data())) {
        format_ = ClassicPcapFormat::open(*input_, error_);
    } else if (PcapngFormat::startsWithMagic(input_->data())) {
        format_ = PcapngFormat::open(*input_, error_);
        // A refusal without a text still leaves a reason in error().
        if (!format_ && error_.empty())
            error_ = "unknown file format";
    } else {
        error_ = "unknown file format";
    }
    if (!format_)
        input_.reset();
    return format_ != nullptr;
}

FrameStep CaptureFileReader::next(CapturedFrame& frame) {
    if (!format_)
        return FrameStep::End;
    return format_->next(frame, error_);
}

} // namespace av
