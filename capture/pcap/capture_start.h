#pragma once
// Starting the capture as both programs do it: a failure is written to the error log, one
// line with the code's text, and shown nowhere else.

#include "capture/core/capture_code.h"
#include "capture/pcap/cpacketcap.h"
#include "capture/core/datagram_sink.h"
#include "common/error_log.h"

namespace av {

CaptureCode startCapture(CPacketcap& capture, int interfaceNumber, DatagramSink& owner,
                         const ErrorLog& log);

} // namespace av
