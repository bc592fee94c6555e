// The sounds of the settings through Qt Multimedia: a real WAV file plays to the end on an
// audio output; a missing or broken file plays nothing and is not loaded again on every
// request; each name has its own effect.
#include "client_monitor/sounds/qt/wave_sound_player.h"

#include "tests/client_monitor/sounds/qt/private_audio_server.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace av {
namespace {

using test::writeBytes;

// A 16-bit mono PCM WAV file of `ms` milliseconds of a 440 Hz tone.
std::string waveFile(int ms) {
    constexpr std::uint32_t kRate = 8000;
    const std::uint32_t samples = kRate * static_cast<std::uint32_t>(ms) / 1000;
    std::string data;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>((v >> 8) & 0xFF);
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) +
           u16(1) + u16(1) + u32(kRate) + u32(kRate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

class WaveSounds : public ::testing::Test {
protected:
    // A limit, not a measurement: the sound server reports the end of a sound a good while
    // after it.
    static constexpr int kWaitMs = 30000;

    static void SetUpTestSuite() {
        server_ = new test::PrivateAudioServer;
        noAudio_ = new std::string(server_->start());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete noAudio_;
    }

    WaveSounds() : clock(1'700'000'000) {}

    bool waitForState(std::string_view file) {
        return QTest::qWaitFor(
            [&] {
                const auto s = player->state(file);
                return s && *s != WaveSoundPlayer::EffectState::Loading;
            },
            kWaitMs);
    }

    inline static test::PrivateAudioServer* server_ = nullptr;
    inline static std::string* noAudio_ = nullptr;

    test::TempFolder dir;
    ManualClock clock;
    std::unique_ptr<WaveSoundPlayer> player = std::make_unique<WaveSoundPlayer>(dir.path(), clock);
};

TEST_F(WaveSounds, RealWaveFilePlaysToTheEndOnTheAudioOutput) {
    if (!noAudio_->empty())
        GTEST_SKIP() << *noAudio_;
    ASSERT_FALSE(QMediaDevices::audioOutputs().isEmpty());
    writeBytes(dir / "beep.wav", waveFile(300));

    player->play("beep.wav"); // still loading: plays once it is loaded
    ASSERT_TRUE(waitForState("beep.wav"));
    EXPECT_EQ(player->state("beep.wav"), WaveSoundPlayer::EffectState::Ready);
    const QSoundEffect* sound = player->effect("beep.wav");
    ASSERT_NE(sound, nullptr);
    bool played = sound->isPlaying();
    QObject::connect(sound, &QSoundEffect::playingChanged, [&] { played |= sound->isPlaying(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return played; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sound->isPlaying(); }, kWaitMs));
    EXPECT_EQ(sound->status(), QSoundEffect::Ready);

    // Asked again, it plays again from the same effect.
    player->play("beep.wav");
    EXPECT_EQ(player->loadsStarted(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sound->isPlaying(); }, kWaitMs));
    EXPECT_EQ(sound->status(), QSoundEffect::Ready);
}

TEST_F(WaveSounds, MissingOrBrokenFilesPlayNothingAndAreNotLoadedOnEveryRequest) {
    writeBytes(dir / "text.wav", "this is no wave file\n");
    for (const char* file : {"missing.wav", "text.wav"}) {
        player->play(file);
        ASSERT_TRUE(waitForState(file)) << file;
        EXPECT_EQ(player->state(file), WaveSoundPlayer::EffectState::Failed) << file;
    }
    EXPECT_EQ(player->loadsStarted(), 2);
    for (int frame = 0; frame < 100; ++frame) {
        player->play("missing.wav");
        player->play("text.wav");
    }
    EXPECT_EQ(player->loadsStarted(), 2);
    EXPECT_FALSE(player->effect("missing.wav")->isPlaying());

    // Once the wait is over, a file put in place meanwhile is found.
    writeBytes(dir / "missing.wav", waveFile(50));
    clock.advanceSeconds(WaveSoundPlayer::kRetrySeconds);
    player->play("missing.wav");
    EXPECT_EQ(player->loadsStarted(), 3);
    ASSERT_TRUE(waitForState("missing.wav"));
    EXPECT_EQ(player->state("missing.wav"), WaveSoundPlayer::EffectState::Ready);
}

TEST_F(WaveSounds, EachNameHasItsOwnEffectAndEmptyNamesAreSilent) {
    writeBytes(dir / "a.wav", waveFile(20));
    std::filesystem::create_directories(dir / "sounds");
    writeBytes(dir / "sounds/b.wav", waveFile(20));
    player->play("");
    EXPECT_EQ(player->loadsStarted(), 0);

    player->play("a.wav");
    player->play((dir / "sounds/b.wav").string()); // an absolute name
    player->play("a.wav");
    EXPECT_EQ(player->loadsStarted(), 2);
    ASSERT_TRUE(waitForState("a.wav"));
    ASSERT_TRUE(waitForState((dir / "sounds/b.wav").string()));
    EXPECT_EQ(player->state("a.wav"), WaveSoundPlayer::EffectState::Ready);
    EXPECT_EQ(player->state((dir / "sounds/b.wav").string()), WaveSoundPlayer::EffectState::Ready);

    // More names than effects kept: the least recently used goes, and loads again when asked.
    for (std::size_t k = 0; k < WaveSoundPlayer::kMaxEffects; ++k)
        player->play("other" + std::to_string(k) + ".wav");
    EXPECT_FALSE(player->state("a.wav").has_value());
    player->play("a.wav");
    EXPECT_EQ(player->state("a.wav"), WaveSoundPlayer::EffectState::Loading);
}

} // namespace
} // namespace av
