// Sound through SDL_mixer: effects on mixing channels (loop, pan, gain) and one music stream,
// summed in floating point and passed through a MixLimiter, so any number of sounds at once
// never clips.
//
// Pitch is not applied: effects always play at their recorded pitch (the game asks for 1).
// When no sound device opens, create() hands back the recording backend instead, so the game
// runs the same without sound.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/MixLimiter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

struct MixerCalls;

class SdlMixerAudio : public AudioBackend {
public:
    // Opens the sound device; falls back to RecordingAudio (with a log line) when it cannot.
    static std::unique_ptr<AudioBackend> create();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    unsigned playEffect(const std::string& resolvedPath, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& resolvedPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void pauseAll() override;
    void resumeAll() override;

    // Decoded effects held for replay (tests check that a missing file caches nothing).
    size_t cachedEffectCount() const { return chunks_.size(); }
    bool hasCachedMusic() const { return music_ != nullptr; }

private:
    explicit SdlMixerAudio(const MixerCalls& mix) : mix_(mix) {}
    bool open();
    Mix_Chunk* chunkFor(const std::string& path);
    int freeChannel();
    static void limitMix(void* self, unsigned char* stream, int bytes);

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::string> failed_;     // logged once each
    std::vector<unsigned> channelEffect_; // effect id playing on each channel
    unsigned nextId_ = 1;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::unique_ptr<MixLimiter> limiter_; // used on the sound thread only, once open
    bool opened_ = false;
    const MixerCalls& mix_;
};

} // namespace engine
