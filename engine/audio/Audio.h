// Sound effects and one looping music channel. The backend is chosen at start-up: SDL_mixer on
// the desktop, a recording backend for tests and headless runs. A missing sound file logs once
// and plays nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Returns an effect id (0 when nothing plays). pitch 1 = normal, pan -1..1, gain 0..1.
    virtual unsigned playEffect(const std::string& resolvedPath, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void playMusic(const std::string& resolvedPath, bool loop) = 0;
    // Stops the music; the decoded data is kept for the next play unless releaseData.
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() const = 0;
    // The music channel's loudness, 0..1, for the music playing now and played later.
    virtual void setMusicVolume(float volume) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

class Audio {
public:
    static Audio& instance();
    // Takes ownership; null installs the recording backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend();
    // Muting silences the music at once and starts no effect until unmuted; the volumes are
    // kept for then.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // Loudness of the music channel and of every effect, 0..1 (values outside are clamped).
    // An effect's own gain is scaled by the effect volume; at 0 no effect starts.
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    float effectVolume() const { return effectVolume_; }

    // Files resolve through the search paths (e.g. "sound/fire_1.mp3"). While muted nothing
    // starts (0 is returned); stopping still reaches the backend.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f);
    // `file` played once as an effect, but at the music channel's volume: a taste of the music
    // volume while the player sets it.
    unsigned playAtMusicVolume(const std::string& file, float gain = 1.f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void pauseAll();
    void resumeAll();

private:
    // The full path of `file`, or "" (logged once per name) when no search path has it.
    std::string resolve(const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    // What the backend should hear for the music channel now.
    void applyMusicVolume();

    std::vector<std::string> missingLogged_;
    bool muted_ = false;
    float musicVolume_ = 1.f;
    float effectVolume_ = 1.f;
};

// Records what was asked of it, plays nothing. Music "plays" until stopped; its volume is kept,
// not recorded as an event.
class RecordingAudio : public AudioBackend {
public:
    struct Event {
        enum Kind { EFFECT, STOP_EFFECT, STOP_ALL, MUSIC, STOP_MUSIC, PAUSE, RESUME } kind;
        std::string file;
        bool loop;
        float pitch, pan, gain;
        unsigned id = 0;          // EFFECT: the id returned; STOP_EFFECT: the id stopped
        bool releaseData = false; // STOP_MUSIC: whether the decoded music was released
    };
    unsigned playEffect(const std::string& resolvedPath, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& resolvedPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const { return musicVolume_; }
    void pauseAll() override;
    void resumeAll() override;
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.f;
    unsigned nextId_ = 1;
};

} // namespace engine
