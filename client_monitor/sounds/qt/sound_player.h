#pragma once
// What the connection windows need to make a sound: a sound file played without waiting.
// Asking must stay cheap, because it happens on the path that decodes captured traffic.

#include <string_view>

namespace av {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the file and returns at once; an empty name, a missing file or one that
    // cannot be played gives silence.
    virtual void play(std::string_view file) = 0;
};

} // namespace av
