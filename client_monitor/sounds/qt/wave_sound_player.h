#pragma once
// The sound files of the settings played through Qt Multimedia: one QSoundEffect per file
// name, loaded (off this thread, by Qt) the first time the name is asked for, and kept, so a
// sound asked for on every frame costs a lookup. A new name (the settings changed) gets an
// effect of its own; the least recently used of more than kMaxEffects goes.
//
// A file that is missing or not a WAV file fails to load and then plays nothing; it is loaded
// again only when it is asked for kRetrySeconds or more after the failure, so a file put in
// place later is found without the decoding path ever touching the disk frame after frame.
// Without an audio device every sound is silent. The audio output is looked up once, when the
// player is made, so the first sound does not wait for the sound server either.

#include "client_monitor/sounds/qt/sound_player.h"
#include "common/clock.h"

#include <QAudioDevice>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSoundEffect;

namespace av {

class WaveSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxEffects = 8;
    static constexpr std::int64_t kRetrySeconds = 30;

    enum class EffectState { Loading, Ready, Failed };

    // Relative names are taken below `baseFolder` (the working folder of the program's start).
    WaveSoundPlayer(std::filesystem::path baseFolder, const Clock& clock,
                    QObject* parent = nullptr);
    ~WaveSoundPlayer() override;

    void play(std::string_view file) override;

    // The effect of a name, as far as it has come; nothing for a name never asked for (or
    // evicted).
    std::optional<EffectState> state(std::string_view file) const;
    // The effect of a name, or nullptr.
    const QSoundEffect* effect(std::string_view file) const;
    // How many loads have been started, over all names.
    int loadsStarted() const { return loadsStarted_; }

signals:
    // A load finished: ready to play, or failed.
    void loaded(const QString& file, bool ok);

private:
    struct Effect {
        std::string name;
        std::unique_ptr<QSoundEffect> sound;
        EffectState state = EffectState::Loading;
        std::int64_t failedAt = 0;
        int attempts = 0; // loads started for this name
    };

    const Effect* lookUp(std::string_view file) const;
    // Also makes it the most recently used.
    Effect* find(std::string_view file);
    Effect& load(std::string_view file);
    void reload(Effect& effect);
    void onStatusChanged(QSoundEffect* sound);

    std::filesystem::path baseFolder_;
    const Clock& clock_;
    QAudioDevice output_;
    std::list<Effect> effects_; // most recently used first
    int loadsStarted_ = 0;
};

} // namespace av
