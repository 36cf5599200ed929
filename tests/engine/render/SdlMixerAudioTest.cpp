// The SDL_mixer backend on the dummy sound driver: effects and the music channel with real
// (generated) sound files, and missing files; on the disk driver, what a burst of the game's own
// sounds sounds like.
#include "engine/audio/sdl/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SoundLevels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// A mono 16-bit WAV of a short tone, in `dir`.
std::string writeTone(const testsupport::ScratchDir& dir, const std::string& name, float seconds) {
    const std::string path = (dir / name).string();
    const uint32_t rate = 22050, samples = uint32_t(float(rate) * seconds);
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = int16_t(8000 * std::sin(float(i) * 0.05f));
    auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    const uint32_t dataBytes = samples * 2;
    f.write("RIFF", 4);
    u32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(f, 16);
    u16(f, 1);
    u16(f, 1);
    u32(f, rate);
    u32(f, rate * 2);
    u16(f, 2);
    u16(f, 16);
    f.write("data", 4);
    u32(f, dataBytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(dataBytes));
    return path;
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "audio")
                lines_.push_back(text);
        });
        // The dummy driver opens a device everywhere, with or without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = SdlMixerAudio::create();
        audio_ = dynamic_cast<SdlMixerAudio*>(backend_.get());
        ASSERT_NE(audio_, nullptr) << "the dummy driver opens a device";
    }
    void TearDown() override {
        backend_.reset();
        setLogSink(nullptr);
    }
    testsupport::ScratchDir scratch_{"audio-test"}; // the tones the tests play
    std::unique_ptr<AudioBackend> backend_;
    SdlMixerAudio* audio_ = nullptr;
    std::vector<std::string> lines_;
};

TEST_F(SdlMixerAudioTest, MissingFilesLogOnceAndPlayNothing) {
    const std::string missing = ::testing::TempDir() + "/no_such_sound.mp3";
    EXPECT_EQ(audio_->playEffect(missing, false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(audio_->playEffect(missing, true, 1.f, 0.5f, 0.5f), 0u);
    EXPECT_EQ(audio_->cachedEffectCount(), 0u);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(missing), std::string::npos);

    audio_->playMusic(::testing::TempDir() + "/no_such_music.mp3", true);
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(SdlMixerAudioTest, EffectsPlayWithDistinctIdsAndStop) {
    const std::string tone = writeTone(scratch_, "tone.wav", 0.5f);
    unsigned a = audio_->playEffect(tone, true, 1.f, -1.f, 0.3f);
    unsigned b = audio_->playEffect(tone, false, 1.f, 1.f, 1.f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio_->cachedEffectCount(), 1u) << "decoded once";
    audio_->stopEffect(a);
    audio_->stopEffect(a); // twice is harmless
    audio_->stopAllEffects();
    // More effects at once than channels: every one still gets an id.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(audio_->playEffect(tone, true, 1.f, 0.f, 0.f), 0u);
    audio_->stopAllEffects();
    EXPECT_TRUE(lines_.empty());
}

TEST_F(SdlMixerAudioTest, MusicLoopsUntilStoppedAndKeepsItsDataUnlessReleased) {
    const std::string music = writeTone(scratch_, "music.wav", 0.2f);
    audio_->playMusic(music, true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->pauseAll();
    audio_->resumeAll();
    audio_->stopMusic(false);
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_TRUE(audio_->hasCachedMusic());
    audio_->playMusic(music, true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->stopMusic(true);
    EXPECT_FALSE(audio_->hasCachedMusic());
    EXPECT_TRUE(lines_.empty());
}

// Every shot, hit and explosion of the game twice over, all at full gain in the same instant, over
// the engine's loop: far past full scale when summed. Captured through SDL's disk driver, the mix
// must hold no clipped sample and still peak near the top.
TEST(SdlMixerAudioHeadroomTest, ABurstOfEverySoundAtOnceDoesNotClipAndStaysLoud) {
    namespace fs = std::filesystem;
    const fs::path sounds = fs::path(TEST_RES_ROOT) / "res/sound";
    const testsupport::ScratchDir scratch("headroom-test");
    const std::string capture = (scratch / "capture.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    std::unique_ptr<AudioBackend> backend = SdlMixerAudio::create();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(dynamic_cast<SdlMixerAudio*>(backend.get()), nullptr) << "the disk driver opens";

    std::vector<std::string> effects;
    for (const auto& entry : fs::directory_iterator(sounds))
        if (entry.path().extension() == ".mp3" && entry.path().stem() != "EngineMini_sn")
            effects.push_back(entry.path().string());
    ASSERT_GE(effects.size(), 10u);
    backend->playMusic((sounds / "EngineMini_sn.mp3").string(), true);
    for (int round = 0; round < 2; ++round)
        for (const std::string& effect : effects)
            ASSERT_NE(backend->playEffect(effect, false, 1.f, 0.f, 1.f), 0u) << effect;
    // The longest effect lasts under a second; the disk driver plays in real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    backend.reset(); // closes the device and the capture

    std::ifstream in(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> mix(bytes.size() / sizeof(float));
    std::memcpy(mix.data(), bytes.data(), mix.size() * sizeof(float));
    ASSERT_GT(mix.size(), size_t(44100)) << "half a second of stereo at least";
    const auto levels = testsupport::measureSound(mix);
    EXPECT_EQ(levels.clipped, 0u);
    EXPECT_GE(levels.peak, 0.9) << "the loudest moment reaches near full scale";
    EXPECT_GE(testsupport::SoundLevels::dbfs(levels.loudestWindowRms), -12.0);
}

TEST(SdlMixerAudioFallbackTest, NoSoundDeviceGivesTheRecordingBackend) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<AudioBackend> backend = SdlMixerAudio::create();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(backend, nullptr);
    auto* recording = dynamic_cast<RecordingAudio*>(backend.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_NE(backend->playEffect("sound/fire_1.mp3", false, 1.f, 0.f, 1.f), 0u)
        << "the game keeps running as if it played";
    EXPECT_EQ(recording->events().size(), 1u);
}

} // namespace
