// What the player is asked for comes from the settings: any file, or none. Whatever it holds,
// asking returns at once and never breaks; what the system then plays (or not, without an
// audio device) is beyond this test's ears.

#include "client_monitor/sounds/qt/system_sound_player.h"

#include "common/clock.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace av {
namespace {

// A RIFF/WAVE file of `samples` 8-bit mono samples at 8 kHz.
std::string waveFile(std::uint32_t samples) {
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    std::string format = u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8);
    std::string data(samples, '\x80');
    return "RIFF" + u32(4 + 8 + 16 + 8 + samples) + "WAVE" + "fmt " + u32(16) + format + "data" +
           u32(samples) + data;
}

TEST(PlaySoundPlayer, AnyFileOrNoneIsAskedForWithoutHarm) {
    test::TempFolder dir;
    test::writeBytes(dir / "beep.wav", waveFile(800));
    test::writeBytes(dir / "empty.wav", "");
    test::writeBytes(dir / "header.wav", "RIFF\x04\0\0\0WAVE");
    test::writeBytes(dir / "cut.wav", waveFile(800).substr(0, 30));
    test::writeBytes(dir / "lying.wav", "RIFF\xff\xff\xff\x7fWAVEfmt \xff\xff\xff\x7f");
    test::writeBytes(dir / "text.wav", "not a sound at all");
    std::filesystem::create_directories(dir / "folder.wav");
    ManualClock clock(1000);
    auto player = makeSystemSoundPlayer(dir.path(), clock);
    for (const char* name : {"", "beep.wav", "missing.wav", "empty.wav", "header.wav", "cut.wav",
                             "lying.wav", "text.wav", "folder.wav"})
        player->play(name);
    // The same again (from memory, or skipped until the retry), and more names than are kept.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i)
            player->play("missing" + std::to_string(i) + ".wav");
        player->play((dir / "beep.wav").string()); // an absolute name
        player->play("beep.wav");
        clock.advanceSeconds(31);
    }
    player.reset(); // stops what plays before its bytes go
}

} // namespace
} // namespace av
