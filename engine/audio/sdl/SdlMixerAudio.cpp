/*
 * Plays effects and music through SDL_mixer, whose functions are reached through a table of
 * pointers filled on first use. create() loads that table and opens the device, and hands back a
 * recording backend if either step fails. Effects are decoded once per path and kept; each start
 * picks a free channel and notes the effect's id against it, which is how stopEffect() finds the
 * channel again. The mixed sound passes through the limiter on the sound thread, so the limiter
 * must exist before the hook is set and outlive it.
 */
#include "engine/audio/sdl/SdlMixerAudio.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The mixer's calls this backend makes.
#define VORLASKADE_MIXER_CALLS(X)                                                                  \
    X(Mix_Init)                                                                                    \
    X(Mix_Quit)                                                                                    \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_QuerySpec)                                                                               \
    X(Mix_SetPostMix)                                                                              \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_GroupAvailable)                                                                          \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_LoadMUS)                                                                                 \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_FreeMusic)                                                                               \
    X(Mix_Volume)                                                                                  \
    X(Mix_VolumeMusic)                                                                             \
    X(Mix_SetPanning)                                                                              \
    X(Mix_PlayChannelTimed)                                                                        \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_PlayMusic)                                                                               \
    X(Mix_HaltMusic)                                                                               \
    X(Mix_PlayingMusic)                                                                            \
    X(Mix_Pause)                                                                                   \
    X(Mix_PauseMusic)                                                                              \
    X(Mix_Resume)                                                                                  \
    X(Mix_ResumeMusic)

// One pointer per listed call, each with the exact type of the library's own declaration. A call
// used through mix_ must be in the list above, or the code does not compile.
struct MixerCalls {
#define VORLASKADE_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    VORLASKADE_MIXER_CALLS(VORLASKADE_MIXER_POINTER)
#undef VORLASKADE_MIXER_POINTER
};

namespace {

// The number of channels at the start; freeChannel() adds more when all are busy.
constexpr int kChannels = 32;

// On the desktop the mixer library is opened with the first backend, not with the program: its
// chain of codec libraries (dozens of them) then loads after the front page is on screen instead
// of before main. Where it is linked in (the browser build) its calls are taken as they are.
// Null (SDL_GetError says why) when the library or one of its calls is missing.
const MixerCalls* mixerCalls() {
    static MixerCalls calls;
    // A static initialiser runs once, so a failed load is remembered and not tried again. The
    // library is not unloaded after success, because the pointers in the table lead into it.
    static const bool loaded = [] {
#ifdef VORLASKADE_MIXER_LIBRARY
        void* library = SDL_LoadObject(VORLASKADE_MIXER_LIBRARY);
        if (!library)
            return false;
#define VORLASKADE_MIXER_LOAD(name)                                                                \
    calls.name = reinterpret_cast<decltype(calls.name)>(SDL_LoadFunction(library, #name));         \
    if (!calls.name)                                                                               \
        return false;
        VORLASKADE_MIXER_CALLS(VORLASKADE_MIXER_LOAD)
#undef VORLASKADE_MIXER_LOAD
#else
#define VORLASKADE_MIXER_LINKED(name) calls.name = &::name;
        VORLASKADE_MIXER_CALLS(VORLASKADE_MIXER_LINKED)
#undef VORLASKADE_MIXER_LINKED
#endif
        return true;
    }();
    return loaded ? &calls : nullptr;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

std::unique_ptr<AudioBackend> SdlMixerAudio::create() {
    const MixerCalls* calls = mixerCalls();
    if (!calls) {
        logTagged(LogLevel::WARN, "audio", "no sound library (%s); playing silently",
                  SDL_GetError());
        return std::make_unique<RecordingAudio>();
    }
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio(*calls));
    // When open() fails it has already undone its own steps and opened_ is still false, so the
    // destructor that runs on return does nothing.
    if (!audio->open()) {
        logTagged(LogLevel::WARN, "audio", "no sound device (%s); playing silently",
                  SDL_GetError());
        return std::make_unique<RecordingAudio>();
    }
    return audio;
}

// The mix is summed in floating point, where sounds stacked past full scale do not clip, and
// leaves through the limiter; SDL converts it to whatever the sound card takes.
bool SdlMixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    mix_.Mix_Init(MIX_INIT_MP3);
    if (mix_.Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        // Undo in reverse order what was started above, since the destructor skips an object that
        // never opened.
        mix_.Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    opened_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or channel count than the 44100 and 2 asked for. The
    // limiter needs the real values for its release time and for splitting the buffer into frames.
    mix_.Mix_QuerySpec(&rate, &format, &channels);
    limiter_ = std::make_unique<MixLimiter>(rate, channels);
    // Set only once limiter_ exists, because the sound thread may call limitMix() from here on and
    // it uses the limiter without a check.
    mix_.Mix_SetPostMix(&SdlMixerAudio::limitMix, this);
    mix_.Mix_AllocateChannels(kChannels);
    // Indexed by channel number, so its size must match the mixer's channel count; 0 marks a
    // channel that has had no effect yet or was stopped.
    channelEffect_.assign(kChannels, 0);
    return true;
}

// On the sound thread, after every channel and the music are summed into the device's buffer.
void SdlMixerAudio::limitMix(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlMixerAudio*>(self);
    // The buffer's size comes in bytes and the limiter counts frames: in stereo a frame is 2
    // floats, 8 bytes, so 8192 bytes are 1024 frames.
    const size_t frameBytes = sizeof(float) * size_t(audio->limiter_->channels());
    audio->limiter_->process(reinterpret_cast<float*>(stream), size_t(bytes) / frameBytes);
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!opened_)
        return;
    // The hook goes first so the sound thread no longer reaches this object. Playback is then
    // halted before the chunks and the music it reads from are freed, and the device closes last.
    mix_.Mix_SetPostMix(nullptr, nullptr);
    mix_.Mix_HaltChannel(-1);
    mix_.Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_)
        mix_.Mix_FreeChunk(chunk);
    if (music_)
        mix_.Mix_FreeMusic(music_);
    mix_.Mix_CloseAudio();
    mix_.Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end())
        return it->second;
    // The final 1 makes the mixer close the file handle itself, whether or not the load succeeds.
    Mix_Chunk* chunk = mix_.Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) {
        // A failure is not cached in chunks_, so each later request tries the file again, but only
        // the first one is logged.
        if (!contains(failed_, path)) {
            failed_.push_back(path);
            logTagged(LogLevel::WARN, "audio", "sound %s could not be loaded: %s", path.c_str(),
                      SDL_GetError());
        }
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

int SdlMixerAudio::freeChannel() {
    // The -1 asks for a free channel from the whole set, and a negative answer means there is
    // none.
    int channel = mix_.Mix_GroupAvailable(-1);
    if (channel >= 0)
        return channel;
    // Every channel busy: add a few rather than cut a sound that is playing.
    int count = mix_.Mix_AllocateChannels(-1);
    mix_.Mix_AllocateChannels(count + 8);
    // Grown together with the mixer's channels, for example from 32 to 40, so that playEffect()
    // can store an id for a new channel.
    channelEffect_.resize(size_t(count + 8), 0);
    return mix_.Mix_GroupAvailable(-1);
}

unsigned SdlMixerAudio::playEffect(const std::string& resolvedPath, bool loop, float /*pitch*/,
                                   float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(resolvedPath);
    if (!chunk)
        return 0;
    int channel = freeChannel();
    if (channel < 0)
        return 0;
    // Volume and panning are set before the channel starts so the first samples have them.
    mix_.Mix_Volume(channel, int(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.f, 1.f);
    // Only the side away from the sound is turned down. A pan of 0 gives 255 and 255; a pan of 0.5
    // gives 128 on the left and 255 on the right; a pan of -1 gives 255 and 0.
    auto left = Uint8(std::lround(255.f * std::min(1.f, 1.f - p)));
    auto right = Uint8(std::lround(255.f * std::min(1.f, 1.f + p)));
    mix_.Mix_SetPanning(channel, left, right);
    if (mix_.Mix_PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
        logTagged(LogLevel::WARN, "audio", "sound %s could not play: %s", resolvedPath.c_str(),
                  SDL_GetError());
        return 0;
    }
    unsigned id = nextId_++;
    // After the counter wraps round, 0 is skipped because it means that nothing plays.
    if (nextId_ == 0)
        nextId_ = 1;
    // Replaces the id of the effect that last used this channel. An id stays here after its sound
    // ends, until the channel is used again or stopped.
    channelEffect_[size_t(channel)] = id;
    return id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    if (id == 0)
        return;
    for (size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        // The id of an effect whose channel has since been reused matches nothing, so a late stop
        // cannot cut off the newer sound.
        if (channelEffect_[ch] == id) {
            channelEffect_[ch] = 0;
            // Halting a channel that already finished is harmless.
            mix_.Mix_HaltChannel(int(ch));
            return;
        }
    }
}

void SdlMixerAudio::stopAllEffects() {
    // The -1 covers all effect channels. Music is not on a channel and plays on.
    mix_.Mix_HaltChannel(-1);
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0u);
}

void SdlMixerAudio::playMusic(const std::string& resolvedPath, bool loop) {
    // The same track is kept loaded and simply starts again; only a different path, or music that
    // was released, needs a load.
    if (!music_ || musicPath_ != resolvedPath) {
        mix_.Mix_HaltMusic();
        if (music_)
            mix_.Mix_FreeMusic(music_);
        music_ = mix_.Mix_LoadMUS(resolvedPath.c_str());
        // The path is kept only with loaded music, so after a failed load the next request tries
        // again. The previous track is already gone by then.
        musicPath_ = music_ ? resolvedPath : std::string();
        if (!music_) {
            if (!contains(failed_, resolvedPath)) {
                failed_.push_back(resolvedPath);
                logTagged(LogLevel::WARN, "audio", "music %s could not be loaded: %s",
                          resolvedPath.c_str(), SDL_GetError());
            }
            return;
        }
    }
    // SDL_mixer counts plays: -1 repeats forever, 1 plays once.
    if (mix_.Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        logTagged(LogLevel::WARN, "audio", "music %s could not play: %s", resolvedPath.c_str(),
                  SDL_GetError());
}

void SdlMixerAudio::stopMusic(bool releaseData) {
    mix_.Mix_HaltMusic();
    // Freed only after the halt above. The path is cleared with the pointer so the two stay in
    // step.
    if (releaseData && music_) {
        mix_.Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

bool SdlMixerAudio::isMusicPlaying() const {
    // Paused music still counts as playing.
    return mix_.Mix_PlayingMusic() != 0;
}

void SdlMixerAudio::setMusicVolume(float volume) {
    mix_.Mix_VolumeMusic(int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlMixerAudio::pauseAll() {
    mix_.Mix_Pause(-1);
    mix_.Mix_PauseMusic();
}

void SdlMixerAudio::resumeAll() {
    mix_.Mix_Resume(-1);
    mix_.Mix_ResumeMusic();
}

} // namespace engine
