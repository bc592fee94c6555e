#pragma once
// The processor's upper vector-register state, which some library code leaves dirty.

namespace av {

// On x86 processors with AVX: marks the upper halves of the vector registers clean, so that
// legacy SSE code that runs afterwards (libpcap's and much of the C library's) is not slowed
// by a false dependency on them. Qt 6.4 leaves them dirty when it registers a meta type (a
// socket notifier does), and the state stays dirty until something clears it: measured, the
// capture file reader then took three times as long per datagram. Does nothing elsewhere.
void clearUpperVectorState();

} // namespace av
