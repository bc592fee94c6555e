#include "client_monitor/sounds/windows/play_sound_player.h"

#include "client_monitor/sounds/qt/system_sound_player.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

namespace av {

namespace {

// A RIFF file whose form is WAVE: what PlaySound can play from memory.
bool looksLikeWave(const std::vector<char>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

} // namespace

std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(std::filesystem::path baseFolder,
                                                   const Clock& clock) {
    return std::make_unique<PlaySoundPlayer>(std::move(baseFolder), clock);
}

PlaySoundPlayer::PlaySoundPlayer(std::filesystem::path baseFolder, const Clock& clock)
    : baseFolder_(std::move(baseFolder)), clock_(clock) {}

PlaySoundPlayer::~PlaySoundPlayer() {
    if (playing_)
        PlaySoundW(nullptr, nullptr, 0);
}

void PlaySoundPlayer::play(std::string_view file) {
    if (file.empty())
        return;
    Clip* clip = find(file);
    if (clip == nullptr) {
        clips_.push_front(Clip{std::string(file), nullptr, 0});
        while (clips_.size() > kMaxClips)
            clips_.pop_back(); // a clip playing now lives on in playing_
        clip = &clips_.front();
        read(*clip);
    } else if (!clip->bytes) {
        if (clock_.nowSeconds() - clip->failedAt < kRetrySeconds)
            return;
        read(*clip);
    }
    if (!clip->bytes)
        return;
    // Holding the new bytes before the call keeps the old ones alive until the system has let
    // go of them (a new sound stops the one playing first).
    Bytes previous = std::move(playing_);
    playing_ = clip->bytes;
    if (!PlaySoundW(reinterpret_cast<LPCWSTR>(playing_->data()), nullptr,
                    SND_MEMORY | SND_ASYNC | SND_NODEFAULT))
        playing_.reset();
}

PlaySoundPlayer::Clip* PlaySoundPlayer::find(std::string_view file) {
    const auto it = std::find_if(clips_.begin(), clips_.end(),
                                 [&](const Clip& c) { return c.name == file; });
    if (it == clips_.end())
        return nullptr;
    clips_.splice(clips_.begin(), clips_, it); // now the most recently used
    return &clips_.front();
}

void PlaySoundPlayer::read(Clip& clip) {
    clip.bytes.reset();
    clip.failedAt = clock_.nowSeconds();
    std::filesystem::path path(clip.name);
    if (path.is_relative())
        path = baseFolder_ / path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes)
        return;
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<char>>(static_cast<std::size_t>(size));
    if (!in.read(bytes->data(), static_cast<std::streamsize>(bytes->size())) ||
        !looksLikeWave(*bytes))
        return;
    clip.bytes = std::move(bytes);
}

} // namespace av
