#pragma once
// The sound player of this platform's build (linux/: Qt Multimedia's WaveSoundPlayer;
// windows/: the system's PlaySound).

#include "client_monitor/sounds/qt/sound_player.h"
#include "common/clock.h"

#include <filesystem>
#include <memory>

namespace av {

// Relative names are taken below `baseFolder` (the working folder of the program's start).
std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(std::filesystem::path baseFolder,
                                                   const Clock& clock);

} // namespace av
