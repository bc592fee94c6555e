/*
 * Supplies the Linux build's sound player: a WaveSoundPlayer, owned by the caller and seen only as
 * a SoundPlayer.
 */
#include "client_monitor/sounds/qt/system_sound_player.h"

#include "client_monitor/sounds/qt/wave_sound_player.h"

namespace av {

std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(std::filesystem::path baseFolder,
                                                   const Clock& clock) {
    return std::make_unique<WaveSoundPlayer>(std::move(baseFolder), clock);
}

} // namespace av
