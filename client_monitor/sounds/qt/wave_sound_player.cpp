#include "client_monitor/sounds/qt/wave_sound_player.h"

#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

namespace av {

WaveSoundPlayer::WaveSoundPlayer(std::filesystem::path baseFolder, const Clock& clock,
                                 QObject* parent)
    : QObject(parent), baseFolder_(std::move(baseFolder)), clock_(clock),
      output_(QMediaDevices::defaultAudioOutput()) {}

WaveSoundPlayer::~WaveSoundPlayer() = default;

void WaveSoundPlayer::play(std::string_view file) {
    if (file.empty())
        return;
    Effect* effect = find(file);
    if (!effect) {
        effect = &load(file);
    } else if (effect->state == EffectState::Failed) {
        if (clock_.nowSeconds() - effect->failedAt < kRetrySeconds)
            return;
        reload(*effect);
    }
    // While the file is still loading, the effect plays as soon as it is ready.
    effect->sound->play();
}

std::optional<WaveSoundPlayer::EffectState> WaveSoundPlayer::state(std::string_view file) const {
    const Effect* e = lookUp(file);
    return e ? std::optional<EffectState>(e->state) : std::nullopt;
}

const QSoundEffect* WaveSoundPlayer::effect(std::string_view file) const {
    const Effect* e = lookUp(file);
    return e ? e->sound.get() : nullptr;
}

const WaveSoundPlayer::Effect* WaveSoundPlayer::lookUp(std::string_view file) const {
    const auto it = std::find_if(effects_.begin(), effects_.end(),
                                 [&](const Effect& e) { return e.name == file; });
    return it == effects_.end() ? nullptr : &*it;
}

WaveSoundPlayer::Effect* WaveSoundPlayer::find(std::string_view file) {
    const auto it = std::find_if(effects_.begin(), effects_.end(),
                                 [&](const Effect& e) { return e.name == file; });
    if (it == effects_.end())
        return nullptr;
    effects_.splice(effects_.begin(), effects_, it); // now the most recently used
    return &effects_.front();
}

WaveSoundPlayer::Effect& WaveSoundPlayer::load(std::string_view file) {
    effects_.push_front(Effect{std::string(file), nullptr, EffectState::Loading, 0, 0});
    while (effects_.size() > kMaxEffects)
        effects_.pop_back();
    reload(effects_.front());
    return effects_.front();
}

void WaveSoundPlayer::reload(Effect& effect) {
    // A source that failed stays failed in its effect; a new effect loads the file afresh.
    effect.sound = std::make_unique<QSoundEffect>(output_);
    effect.state = EffectState::Loading;
    QSoundEffect* sound = effect.sound.get();
    connect(sound, &QSoundEffect::statusChanged, this, [this, sound] { onStatusChanged(sound); });
    std::filesystem::path path(effect.name);
    if (path.is_relative())
        path = baseFolder_ / path;
    QUrl url = QUrl::fromLocalFile(QFile::decodeName(path.string().c_str()));
    // Qt's sample cache keeps a failed file under its address, and an effect asking for that
    // address again never finishes loading; a later attempt asks under an address of its own.
    if (effect.attempts > 0)
        url.setQuery(QStringLiteral("attempt=%1").arg(effect.attempts));
    ++effect.attempts;
    ++loadsStarted_;
    sound->setSource(url);
}

void WaveSoundPlayer::onStatusChanged(QSoundEffect* sound) {
    const auto it = std::find_if(effects_.begin(), effects_.end(),
                                 [&](const Effect& e) { return e.sound.get() == sound; });
    if (it == effects_.end())
        return;
    switch (sound->status()) {
    case QSoundEffect::Ready:
        it->state = EffectState::Ready;
        emit loaded(QFile::decodeName(it->name.c_str()), true);
        break;
    case QSoundEffect::Error:
        it->state = EffectState::Failed;
        it->failedAt = clock_.nowSeconds();
        emit loaded(QFile::decodeName(it->name.c_str()), false);
        break;
    default:
        break;
    }
}

} // namespace av
