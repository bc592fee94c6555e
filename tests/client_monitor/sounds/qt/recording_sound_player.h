#pragma once
// A sound player that only remembers what it was asked to play.

#include "client_monitor/sounds/qt/sound_player.h"

#include <string>
#include <vector>

namespace av::test {

class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(std::string_view file) override { played.emplace_back(file); }
    std::vector<std::string> played;
};

} // namespace av::test
