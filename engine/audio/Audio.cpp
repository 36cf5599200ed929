/*
 * Turns the game's sound requests into backend calls: a file name becomes a full path, the mute
 * switch and volumes are applied, and the result goes to the one installed backend. Music volume
 * is pushed to the backend when it changes, while effect volume is multiplied into an effect's
 * gain as it starts. The recording backend at the end only notes requests in a list, and it stands
 * in whenever no other backend was set.
 */
#include "engine/audio/Audio.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
    // A backend starts at full volume: tell it only when the player turned it down.
    if (muted_ || musicVolume_ < 1.f)
        applyMusicVolume();
}

void Audio::setMuted(bool muted) {
    if (muted == muted_)
        return;
    // Set before applyMusicVolume(), which reads it: muting sends 0, unmuting sends the kept
    // volume again.
    muted_ = muted;
    applyMusicVolume();
}

void Audio::setMusicVolume(float volume) {
    const float clamped = std::clamp(volume, 0.f, 1.f);
    // Compared after clamping, so asking for 1.5 when the volume is already 1 sends nothing.
    if (clamped == musicVolume_)
        return;
    musicVolume_ = clamped;
    applyMusicVolume();
}

void Audio::setEffectVolume(float volume) {
    // Nothing is sent to the backend, so effects already playing keep the gain they started with.
    effectVolume_ = std::clamp(volume, 0.f, 1.f);
}

void Audio::applyMusicVolume() {
    backend().setMusicVolume(muted_ ? 0.f : musicVolume_);
}

AudioBackend& Audio::backend() {
    if (!backend_) {
        backend_ = std::make_unique<RecordingAudio>();
    }
    return *backend_;
}

std::string Audio::resolve(const std::string& file) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty() &&
        std::find(missingLogged_.begin(), missingLogged_.end(), file) == missingLogged_.end()) {
        missingLogged_.push_back(file);
        logTagged(LogLevel::WARN, "audio", "sound file not found: %s", file.c_str());
    }
    return path;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Resolved even when muted, so a missing file is noticed whatever the sound setting.
    const std::string path = resolve(file);
    if (path.empty() || muted_ || effectVolume_ <= 0.f) {
        return 0;
    }
    // A gain of 0.5 at effect volume 0.8 reaches the backend as 0.4.
    return backend().playEffect(path, loop, pitch, pan, gain * effectVolume_);
}

unsigned Audio::playAtMusicVolume(const std::string& file, float gain) {
    const std::string path = resolve(file);
    if (path.empty() || muted_ || musicVolume_ <= 0.f)
        return 0;
    // This goes out as an effect, not on the music channel, so the music volume has to be
    // multiplied in here.
    return backend().playEffect(path, false, 1.f, 0.f, gain * musicVolume_);
}

void Audio::stopEffect(unsigned id) {
    backend().stopEffect(id);
}

void Audio::stopAllEffects() {
    backend().stopAllEffects();
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = resolve(file);
    if (path.empty() || muted_) {
        // The request is not kept: unmuting later does not start this music.
        return;
    }
    backend().playMusic(path, loop);
}

void Audio::stopBackgroundMusic(bool releaseData) {
    backend().stopMusic(releaseData);
}

bool Audio::isBackgroundMusicPlaying() const {
    // Reads the pointer directly, so merely asking does not install a backend.
    return backend_ && backend_->isMusicPlaying();
}

void Audio::pauseAll() {
    backend().pauseAll();
}

void Audio::resumeAll() {
    backend().resumeAll();
}

unsigned RecordingAudio::playEffect(const std::string& resolvedPath, bool loop, float pitch,
                                    float pan, float gain) {
    // Ids start at 1, leaving 0 to mean that nothing plays.
    const unsigned id = nextId_++;
    events_.push_back({Event::EFFECT, resolvedPath, loop, pitch, pan, gain, id});
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    events_.push_back({Event::STOP_EFFECT, "", false, 1.f, 0.f, 1.f, id});
}

void RecordingAudio::stopAllEffects() {
    events_.push_back({Event::STOP_ALL, "", false, 1.f, 0.f, 1.f, 0});
}

void RecordingAudio::playMusic(const std::string& resolvedPath, bool loop) {
    // A track played without looping also counts as playing until stopMusic().
    musicPlaying_ = true;
    events_.push_back({Event::MUSIC, resolvedPath, loop, 1.f, 0.f, 1.f, 0});
}

void RecordingAudio::stopMusic(bool releaseData) {
    musicPlaying_ = false;
    events_.push_back({Event::STOP_MUSIC, "", false, 1.f, 0.f, 1.f, 0, releaseData});
}

void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
}

void RecordingAudio::pauseAll() {
    events_.push_back({Event::PAUSE, "", false, 1.f, 0.f, 1.f, 0});
}

void RecordingAudio::resumeAll() {
    events_.push_back({Event::RESUME, "", false, 1.f, 0.f, 1.f, 0});
}

} // namespace engine
