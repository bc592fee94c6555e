#pragma once
// The sound files of the settings played through the system's PlaySound, asynchronously: each
// file is read once into memory, the first time its name is asked for, and kept, so a sound
// asked for on every frame costs a lookup; the least recently used of more than kMaxClips goes.
// The system plays one sound at a time, so a new sound cuts the one playing.
//
// A file that is missing, larger than kMaxFileBytes or not a WAV file plays nothing; it is read
// again only when it is asked for kRetrySeconds or more after the failure, so a file put in
// place later is found without the decoding path touching the disk frame after frame.

#include "client_monitor/sounds/qt/sound_player.h"
#include "common/clock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace av {

class PlaySoundPlayer final : public SoundPlayer {
public:
    static constexpr std::size_t kMaxClips = 8;
    static constexpr std::int64_t kRetrySeconds = 30;
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    PlaySoundPlayer(std::filesystem::path baseFolder, const Clock& clock);
    // Stops the sound playing, whose bytes it holds.
    ~PlaySoundPlayer() override;

    PlaySoundPlayer(const PlaySoundPlayer&) = delete;
    PlaySoundPlayer& operator=(const PlaySoundPlayer&) = delete;

    void play(std::string_view file) override;

private:
    using Bytes = std::shared_ptr<const std::vector<char>>;
    struct Clip {
        std::string name;
        Bytes bytes; // null when the file could not be read
        std::int64_t failedAt = 0;
    };

    Clip* find(std::string_view file);
    void read(Clip& clip);

    std::filesystem::path baseFolder_;
    const Clock& clock_;
    std::list<Clip> clips_; // most recently used first
    // The bytes the system is playing from, kept until the next sound replaces them.
    Bytes playing_;
};

} // namespace av
